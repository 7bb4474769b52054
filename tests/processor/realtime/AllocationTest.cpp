// SPDX-License-Identifier: GPL-3.0-or-later
// The audio thread must never allocate: this binary counts every heap allocation made while
// the processor handles blocks.
#include "processor/KQ3TarnixProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "../../ReplacedAllocator.h"

namespace
{
// Set per thread, so allocations that other threads make during a block are not charged to the
// processing thread.
thread_local bool counting = false;
std::atomic<long> allocations { 0 };

// Leaving the scope always clears the flag rather than restoring it, so a nested scope would end
// the outer one's counting early.
struct CountedScope
{
    CountedScope() { counting = true; }
    ~CountedScope() { counting = false; }
};
}

// Counts before asking for memory, so a failed request is counted too. Releases are not counted.
void* ReplacedAllocator::allocate (std::size_t size, bool)
{
    if (counting)
        ++allocations;

    // malloc may return null for zero bytes, which would look like a failure here, so one byte is
    // requested instead.
    if (void* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void ReplacedAllocator::release (void* memory) noexcept { std::free (memory); }

namespace
{
template <typename Sample>
long allocationsWhileProcessing (bool bypassed)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VTA::KQ3TarnixProcessor processor;
    constexpr int blockSize = 256;
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    // Runs before any counting, so the processor may allocate here.
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<Sample> buffer (processor.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    auto& parameters = processor.getParameters();
    // The counter is shared by all runs, so each starts again from zero.
    allocations = 0;

    for (int block = 0; block < 3000; ++block)
    {
        // The phase continues from block to block, and the buffer is refilled because processing
        // may overwrite it.
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, (Sample) (0.8 * std::sin (0.01 * (block * blockSize + i) * (c + 1))));

        // Moves a control now and then, as automation does, outside the counted region.
        if (block % 7 == 0 && parameters.size() > 1)
        {
            // Parameter 0 is never moved. With four parameters, blocks 0, 7 and 14 pick 1, 2 and
            // 3. The wrap keeps the value below 1: 0.8 becomes 0.17.
            auto* parameter = parameters[1 + block % (parameters.size() - 1)];
            parameter->setValueNotifyingHost (std::fmod (parameter->getValue() + 0.37f, 1.0f));
        }

        // Lasts until the end of this iteration, so anything added below is counted as well.
        CountedScope scope;

        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
    }

    return allocations.load();
}
}

TEST (AudioThread, ProcessingAllocatesNothing)
{
    EXPECT_EQ (allocationsWhileProcessing<float> (false), 0);
    EXPECT_EQ (allocationsWhileProcessing<double> (false), 0);
}

TEST (AudioThread, BypassAllocatesNothing)
{
    EXPECT_EQ (allocationsWhileProcessing<float> (true), 0);
    EXPECT_EQ (allocationsWhileProcessing<double> (true), 0);
}
