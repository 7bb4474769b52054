// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// The test binary replaces the global allocation functions to count calls; nothing else
// changes about them.
namespace AllocationCounter
{
// Allocations since the start of the program.
std::size_t allocations() noexcept;

// Allocations not yet freed.
long long live() noexcept;

// Lets the next `count` allocations succeed and fails the one after with
// std::bad_alloc; a negative count switches the failure off.
void failAfter (long long count) noexcept;
}
