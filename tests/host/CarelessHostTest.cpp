// SPDX-License-Identifier: GPL-3.0-or-later
// What careless or hostile hosts do to the module, and what it must survive: processing while
// switched off, rates it cannot run at, a preparation at 0 Hz between two real ones, huge
// samples, values and texts that are not numbers, and chunks nested far deeper than ours.
#include "StateChunkText.h"
#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace kq3test;

namespace
{
constexpr int gainReductionIndex = 0, gainIndex = 5, ratioIndex = 6, attackIndex = 7, releaseIndex = 8, outputIndex = 9;
constexpr int blockSize = 256;
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

template <typename Sample>
using Channels = std::vector<std::vector<Sample>>;

// Main input and side-chain: a loud 1 kHz sine (at 44.1 kHz) on the main pair.
template <typename Sample>
Channels<Sample> sine (int block)
{
    Channels<Sample> channels (4, std::vector<Sample> (blockSize, 0));

    for (int i = 0; i < blockSize; ++i)
        channels[0][(size_t) i] = channels[1][(size_t) i] =
            (Sample) (0.8 * std::sin (2.0 * M_PI * 1000.0 * (block * blockSize + i) / 44100.0));

    return channels;
}

template <typename Sample>
Channels<Sample> process (VstTestHost& host, Channels<Sample> inputs)
{
    Channels<Sample> outputs (2, std::vector<Sample> (blockSize, (Sample) 0.7));

    if constexpr (std::is_same_v<Sample, float>)
        host.processFloat (inputs, outputs);
    else
        host.processDouble (inputs, outputs);

    return outputs;
}

// A few blocks of the sine; the output of all of them.
Channels<float> run (VstTestHost& host, int numBlocks = 8)
{
    Channels<float> all (2);

    for (int block = 0; block < numBlocks; ++block)
    {
        const auto outputs = process (host, sine<float> (block));

        for (size_t c = 0; c < 2; ++c)
            all[c].insert (all[c].end(), outputs[c].begin(), outputs[c].end());
    }

    return all;
}

// Settings far from the defaults, so that losing any of them shows in the output.
void setKnobs (VstTestHost& host)
{
    auto* effect = host.effect();
    effect->setParameter (effect, gainIndex, 0.9f);
    effect->setParameter (effect, ratioIndex, 1.0f);
    effect->setParameter (effect, attackIndex, 0.1f);
    effect->setParameter (effect, releaseIndex, 0.2f);
    effect->setParameter (effect, outputIndex, 0.3f);
}

template <typename Sample>
void expectFinite (const Channels<Sample>& channels, const std::string& what)
{
    for (size_t c = 0; c < channels.size(); ++c)
        for (size_t i = 0; i < channels[c].size(); ++i)
            ASSERT_TRUE (std::isfinite (channels[c][i])) << what << ": channel " << c << " sample " << i;
}

std::vector<char> chunkOf (VstTestHost& host)
{
    void* data = nullptr;
    const auto size = host.dispatch (op::getChunk, 0, 0, &data);
    return size > 0 && data != nullptr ? std::vector<char> ((const char*) data, (const char*) data + size)
                                       : std::vector<char> {};
}

const std::string& declaration = stateDeclaration;
}

TEST (CarelessHost, ProcessingAfterMainsOffGivesSilence)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    host.start (44100.0, blockSize);
    run (host, 2);
    host.stop();

    for (int block = 0; block < 3; ++block)
    {
        for (const auto& outputs : process (host, sine<float> (block)))
            for (const auto sample : outputs)
                ASSERT_EQ (sample, 0.0f) << "float, block " << block;

        for (const auto& outputs : process (host, sine<double> (block)))
            for (const auto sample : outputs)
                ASSERT_EQ (sample, 0.0) << "double, block " << block;
    }

    // Switched on again, it processes as before.
    host.start (44100.0, blockSize);
    EXPECT_NE (run (host, 2)[0].back(), 0.0f);
}

// The engine runs at the last usable rate (44100 Hz before any) and keeps the user's settings:
// the output is what a host that gave that rate hears, to the bit.
TEST (CarelessHost, UnusableSampleRatesRunAtTheLastUsableOne)
{
    for (const auto rate : { 0.0f, -44100.0f, notANumber, inf, -inf })
    {
        const auto name = "rate " + std::to_string (rate);

        VstTestHost careless (VstTestHost::defaultModulePath());
        setKnobs (careless);
        careless.start (rate, blockSize);
        const auto fromTheStart = run (careless);

        VstTestHost reference (VstTestHost::defaultModulePath());
        setKnobs (reference);
        reference.start (44100.0, blockSize);
        expectFinite (fromTheStart, name);
        EXPECT_TRUE (fromTheStart == run (reference)) << name << " before any usable rate";

        for (auto* host : { &careless, &reference })
        {
            host->stop();
            host->start (48000.0, blockSize);
            run (*host);
            host->stop();
        }

        careless.start (rate, blockSize);
        reference.start (48000.0, blockSize);
        const auto later = run (careless);
        expectFinite (later, name);
        EXPECT_TRUE (later == run (reference)) << name << " after 48000 Hz";
    }
}

// A preparation at 0 Hz between two real ones: the settings stay in force inside the engine.
TEST (CarelessHost, ZeroRateBetweenTwoPreparationsKeepsEverySetting)
{
    for (const auto lastRate : { 44100.0f, 48000.0f })
    {
        VstTestHost careless (VstTestHost::defaultModulePath());
        VstTestHost reference (VstTestHost::defaultModulePath());

        for (auto* host : { &careless, &reference })
        {
            setKnobs (*host);
            host->start (44100.0, blockSize);
            run (*host, 2);
            host->stop();
        }

        careless.start (0.0f, blockSize);
        reference.start (44100.0, blockSize);
        run (careless, 2);
        run (reference, 2);

        for (auto* host : { &careless, &reference })
        {
            host->stop();
            host->start (lastRate, blockSize);
        }

        EXPECT_TRUE (run (careless) == run (reference)) << "then " << lastRate << " Hz";
    }
}

// Doubles far beyond any audio: the output stays finite, and so does everything after them.
TEST (CarelessHost, HugeDoubleSamplesLeaveNoLastingNaN)
{
    struct Case
    {
        const char* name;
        double spike;
        float gain;
    };
    const Case cases[] = {
        { "1.5e308", 1.5e308, 0.5f },
        { "-1.5e308", -1.5e308, 0.5f },
        { "1e307 with high Gain", 1.0e307, 1.0f },
        { "largest double", std::numeric_limits<double>::max(), 1.0f },
    };

    for (const auto& c : cases)
    {
        VstTestHost host (VstTestHost::defaultModulePath());
        host.effect()->setParameter (host.effect(), gainIndex, c.gain);
        host.start (44100.0, blockSize);

        auto inputs = sine<double> (0);
        inputs[0][10] = inputs[1][20] = c.spike;
        expectFinite (process (host, inputs), c.name);

        for (int block = 1; block < 20; ++block)
            expectFinite (process (host, sine<double> (block)), c.name);

        EXPECT_TRUE (std::isfinite (host.effect()->getParameter (host.effect(), gainReductionIndex))) << c.name;
    }
}

TEST (CarelessHost, ValuesThatAreNotNumbersAreIgnored)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    auto* effect = host.effect();

    for (const auto index : { gainIndex, ratioIndex, attackIndex, releaseIndex, outputIndex })
    {
        effect->setParameter (effect, index, 0.25f);

        for (const auto value : { notANumber, inf, -inf })
        {
            effect->setParameter (effect, index, value);
            EXPECT_EQ (effect->getParameter (effect, index), 0.25f) << "parameter " << index << ", " << value;
        }
    }

    const auto chunk = chunkOf (host);
    const std::string text (chunk.begin(), chunk.end());
    EXPECT_EQ (text.find ("nan"), std::string::npos) << text;
    EXPECT_EQ (text.find ("inf"), std::string::npos) << text;

    // The meter as a text: no number, no change.
    host.start (44100.0, blockSize);
    run (host, 2);
    const auto meter = effect->getParameter (effect, gainReductionIndex);

    for (const char* written : { "nan", "inf", "-inf" })
    {
        char buffer[16] = {};
        std::strcpy (buffer, written);
        host.dispatch (op::string2Parameter, gainReductionIndex, 0, buffer);
        EXPECT_EQ (effect->getParameter (effect, gainReductionIndex), meter) << written;
    }
}

// Our chunks are two elements deep; one nested thousands deep must not take the host down, and
// changes nothing. A chunk a few levels deeper than ours is still read as before.
TEST (CarelessHost, DeeplyNestedChunkIsRefused)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    host.effect()->setParameter (host.effect(), gainIndex, 0.25f);
    const auto before = chunkOf (host);

    std::string nested = declaration + "<OK><PARAM id=\"Gain\" value=\"0.75\"/>";

    for (int level = 0; level < 30000; ++level)
        nested += "<a>";

    for (int level = 0; level < 30000; ++level)
        nested += "</a>";

    nested += "</OK>";
    auto chunk = wrap (nested);
    host.dispatch (op::setChunk, 0, (intptr_t) chunk.size(), chunk.data());

    EXPECT_EQ (host.effect()->getParameter (host.effect(), gainIndex), 0.25f);
    EXPECT_EQ (chunkOf (host), before);

    auto shallow = wrap (declaration + "<OK><PARAM id=\"Gain\" value=\"0.75\"><a><b><c/></b></a></PARAM></OK>");
    host.dispatch (op::setChunk, 0, (intptr_t) shallow.size(), shallow.data());
    EXPECT_EQ (host.effect()->getParameter (host.effect(), gainIndex), 0.75f);
}
