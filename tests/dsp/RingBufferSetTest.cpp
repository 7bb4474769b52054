// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/RingBufferSet.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using VTA::RingBufferSet;

namespace
{
// Renews an empty set into a real one, the way the engine does, and returns it.
std::unique_ptr<RingBufferSet> freshSet (int channels, int length)
{
    auto set = std::make_unique<RingBufferSet>();
    RingBufferSet::renew (set, channels, length);
    return set;
}
}

class RingBufferDelay : public ::testing::TestWithParam<int>
{};

TEST_P (RingBufferDelay, ReadBeforePushDelaysByExactlyTheLength)
{
    const int length = GetParam();
    const std::unique_ptr<RingBufferSet> set = freshSet (2, length);

    for (int k = 0; k < 5 * length + 3; ++k)
        for (int c = 0; c < 2; ++c)
        {
            const double expected = k < length ? 0.0 : 100.0 * c + (k - length) + 1;
            EXPECT_EQ (set->delayed (c), expected) << "sample " << k << " channel " << c;
            set->push (c, 100.0 * c + k + 1);
        }

    // Every sample is stored twice, L entries apart.
    for (int c = 0; c < 2; ++c)
        for (int q = 0; q < length; ++q)
            EXPECT_EQ (set->buffers[c][q], set->buffers[c][q + length]);

    // The run: entry k = 0 is the oldest, entry k >= 1 the value pushed k pushes ago.
    const double newest = 5 * length + 3;
    for (int k = 1; k < length; ++k)
        EXPECT_EQ (set->run (0)[length - k], newest - (k - 1));
    EXPECT_EQ (set->run (0)[length], newest - (length - 1));
}

TEST_P (RingBufferDelay, PushingTheRecentValuesEqualsPushingEveryValue)
{
    const int length = GetParam();
    for (int count : { 1, length - 1, length, length + 1, 3 * length + 2 })
    {
        if (count < 1)
            continue;
        const std::unique_ptr<RingBufferSet> one = freshSet (1, length);
        const std::unique_ptr<RingBufferSet> recent = freshSet (1, length);
        for (int start : { 0, 5 }) // a second round from a write position that is not 0
        {
            std::vector<double> values;
            for (int i = 0; i < count; ++i)
                values.push_back (start * 1000.0 + i + 1);
            for (double v : values)
                one->push (0, v);
            const int kept = count < length ? count : length;
            recent->pushRecent (0, values.data() + count - kept, count);

            EXPECT_EQ (recent->writePositions[0], one->writePositions[0]) << "count " << count;
            for (int q = 0; q < 2 * length; ++q)
                EXPECT_EQ (recent->buffers[0][q], one->buffers[0][q]) << "count " << count << " entry " << q;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Lengths, RingBufferDelay, ::testing::Values (1, 2, 32, 33, 129));

TEST (RingBufferSet, RenewalKeepsOnePredecessorAndFreesTheOlderOne)
{
    auto current = std::make_unique<RingBufferSet>();
    const RingBufferSet* const construction = current.get();
    RingBufferSet::renew (current, 2, 32);
    RingBufferSet* const first = current.get();
    EXPECT_EQ (first->previous.get(), construction);
    EXPECT_EQ (first->numChannels, 2);
    EXPECT_EQ (first->length, 32);

    first->push (0, 1.0);
    RingBufferSet::renew (current, 3, 33);
    RingBufferSet* const second = current.get();
    EXPECT_EQ (second->previous.get(), first);
    EXPECT_EQ (first->previous.get(), nullptr) << "the construction set is freed by the second renewal";
    EXPECT_EQ (second->writePositions[0], 0);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 66; ++i)
            EXPECT_EQ (second->buffers[c][i], 0.0);

    // From then on the number of live allocations stays the same: each renewal frees as
    // much as it creates.
    RingBufferSet::renew (current, 3, 33);
    const long long liveAfterThird = AllocationCounter::live();
    for (int i = 0; i < 10; ++i)
        RingBufferSet::renew (current, 3, 33);
    EXPECT_EQ (AllocationCounter::live(), liveAfterThird);

    const long long liveBeforeDelete = AllocationCounter::live();
    current.reset(); // frees its storage and its predecessor
    EXPECT_EQ (liveBeforeDelete - AllocationCounter::live(), 2 * (1 + 1 + 1 + 3));
}

TEST (RingBufferSet, ClearZerosLinesAndPositions)
{
    const std::unique_ptr<RingBufferSet> set = freshSet (1, 4);
    for (int k = 0; k < 3; ++k)
        set->push (0, 5.0);
    set->clear();
    EXPECT_EQ (set->writePositions[0], 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (set->buffers[0][i], 0.0);
}

TEST (RingBufferSet, DestroyChainReleasesTheStorageAndThePredecessor)
{
    auto set = freshSet (3, 33);
    RingBufferSet::renew (set, 3, 33);
    const long long liveBefore = AllocationCounter::live();
    set->destroyChain();
    // Its own positions, line array and three lines; the predecessor with as many, and itself.
    EXPECT_EQ (liveBefore - AllocationCounter::live(), (1 + 1 + 3) + (1 + 1 + 1 + 3));
    EXPECT_TRUE (set->buffers == nullptr);
    EXPECT_TRUE (set->writePositions == nullptr);
    EXPECT_TRUE (set->previous == nullptr);
    set->clear(); // nothing left to clear
}
