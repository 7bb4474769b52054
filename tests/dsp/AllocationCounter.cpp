// SPDX-License-Identifier: GPL-3.0-or-later
#include "AllocationCounter.h"

#include "../ReplacedAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Backs the global new and delete with malloc and free while counting calls, and can make one
// chosen allocation fail. The counters are atomic because any thread may allocate.
std::atomic<std::size_t> allocationCount { 0 };
std::atomic<long long> liveCount { 0 };
std::atomic<long long> allowedBeforeFailure { -1 };
}

std::size_t AllocationCounter::allocations() noexcept { return allocationCount.load(); }
long long AllocationCounter::live() noexcept { return liveCount.load(); }
void AllocationCounter::failAfter (long long count) noexcept { allowedBeforeFailure.store (count); }

void* ReplacedAllocator::allocate (std::size_t size, bool)
{
    // After failAfter (2), fetch_sub returns 2, 1 and then 0, so the third call throws, before
    // anything is counted.
    if (allowedBeforeFailure.load (std::memory_order_relaxed) >= 0
        && allowedBeforeFailure.fetch_sub (1, std::memory_order_relaxed) == 0)
    {
        allowedBeforeFailure.store (-1);
        throw std::bad_alloc();
    }
    // malloc may return null for size 0, which would look like a failure.
    void* p = std::malloc (size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    allocationCount.fetch_add (1, std::memory_order_relaxed);
    liveCount.fetch_add (1, std::memory_order_relaxed);
    return p;
}

void ReplacedAllocator::release (void* p) noexcept
{
    if (p == nullptr)
        return;
    liveCount.fetch_sub (1, std::memory_order_relaxed);
    std::free (p);
}
