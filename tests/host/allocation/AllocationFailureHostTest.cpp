// SPDX-License-Identifier: GPL-3.0-or-later
// Memory running out while the engine sets itself up for a new rate: the host's call returns,
// blocks are silent until a later preparation succeeds, and that one brings every setting back.
// The module takes its memory from this program's operator new (the Linux loader binds it there),
// which fails the one allocation that only the engine's set-up makes: the down-sampling history
// of a channel at four times oversampling (2 x 129 doubles). Memory running out for the buffers
// that the entry guard makes when the host resumes gives silence as well.
// The same allocator counts what the host's audio thread allocates while the module handles
// process calls that JUCE's client would meet with a buffer of its own.
#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "../../ReplacedAllocator.h"

namespace
{
constexpr std::size_t engineHistorySize = 2 * 129 * sizeof (double);
thread_local std::size_t failingSize = 0;
thread_local bool counting = false;
std::atomic<long> allocations { 0 };

struct FailingScope
{
    explicit FailingScope (std::size_t size = engineHistorySize) { failingSize = size; }
    ~FailingScope() { failingSize = 0; }
};
}

void* ReplacedAllocator::allocate (std::size_t size, bool isArray)
{
    if (failingSize != 0 && isArray && size == failingSize)
        throw std::bad_alloc();

    if (counting)
        ++allocations;

    if (void* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void ReplacedAllocator::release (void* memory) noexcept { std::free (memory); }

using namespace kq3test;

namespace
{
constexpr int blockSize = 256;

std::vector<std::vector<float>> run (VstTestHost& host, int numBlocks)
{
    std::vector<std::vector<float>> all (2);

    for (int block = 0; block < numBlocks; ++block)
    {
        std::vector<std::vector<float>> inputs (4, std::vector<float> (blockSize, 0.0f));
        std::vector<std::vector<float>> outputs (2, std::vector<float> (blockSize, 0.7f));

        for (int i = 0; i < blockSize; ++i)
            inputs[0][(size_t) i] = inputs[1][(size_t) i] = (float) (0.8 * std::sin (0.14 * (block * blockSize + i)));

        host.processFloat (inputs, outputs);

        for (size_t c = 0; c < 2; ++c)
            all[c].insert (all[c].end(), outputs[c].begin(), outputs[c].end());
    }

    return all;
}

void startAfterSettings (VstTestHost& host)
{
    auto* effect = host.effect();
    effect->setParameter (effect, 5, 0.9f); // Gain
    effect->setParameter (effect, 6, 1.0f); // Ratio
    effect->setParameter (effect, 7, 0.1f); // Attack
    effect->setParameter (effect, 9, 0.3f); // Output
    host.start (96000.0, blockSize);
    run (host, 2);
    host.stop();
}
}

TEST (AllocationFailure, InTheEngineSetUpGivesSilenceThenEverySettingComesBack)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    startAfterSettings (host);

    {
        FailingScope outOfMemory;
        EXPECT_NO_THROW (host.start (48000.0, blockSize)) << "nothing may reach the host's C code";
    }

    for (const auto& channel : run (host, 3))
        for (const auto sample : channel)
            ASSERT_EQ (sample, 0.0f) << "silence until a set-up succeeds";

    host.stop();
    host.start (48000.0, blockSize);

    VstTestHost reference (VstTestHost::defaultModulePath());
    startAfterSettings (reference);
    reference.start (48000.0, blockSize);

    EXPECT_TRUE (run (host, 8) == run (reference, 8))
        << "the next preparation sets everything up and resends every setting";
}

// The entry guard's buffers for the pieces of a block, one per channel (four inputs, two outputs)
// of the announced size in doubles.
TEST (AllocationFailure, ForTheGuardsBuffersGivesSilenceThenProcessingComesBack)
{
    constexpr int announced = 200;
    VstTestHost host (VstTestHost::defaultModulePath());
    startAfterSettings (host);

    {
        FailingScope outOfMemory ((4 + 2) * announced * sizeof (double));
        EXPECT_NO_THROW (host.start (48000.0, announced));
    }

    for (const auto& channel : run (host, 3))
        for (const auto sample : channel)
            ASSERT_EQ (sample, 0.0f) << "silence until the buffers are made";

    host.stop();
    host.start (48000.0, announced);

    VstTestHost reference (VstTestHost::defaultModulePath());
    startAfterSettings (reference);
    reference.start (48000.0, announced);

    EXPECT_TRUE (run (host, 8) == run (reference, 8));
}

// Outputs that are NULL or given twice, more frames than announced and negative counts; the
// module's first call and the test host's record of callbacks have had their allocations before.
TEST (AudioThreadAllocation, HostileProcessCallsAllocateNothing)
{
    constexpr int announced = 256, large = 4 * announced + 10;
    VstTestHost host (VstTestHost::defaultModulePath());
    host.start (44100.0, announced);

    std::vector<std::vector<float>> in (4, std::vector<float> (large, 0.25f)), out (2, std::vector<float> (large));
    float* inputs[] = { in[0].data(), in[1].data(), in[2].data(), in[3].data() };
    float* a = out[0].data();
    float* b = out[1].data();

    struct Call
    {
        float* first;
        float* second;
        int numFrames;
    };
    const Call calls[] = {
        { a, b, large },
        { a, a, announced },
        { a, a, large },
        { nullptr, b, large },
        { a, nullptr, announced },
        { a, a, -large },
        { inputs[1], inputs[0], large },
    };

    auto* effect = host.effect();
    float* separate[] = { a, b };

    for (int warmUp = 0; warmUp < 2; ++warmUp)
        effect->processReplacing (effect, inputs, separate, large);

    for (const auto& call : calls)
    {
        float* outputs[] = { call.first, call.second };
        host.clearCalls(); // keeps the room of its record
        allocations = 0;
        counting = true;
        effect->processReplacing (effect, inputs, outputs, call.numFrames);
        counting = false;
        EXPECT_EQ (allocations.load(), 0)
            << call.numFrames << " frames, outputs " << (const void*) call.first << " " << (const void*) call.second;
    }
}
