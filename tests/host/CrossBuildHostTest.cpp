// SPDX-License-Identifier: GPL-3.0-or-later
// One state format and one signal path for every build of the module (Linux, 64-bit and 32-bit
// Windows). Each build leaves the chunk it wrote and the audio it rendered in the folder that
// KQ3_EXCHANGE names, and checks what the other builds left there; KQ3_EXCHANGE_EXPECT lists the
// builds whose files must be there. scripts/test.sh runs the Linux module, then each Windows DLL
// under Wine, then the Linux module again, so every pair is checked in both directions.
#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

using namespace kq3test;

namespace
{
#if defined(_WIN64)
constexpr const char* thisBuild = "windows-x64";
#elif defined(_WIN32)
constexpr const char* thisBuild = "windows-x86";
#else
constexpr const char* thisBuild = "linux";
#endif

const char* const allBuilds[] = { "linux", "windows-x64", "windows-x86" };

constexpr int numParameters = 10, gainIndex = 5;
constexpr int blockSize = 512, numBlocks = 40;
constexpr double sampleRate = 44100.0;

std::optional<std::filesystem::path> exchangeFolder()
{
    const char* folder = std::getenv ("KQ3_EXCHANGE");
    return folder != nullptr && *folder != 0 ? std::optional<std::filesystem::path> (folder) : std::nullopt;
}

bool expected (const std::string& build)
{
    const char* list = std::getenv ("KQ3_EXCHANGE_EXPECT");
    std::stringstream builds (list != nullptr ? list : "");

    for (std::string name; std::getline (builds, name, ',');)
        if (name == build)
            return true;

    return false;
}

std::filesystem::path fileOf (const std::string& build, const char* kind)
{
    return *exchangeFolder() / (build + "." + kind);
}

template <typename Value>
void save (const std::vector<Value>& values, const char* kind)
{
    if (! exchangeFolder())
        return;

    std::filesystem::create_directories (*exchangeFolder());
    std::ofstream out (fileOf (thisBuild, kind), std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (values.data()), (std::streamsize) (values.size() * sizeof (Value)));
    ASSERT_TRUE (out.good()) << fileOf (thisBuild, kind);
}

template <typename Value>
std::optional<std::vector<Value>> load (const std::string& build, const char* kind)
{
    if (! exchangeFolder())
        return std::nullopt;

    std::ifstream in (fileOf (build, kind), std::ios::binary);

    if (! in)
        return std::nullopt;

    const std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    std::vector<Value> values (bytes.size() / sizeof (Value));
    std::memcpy (values.data(), bytes.data(), values.size() * sizeof (Value));
    return values;
}

// The other builds whose files of this kind are there; a missing expected one fails.
std::vector<std::string> otherBuildsWith (const char* kind)
{
    std::vector<std::string> found;

    for (const std::string build : allBuilds)
    {
        if (build == thisBuild)
            continue;

        const auto present = exchangeFolder() && std::filesystem::exists (fileOf (build, kind));

        if (present)
            found.push_back (build);
        else if (expected (build))
            ADD_FAILURE() << "no " << kind << " file of the " << build << " build in the exchange folder";
    }

    return found;
}

std::unique_ptr<VstTestHost> loadModule() { return std::make_unique<VstTestHost> (VstTestHost::defaultModulePath()); }

std::vector<uint8_t> chunkOf (VstTestHost& host)
{
    void* data = nullptr;
    const auto size = host.dispatch (op::getChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*> (data);
    return size > 0 && bytes != nullptr ? std::vector<uint8_t> (bytes, bytes + size) : std::vector<uint8_t>();
}

std::vector<float> parameterValues (VstTestHost& host)
{
    std::vector<float> values;

    for (int index = 0; index < numParameters; ++index)
        values.push_back (host.effect()->getParameter (host.effect(), index));

    return values;
}

// A state far from the defaults, with values that no program holds.
struct Setting
{
    int index;
    float value;
};

const Setting distinctState[] = {
    { 2, 0.0f }, // Limit
    { 3, 0.0f }, // Link
    { 5, 0.3137f }, // Gain
    { 6, 0.62f }, // Ratio
    { 7, 0.123456f }, // Attack
    { 8, 0.987654f }, // Release
    { 9, 0.4321f }, // Output
};
}

TEST (CrossBuild, TheSameStateGivesTheSameChunkInEveryBuild)
{
    auto host = loadModule();
    host->start (sampleRate, blockSize);

    for (const auto& setting : distinctState)
        host->effect()->setParameter (host->effect(), setting.index, setting.value);

    const auto chunk = chunkOf (*host);
    ASSERT_GT (chunk.size(), 9u);
    save (chunk, "chunk");
    save (parameterValues (*host), "values");

    for (const auto& build : otherBuildsWith ("chunk"))
        EXPECT_EQ (*load<uint8_t> (build, "chunk"), chunk) << "chunk of the " << build << " build";
}

TEST (CrossBuild, ChunksOfTheOtherBuildsRestoreIdentically)
{
    const auto builds = otherBuildsWith ("chunk");

    if (builds.empty())
        GTEST_SKIP() << "no chunks of other builds in KQ3_EXCHANGE";

    for (const auto& build : builds)
    {
        SCOPED_TRACE ("chunk of the " + build + " build");
        auto chunk = *load<uint8_t> (build, "chunk");
        const auto values = load<float> (build, "values");
        ASSERT_TRUE (values.has_value());

        auto host = loadModule();
        host->dispatch (op::setChunk, 0, (intptr_t) chunk.size(), chunk.data());

        EXPECT_EQ (parameterValues (*host), *values);
        EXPECT_EQ (chunkOf (*host), chunk);
    }
}

namespace
{
// A loud sine on the left, a louder one of another pitch on the right, a quiet side-chain.
template <typename Sample>
std::vector<std::vector<Sample>> inputBlock (int block)
{
    std::vector<std::vector<Sample>> channels (4, std::vector<Sample> (blockSize));

    for (int i = 0; i < blockSize; ++i)
    {
        const auto t = (block * blockSize + i) / sampleRate;
        channels[0][(size_t) i] = (Sample) (0.9 * std::sin (2.0 * M_PI * 1000.0 * t));
        channels[1][(size_t) i] = (Sample) (0.99 * std::sin (2.0 * M_PI * 1500.0 * t + 0.3));
        channels[2][(size_t) i] = channels[3][(size_t) i] = (Sample) (0.01 * std::sin (2.0 * M_PI * 200.0 * t));
    }

    return channels;
}

// Both output channels of every block, one after the other.
template <typename Sample>
std::vector<Sample> render (VstTestHost& host)
{
    std::vector<Sample> rendered;

    for (int block = 0; block < numBlocks; ++block)
    {
        auto inputs = inputBlock<Sample> (block);
        std::vector<std::vector<Sample>> outputs (2, std::vector<Sample> (blockSize));

        if constexpr (std::is_same_v<Sample, float>)
            host.processFloat (inputs, outputs);
        else
            host.processDouble (inputs, outputs);

        for (const auto& channel : outputs)
            rendered.insert (rendered.end(), channel.begin(), channel.end());
    }

    return rendered;
}

template <typename Sample>
void expectTheSameSoundInEveryBuild (const char* kind, double tolerance)
{
    auto host = loadModule();
    host->start (sampleRate, blockSize);
    host->effect()->setParameter (host->effect(), gainIndex, 1.0f); // drive the detector hard
    const auto rendered = render<Sample> (*host);

    ASSERT_GT (host->effect()->getParameter (host->effect(), 0), 0.0f) << "the sine was loud enough to be reduced";
    save (rendered, kind);

    for (const auto& build : otherBuildsWith (kind))
    {
        const auto other = *load<Sample> (build, kind);
        ASSERT_EQ (other.size(), rendered.size()) << build;

        double largest = 0.0;
        size_t where = 0;

        for (size_t i = 0; i < rendered.size(); ++i)
        {
            const auto difference = std::abs ((double) rendered[i] - (double) other[i]);

            if (difference > largest)
            {
                largest = difference;
                where = i;
            }
        }

        std::printf ("%s against %s (%s): largest difference %.3g at sample %zu\n",
                     thisBuild,
                     build.c_str(),
                     kind,
                     largest,
                     where);
        EXPECT_LE (largest, tolerance) << "against the " << build << " build, at sample " << where;
    }
}
}

// The builds differ only in their maths libraries and in how their compilers evaluate floating
// point expressions (the 32-bit one on the x87 unit); at most float rounding, a few units in the
// last place of a float at full scale.
constexpr double floatRounding = 1.0e-6;

TEST (CrossBuild, ALoudSineComesOutAlikeInEveryBuildInFloat)
{
    expectTheSameSoundInEveryBuild<float> ("sine-float", floatRounding);
}
TEST (CrossBuild, ALoudSineComesOutAlikeInEveryBuildInDouble)
{
    expectTheSameSoundInEveryBuild<double> ("sine-double", floatRounding);
}
