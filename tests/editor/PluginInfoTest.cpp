// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"

#include "MachineFacts.h"
#include "MessageBoxRecorder.h"

#include "editor/PluginInfo.h"

namespace
{

using namespace VTA::Test;

// Checks the text pluginInfoText builds from a processor, and the box in which showPluginInfo puts
// it up. The text is split here at its line breaks with blank lines kept, so the tests can address
// a line by a fixed index: 2 is the format, 8 to 10 are channels, block size and sample rate.
// Those last three are checked for a fresh processor, for several prepared ones and for rates out
// of reach. The box is checked through what MessageBoxRecorder noted and through the window that
// is really open.
juce::StringArray linesOf (const juce::String& text)
{
    juce::StringArray lines;
    lines.addTokens (text, "\n", {});
    return lines;
}

juce::String expectedSystemLine() { return systemLineOfThisMachine(); }

TEST (PluginInfo, AFreshProcessorGivesElevenLinesWithNothingPrepared)
{
    VTA::KQ3TarnixProcessor processor;
    const auto text = VTA::pluginInfoText (processor);

    // Checked on the whole text, since a final line break would show up as one more, empty line
    // after the split.
    EXPECT_FALSE (text.endsWith ("\n"));

    const auto lines = linesOf (text);
    // Stops the test on a wrong count, because the checks below rely on the position of each line.
    ASSERT_EQ (lines.size(), 11) << text;
    EXPECT_EQ (lines[0], "Plugin: Tarnix KQ-3");
    EXPECT_EQ (lines[1], "Version: 3.0.0 BUILD 332");
    EXPECT_EQ (lines[2], "Format: Undefined"); // made here, not by a plug-in client
    EXPECT_EQ (lines[3], "");
    EXPECT_EQ (lines[4], expectedSystemLine());
    EXPECT_EQ (lines[5], "");
    EXPECT_EQ (lines[6], "Host: Unknown"); // a test program is no host JUCE knows
    EXPECT_EQ (lines[7], "");
    // The channel counts are 0 as well until prepareToPlay has run; the prepared cases below show
    // 4-2 and 1-1.
    EXPECT_EQ (lines[8], "Channel Config: 0-0");
    EXPECT_EQ (lines[9], "Blocksize: 0 Samples");
    EXPECT_EQ (lines[10], "Samplerate: 0 Hz");
}

TEST (PluginInfo, AProcessorMadeByTheVstClientShowsItsFormat)
{
    // What JUCE's VST 2 client does before it asks us for the processor.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST);
    VTA::KQ3TarnixProcessor processor;
    // The type is a setting outside the processor that is picked up on construction. It is put
    // back at once, so that processors made by later tests don't report VST too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    EXPECT_EQ (linesOf (VTA::pluginInfoText (processor))[2], "Format: VST");
}

struct PreparedCase
{
    const char* name;
    bool mono;
    bool sideChain;
    double sampleRate;
    int blockSize;
    const char* channelLine;
    const char* blockLine;
    const char* rateLine;
};

class PreparedInfoTest : public ::testing::TestWithParam<PreparedCase>
{};

TEST_P (PreparedInfoTest, ShowsWhatTheHostPreparedWith)
{
    const auto& c = GetParam();
    VTA::KQ3TarnixProcessor processor;

    const auto set = c.mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    // The layout names both input buses even without a side chain; a disabled set adds no
    // channels. Stereo with side chain counts 2 + 2 inputs and 2 outputs, "4-2", and mono without
    // one gives "1-1".
    layout.inputBuses.add (c.sideChain ? set : juce::AudioChannelSet::disabled());
    layout.outputBuses.add (set);
    // The layout is set before prepareToPlay, whose result the text reports. If it were refused,
    // the channel line would be about another layout, so the test ends here.
    ASSERT_TRUE (processor.setBusesLayout (layout));

    processor.prepareToPlay (c.sampleRate, c.blockSize);
    const auto lines = linesOf (VTA::pluginInfoText (processor));

    ASSERT_EQ (lines.size(), 11);
    EXPECT_EQ (lines[8], c.channelLine);
    EXPECT_EQ (lines[9], c.blockLine);
    EXPECT_EQ (lines[10], c.rateLine);
}

// The fractional case tells cutting from rounding: 88199.9 must show 88199, where rounding would
// give 88200.
INSTANTIATE_TEST_SUITE_P (PluginInfo, PreparedInfoTest,
                          ::testing::Values (PreparedCase { "StereoWithSideChainAt44100",
                                                            false,
                                                            true,
                                                            44100.0,
                                                            512,
                                                            "Channel Config: 4-2",
                                                            "Blocksize: 512 Samples",
                                                            "Samplerate: 44100 Hz" },
                                             PreparedCase { "FractionalRateIsTruncated",
                                                            false,
                                                            true,
                                                            88199.9,
                                                            64,
                                                            "Channel Config: 4-2",
                                                            "Blocksize: 64 Samples",
                                                            "Samplerate: 88199 Hz" },
                                             PreparedCase { "MonoWithoutSideChain",
                                                            true,
                                                            false,
                                                            48000.0,
                                                            1024,
                                                            "Channel Config: 1-1",
                                                            "Blocksize: 1024 Samples",
                                                            "Samplerate: 48000 Hz" }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (PluginInfo, ARateNoWholeNumberHoldsShowsAsZero)
{
    VTA::KQ3TarnixProcessor processor;

    // Converting such a value to an integer is undefined in C++, so the text has to sort these out
    // before it converts.
    for (const auto rate :
         { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e300 })
    {
        // Written straight into the field, so prepareToPlay never has to work with such a rate.
        processor.preparedSampleRate = rate;
        EXPECT_EQ (linesOf (VTA::pluginInfoText (processor))[10], "Samplerate: 0 Hz") << rate;
    }
}

class PluginInfoBoxTest : public EditorTest
{
protected:
    // Destroyed before the members of the base fixture, and closes a box that is still open as it
    // goes.
    MessageBoxRecorder boxes;
};

TEST_F (PluginInfoBoxTest, ShowsTheTextWithoutIconAndOneButtonAndReturnsAtOnce)
{
    auto& ed = openEditor();
    processor->prepareToPlay (44100.0, 256);
    // Rules out a box left over from opening the editor, so the window found further down belongs
    // to the call below.
    ASSERT_EQ (MessageBoxRecorder::open(), nullptr);

    VTA::showPluginInfo (ed, *processor);

    ASSERT_EQ (boxes.boxes.size(), 1u);
    const auto& box = boxes.boxes.front();
    EXPECT_EQ (box.title, "Tarnix KQ-3");
    EXPECT_EQ (box.message,
               "Plugin: Tarnix KQ-3\nVersion: 3.0.0 BUILD 332\nFormat: Undefined\n\n" + expectedSystemLine()
                   + "\n\nHost: Unknown\n\nChannel Config: 4-2\nBlocksize: 256 Samples\nSamplerate: 44100 Hz");
    EXPECT_EQ (box.icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (box.buttons, juce::StringArray ("OK"));
    // The box is tied to the editor it was asked for, not left without an owner.
    EXPECT_EQ (box.associated, &ed);

    // Open without holding up the caller.
    auto* window = MessageBoxRecorder::open();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isCurrentlyModal());

    // Pressing the button closes it; nothing else follows.
    window->exitModalState (0);
    pumpMessages();
    EXPECT_EQ (MessageBoxRecorder::open(), nullptr);
    EXPECT_EQ (boxes.boxes.size(), 1u);
}

} // namespace
