// SPDX-License-Identifier: GPL-3.0-or-later
// What a state the host hands over does: one that holds exactly a factory program's values puts
// the instance on that program (hosts apply their own copies of our programs so), a value that
// reads as no number leaves its parameter alone, and a chunk far larger than any state of ours
// is refused.
#include "StateChunkText.h"
#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace kq3test;

namespace
{
constexpr int gainIndex = 5, attackIndex = 7;
constexpr int beginSetProgram = 67, endSetProgram = 68;
constexpr int blockSize = 256;
constexpr double sampleRate = 44100.0;

std::vector<char> chunkOf (VstTestHost& host, int kind)
{
    void* data = nullptr;
    const auto size = host.dispatch (op::getChunk, kind, 0, &data);
    return size > 0 && data != nullptr ? std::vector<char> ((const char*) data, (const char*) data + size)
                                       : std::vector<char> {};
}

// As a host applies a preset of its own: a program chunk between begin and end of a program load.
void applyAsPreset (VstTestHost& host, std::vector<char> chunk)
{
    host.dispatch (beginSetProgram);
    host.dispatch (op::setChunk, 1, (intptr_t) chunk.size(), chunk.data());
    host.dispatch (endSetProgram);
}

void restore (VstTestHost& host, std::vector<char> chunk)
{
    host.dispatch (op::setChunk, 0, (intptr_t) chunk.size(), chunk.data());
}

float valueOf (VstTestHost& host, int index) { return host.effect()->getParameter (host.effect(), index); }
void set (VstTestHost& host, int index, float value) { host.effect()->setParameter (host.effect(), index, value); }

void processOneBlock (VstTestHost& host)
{
    std::vector<std::vector<float>> inputs (4, std::vector<float> (blockSize, 0.0f));
    std::vector<std::vector<float>> outputs (2, std::vector<float> (blockSize, 0.0f));
    host.processFloat (inputs, outputs);
}

// A running instance on program "Default", as a host's editor instance is.
std::unique_ptr<VstTestHost> runningInstance()
{
    auto host = std::make_unique<VstTestHost> (VstTestHost::defaultModulePath());
    host->start (sampleRate, blockSize);
    processOneBlock (*host);
    return host;
}

// A state written by hand with the values of "Smashed" and a meter value of its own.
std::string smashedState (const char* output)
{
    return stateDeclaration + "<OK><PARAM id=\"Attack\" value=\"0.0\"/><PARAM id=\"Ext SC\" value=\"0.0\"/>"
        + "<PARAM id=\"Gain\" value=\"1.0\"/><PARAM id=\"Gain Reduction\" value=\"0.7\"/>"
        + "<PARAM id=\"Limit\" value=\"1.0\"/><PARAM id=\"Link\" value=\"1.0\"/>" + "<PARAM id=\"Output\" value=\""
        + output + "\"/><PARAM id=\"Power\" value=\"1.0\"/>"
        + "<PARAM id=\"Ratio\" value=\"1.0\"/><PARAM id=\"Release\" value=\"0.0\"/></OK>";
}
}

TEST (RestoredState, AProgramsStateFromAnotherInstanceIsThatProgram)
{
    const char* const names[] = { "Default", "GainRider", "Tight", "Punchy", "Smashed", "Presence", "Subtle" };

    for (int program = 1; program < 7; ++program)
    {
        // The host applies the program on an instance of its own and hands over that one's state.
        auto hidden = runningInstance();
        hidden->dispatch (op::setProgram, 0, program);

        for (const int kind : { 0, 1 })
        {
            auto editorInstance = runningInstance();

            if (kind == 1)
                applyAsPreset (*editorInstance, chunkOf (*hidden, 1));
            else
                restore (*editorInstance, chunkOf (*hidden, 0));

            EXPECT_EQ (editorInstance->dispatch (op::getProgram), program) << names[program] << ", chunk kind " << kind;
            EXPECT_EQ (editorInstance->dispatchString (op::getProgramName), names[program]) << "chunk kind " << kind;
        }
    }
}

TEST (RestoredState, AProgramsValuesWrittenByHandAreThatProgramWhateverTheMeterAndOtherValuesAreNone)
{
    auto host = runningInstance();
    host->dispatch (op::setProgram, 0, 2); // "Tight"

    // One value off: no program; the number stays what it was.
    applyAsPreset (*host, wrap (smashedState ("0.287")));
    EXPECT_EQ (valueOf (*host, 9), 0.287f);
    EXPECT_EQ (host->dispatch (op::getProgram), 2);

    applyAsPreset (*host, wrap (smashedState ("0.286")));
    EXPECT_EQ (host->dispatch (op::getProgram), 4);
    EXPECT_EQ (host->dispatchString (op::getProgramName), "Smashed");
}

namespace
{
struct ValueText
{
    const char* name;
    std::string text;
    bool readsAsNumber;
    float value; // when it does
};

std::ostream& operator<< (std::ostream& out, const ValueText& v) { return out << v.name; }

class ChunkValueTextTest : public ::testing::TestWithParam<ValueText>
{};

const ValueText valueTexts[] = {
    { "plain", "0.25", true, 0.25f },
    { "with spaces", " 0.25 ", true, 0.25f },
    { "exponent", "2.5e-1", true, 0.25f },
    { "word", "fast", false, 0.0f },
    { "empty", "", false, 0.0f },
    { "blank", "  ", false, 0.0f },
    { "sign only", "-", false, 0.0f },
    { "number and more", "0.25ms", false, 0.0f },
    { "two points", "0.2.5", false, 0.0f },
    { "Latin-1 text", "\xe9t\xe9", false, 0.0f },
    { "a broken UTF-8 sequence", "\xc3\x28\xa0", false, 0.0f },
};
}

TEST_P (ChunkValueTextTest, AValueThatReadsAsNoNumberLeavesItsParameterWhereItIs)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    set (host, attackIndex, 0.64f);

    restore (host,
             wrap (stateDeclaration + "<OK><PARAM id=\"Attack\" value=\"" + GetParam().text
                   + "\"/><PARAM id=\"Gain\" value=\"0.75\"/></OK>"));

    EXPECT_EQ (valueOf (host, attackIndex), GetParam().readsAsNumber ? GetParam().value : 0.64f);
    EXPECT_EQ (valueOf (host, gainIndex), 0.75f) << "the rest of the state is read";
}

INSTANTIATE_TEST_SUITE_P (Texts, ChunkValueTextTest, ::testing::ValuesIn (valueTexts));

namespace
{
// A state that sets Gain to 0.75, padded with blanks between its elements to a chunk of the given size.
std::vector<char> paddedState (size_t chunkSize)
{
    const std::string head = stateDeclaration + "<OK>", tail = "<PARAM id=\"Gain\" value=\"0.75\"/></OK>";
    return wrap (head + std::string (chunkSize - 9 - head.size() - tail.size(), ' ') + tail);
}
}

TEST (RestoredState, AChunkFarLargerThanAnyStateIsRefusedAndOneOfAMebibyteIsRead)
{
    constexpr size_t mebibyte = 1 << 20;

    for (const auto size : { (size_t) 50'000'000, mebibyte + 1 })
    {
        VstTestHost host (VstTestHost::defaultModulePath());
        set (host, gainIndex, 0.25f);
        restore (host, paddedState (size));
        EXPECT_EQ (valueOf (host, gainIndex), 0.25f) << size << " bytes";
    }

    VstTestHost host (VstTestHost::defaultModulePath());
    set (host, gainIndex, 0.25f);
    auto chunk = paddedState (mebibyte);
    ASSERT_EQ (chunk.size(), mebibyte);
    restore (host, chunk);
    EXPECT_EQ (valueOf (host, gainIndex), 0.75f);
}
