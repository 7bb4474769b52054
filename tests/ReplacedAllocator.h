// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Replaces the program's global operator new and delete, in every form, with the two functions
// that the including source defines. Include it in one source of a program only.

#include <cstddef>
#include <new>

namespace ReplacedAllocator
{
// Throws std::bad_alloc when it gives no memory.
void* allocate (std::size_t size, bool isArray);
void release (void* memory) noexcept;
} // namespace ReplacedAllocator

void* operator new (std::size_t size) { return ReplacedAllocator::allocate (size, false); }
void* operator new[] (std::size_t size) { return ReplacedAllocator::allocate (size, true); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return ReplacedAllocator::allocate (size, false);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return ReplacedAllocator::allocate (size, true);
    }
    catch (...)
    {
        return nullptr;
    }
}
void operator delete (void* memory) noexcept { ReplacedAllocator::release (memory); }
void operator delete[] (void* memory) noexcept { ReplacedAllocator::release (memory); }
void operator delete (void* memory, std::size_t) noexcept { ReplacedAllocator::release (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { ReplacedAllocator::release (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { ReplacedAllocator::release (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { ReplacedAllocator::release (memory); }
