// SPDX-License-Identifier: GPL-3.0-or-later
// Process calls that hosts make and the module must survive with its output intact: more
// frames than the block size they announced, NULL or shared output buffers, negative frame
// counts, a block size of 0, and a suspend on one thread while another processes.
#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <initializer_list>
#include <cmath>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using namespace kq3test;

namespace
{
template <typename Sample>
using Channels = std::vector<std::vector<Sample>>;

constexpr float untouched = 0.7f;

// How the host hands over its buffers.
enum class Layout
{
    separate,
    inPlace,
    sharedOutput, // both outputs point at one buffer
    firstOutputNull,
    secondOutputNull,
    crossedInPlace // each output is the other channel's input
};

const char* nameOf (Layout layout)
{
    switch (layout)
    {
        case Layout::separate: return "separate";
        case Layout::inPlace: return "in place";
        case Layout::sharedOutput: return "shared output";
        case Layout::firstOutputNull: return "first output NULL";
        case Layout::secondOutputNull: return "second output NULL";
        case Layout::crossedInPlace: return "crossed in place";
    }

    return "?";
}

// Main input: two different tones, loud enough to be compressed; the side-chain is silent.
template <typename Sample>
Channels<Sample> tones (int numFrames)
{
    Channels<Sample> channels (4, std::vector<Sample> ((size_t) numFrames, 0));

    for (int i = 0; i < numFrames; ++i)
    {
        channels[0][(size_t) i] = (Sample) (0.9 * std::sin (2.0 * M_PI * 1000.0 * i / 44100.0));
        channels[1][(size_t) i] = (Sample) (0.5 * std::sin (2.0 * M_PI * 330.0 * i / 44100.0));
    }

    return channels;
}

template <typename Sample>
void processCall (AEffect* effect, Sample** inputs, Sample** outputs, int numFrames)
{
    if constexpr (std::is_same_v<Sample, float>)
        effect->processReplacing (effect, inputs, outputs, numFrames);
    else
        effect->processDoubleReplacing (effect, inputs, outputs, numFrames);
}

// The two output channels as the host finds them after one call laid out as given; a NULL
// output's channel stays empty, a shared buffer shows up as the second channel.
template <typename Sample>
Channels<Sample> callAs (VstTestHost& host, Channels<Sample> in, Layout layout)
{
    const auto numFrames = in.front().size();
    Channels<Sample> out (2, std::vector<Sample> (numFrames, (Sample) untouched));
    Sample* inputs[] = { in[0].data(), in[1].data(), in[2].data(), in[3].data() };
    Sample* outputs[] = { out[0].data(), out[1].data() };

    switch (layout)
    {
        case Layout::separate: break;
        case Layout::inPlace: outputs[0] = in[0].data(), outputs[1] = in[1].data(); break;
        case Layout::sharedOutput: outputs[1] = outputs[0]; break;
        case Layout::firstOutputNull: outputs[0] = nullptr; break;
        case Layout::secondOutputNull: outputs[1] = nullptr; break;
        case Layout::crossedInPlace: outputs[0] = in[1].data(), outputs[1] = in[0].data(); break;
    }

    processCall (host.effect(), inputs, outputs, (int) numFrames);

    switch (layout)
    {
        case Layout::separate: return out;
        case Layout::inPlace: return { in[0], in[1] };
        case Layout::sharedOutput: return { {}, out[0] };
        case Layout::firstOutputNull: return { {}, out[1] };
        case Layout::secondOutputNull: return { out[0], {} };
        case Layout::crossedInPlace: return { in[1], in[0] };
    }

    return {};
}

// The whole signal in calls of callFrames frames (the last one shorter).
template <typename Sample>
Channels<Sample> processAs (VstTestHost& host, const Channels<Sample>& signal, int callFrames, Layout layout)
{
    Channels<Sample> all (2);
    const auto total = signal.front().size();

    for (size_t start = 0; start < total; start += (size_t) callFrames)
    {
        const auto end = std::min (total, start + (size_t) callFrames);
        Channels<Sample> in;

        for (const auto& channel : signal)
            in.emplace_back (channel.begin() + (long) start, channel.begin() + (long) end);

        const auto out = callAs (host, std::move (in), layout);

        for (size_t c = 0; c < 2; ++c)
            all[c].insert (all[c].end(), out[c].begin(), out[c].end());
    }

    return all;
}

bool processesDoubles (VstTestHost& host) { return (host.effect()->flags & flag::canDoubleReplacing) != 0; }

struct LargeCallCase
{
    int announcedBlockSize;
    int callFrames;
    Layout layout;
    int referenceCallFrames; // within the announced size
};

template <typename Sample>
void expectOutputOfReference (const LargeCallCase& c)
{
    const auto name = std::string (std::is_same_v<Sample, float> ? "float" : "double") + ", block size "
        + std::to_string (c.announcedBlockSize) + ", calls of " + std::to_string (c.callFrames) + ", "
        + nameOf (c.layout);
    const auto signal = tones<Sample> (2 * c.callFrames + 300);

    VstTestHost reference (VstTestHost::defaultModulePath());
    reference.start (44100.0, c.announcedBlockSize);

    if (std::is_same_v<Sample, double> && ! processesDoubles (reference))
        return;

    const auto expected = processAs (reference, signal, c.referenceCallFrames, Layout::separate);
    ASSERT_NE (expected[0], expected[1]) << name << ": the two channels must tell apart";

    VstTestHost host (VstTestHost::defaultModulePath());
    host.start (44100.0, c.announcedBlockSize);
    const auto heard = processAs (host, signal, c.callFrames, c.layout);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        if (! heard[channel].empty())
        {
            EXPECT_TRUE (heard[channel] == expected[channel]) << name << ", channel " << channel;
        }
    }
}

void expectOutputsOfReference (std::initializer_list<LargeCallCase> cases)
{
    for (const auto& c : cases)
    {
        expectOutputOfReference<float> (c);
        expectOutputOfReference<double> (c);
    }
}
}

// Pieces of the announced size give the output of calls of that size; a NULL output is left
// out, a buffer given for both outputs holds the second channel, and an output that is the
// other channel's input is written only after that input was read.
TEST (HostileProcessCall, MoreFramesThanAnnouncedGiveTheOutputOfAnnouncedBlocks)
{
    expectOutputsOfReference ({
        { 512, 4096, Layout::separate, 512 },
        { 512, 4096, Layout::inPlace, 512 },
        { 512, 4096, Layout::sharedOutput, 512 },
        { 512, 4096, Layout::firstOutputNull, 512 },
        { 512, 4096, Layout::secondOutputNull, 512 },
        { 512, 1000, Layout::sharedOutput, 512 },
        { 512, 512, Layout::sharedOutput, 512 },
        { 64, 4096, Layout::secondOutputNull, 64 },
        { 512, 512, Layout::crossedInPlace, 512 },
        { 512, 4096, Layout::crossedInPlace, 512 },
    });
}

// A block size of 0 announces nothing; the output is that of calls of a few hundred frames.
TEST (HostileProcessCall, BlockSizeZeroThenSharedOrNullOutputs)
{
    expectOutputsOfReference ({
        { 0, 512, Layout::sharedOutput, 256 },
        { 0, 4096, Layout::sharedOutput, 256 },
        { 0, 4096, Layout::firstOutputNull, 256 },
        { 0, 300, Layout::secondOutputNull, 256 },
    });
}

template <typename Sample>
static void expectNegativeCountsChangeNothing()
{
    for (const auto count : { -1, -4096 })
    {
        for (const auto layout : { Layout::separate, Layout::inPlace, Layout::sharedOutput })
        {
            const auto name = std::to_string (count) + " frames, " + nameOf (layout);
            constexpr int blockSize = 512;

            VstTestHost careless (VstTestHost::defaultModulePath());
            VstTestHost reference (VstTestHost::defaultModulePath());
            careless.start (44100.0, blockSize);
            reference.start (44100.0, blockSize);

            if (std::is_same_v<Sample, double> && ! processesDoubles (careless))
                return;

            const auto signal = tones<Sample> (blockSize);

            for (int block = 0; block < 4; ++block)
            {
                auto in = signal;
                Channels<Sample> out (2, std::vector<Sample> (blockSize, (Sample) untouched));
                Sample* inputs[] = { in[0].data(), in[1].data(), in[2].data(), in[3].data() };
                Sample* outputs[] = { out[0].data(), layout == Layout::sharedOutput ? out[0].data() : out[1].data() };

                if (layout == Layout::inPlace)
                    outputs[0] = in[0].data(), outputs[1] = in[1].data();

                processCall (careless.effect(), inputs, outputs, count);
                EXPECT_EQ (in, signal) << name;
                EXPECT_EQ (out, Channels<Sample> (2, std::vector<Sample> (blockSize, (Sample) untouched))) << name;

                EXPECT_TRUE (callAs (careless, signal, Layout::separate)
                             == callAs (reference, signal, Layout::separate))
                    << name << ", block " << block;
            }
        }
    }
}

TEST (HostileProcessCall, NegativeFrameCountsProcessNothing)
{
    expectNegativeCountsChangeNothing<float>();
    expectNegativeCountsChangeNothing<double>();
}

TEST (HostileProcessCall, EditorRectangleWithoutAPlaceForItIsRefused)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    host.start();
    EXPECT_EQ (host.dispatch (op::editGetRect, 0, 0, nullptr), 0);

    const auto out = callAs (host, tones<float> (512), Layout::separate);
    EXPECT_NE (out[0], std::vector<float> (512, untouched));
}

namespace
{
// The host's side of switching the plug-in off and on while its audio thread runs: odd while
// the plug-in is switched off, from the return of the suspend to the start of the resume.
class SwitchingHost
{
public:
    explicit SwitchingHost (VstTestHost& h) : host (h) {}

    void suspend (bool stopProcessFirst)
    {
        if (stopProcessFirst)
            host.dispatch (72); // effStopProcess

        host.dispatch (op::mainsChanged, 0, 0);
        ++phase;
    }

    void resume()
    {
        ++phase;
        host.dispatch (71); // effStartProcess
        host.dispatch (op::mainsChanged, 0, 1);
    }

    VstTestHost& host;
    std::atomic<int> phase { 0 };
};

// The audio thread: float and double calls in turn, short, of the announced size and larger. A call
// made wholly while the plug-in is off must be silent.
class LoopingAudioThread
{
public:
    explicit LoopingAudioThread (SwitchingHost& s) : switching (s), thread ([this] { run(); }) {}

    ~LoopingAudioThread()
    {
        running = false;
        thread.join();
    }

    std::atomic<int> calls { 0 }, soundingCalls { 0 }, soundWhileOff { 0 };

private:
    template <typename Sample>
    void call (const Channels<Sample>& signal, int numFrames)
    {
        auto in = signal;
        Channels<Sample> out (2, std::vector<Sample> ((size_t) numFrames, (Sample) untouched));
        Sample* inputs[] = { in[0].data(), in[1].data(), in[2].data(), in[3].data() };
        Sample* outputs[] = { out[0].data(), out[1].data() };

        const auto before = switching.phase.load();
        processCall (switching.host.effect(), inputs, outputs, numFrames);
        const auto wasOffThroughout = before == switching.phase.load() && before % 2 == 1;

        const auto silent = std::all_of (out.begin(), out.end(), [] (const auto& channel) {
            return std::all_of (channel.begin(), channel.end(), [] (Sample s) { return s == 0; });
        });

        if (wasOffThroughout && ! silent)
            ++soundWhileOff;

        if (! silent)
            ++soundingCalls;

        ++calls;
    }

    void run()
    {
        const auto floats = tones<float> (4096);
        const auto doubles = tones<double> (4096);
        const bool withDoubles = processesDoubles (switching.host);

        for (int i = 0; running; ++i)
        {
            // Short calls spend most of their time where the client sets up its channels.
            const auto numFrames = i % 4 == 3 ? 4096 : (i % 4 == 2 ? 512 : 16);

            if (withDoubles && i % 2 == 1)
                call (doubles, numFrames);
            else
                call (floats, numFrames);
        }
    }

    SwitchingHost& switching;
    std::atomic<bool> running { true };
    std::thread thread;
};
}

// Run for a second: without waiting for the process call in flight, a suspend frees what it
// uses within that time.
TEST (HostileProcessCall, SwitchingOffAndOnWhileAnotherThreadProcesses)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    host.start (44100.0, 512);
    SwitchingHost switching (host);
    int rounds = 0;

    {
        LoopingAudioThread audio (switching);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (1);

        for (; std::chrono::steady_clock::now() < end; ++rounds)
        {
            switching.suspend (rounds % 2 == 1);

            if (rounds % 4 == 0)
            {
                host.dispatch (op::setSampleRate, 0, 0, nullptr, rounds % 8 == 0 ? 48000.0f : 44100.0f);
                host.dispatch (op::setBlockSize, 0, rounds % 8 == 0 ? 256 : 512);
            }

            switching.resume();

            // Some hosts announce the block size again while processing.
            if (rounds % 4 == 2)
                host.dispatch (op::setBlockSize, 0, 512);
        }

        // Switched on now: the next calls sound.
        for (const auto callsSoFar = audio.calls.load(); audio.calls < callsSoFar + 4;)
            std::this_thread::yield();

        EXPECT_EQ (audio.soundWhileOff.load(), 0);
        EXPECT_GT (audio.soundingCalls.load(), 0);
    }

    EXPECT_GT (rounds, 10);
}
