// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace VTA
{

// The instruction sets the engine's filters can run on. The baseline (SSE2, which every
// x86-64 processor and our 32-bit build have) always works; the others are taken only where
// the processor reports them at run time.
enum class SimdPath
{
    baseline,
    avx2,
    avx2Fma
};

constexpr SimdPath allSimdPaths[] = { SimdPath::baseline, SimdPath::avx2, SimdPath::avx2Fma };

bool isSupported (SimdPath path) noexcept;

// The fastest path this processor can run.
SimdPath fastestSimdPath() noexcept;

const char* nameOf (SimdPath path) noexcept;

} // namespace VTA
