// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One function per stage and path; everything below it is inlined, so it is compiled for the
// path's instruction set (chosen at run time, never through ifuncs, which Windows lacks). The
// vector types are GCC's, so the same code becomes SSE2 on the baseline and AVX on the paths
// whose functions carry the target attribute. A stage is a struct with a static member
// template run<Vec> (args...).

#include "dsp/SimdPath.h"

#include <cstring>

namespace VTA
{
namespace SimdDispatch
{
    typedef double Vec2 __attribute__ ((vector_size (16)));
    typedef double Vec4 __attribute__ ((vector_size (32)));

    template <typename Vec>
    inline __attribute__ ((always_inline)) Vec load (const double* p) noexcept
    {
        Vec v;
        std::memcpy (&v, p, sizeof (Vec));
        return v;
    }

    template <typename Vec>
    inline __attribute__ ((always_inline)) void store (double* p, const Vec& v) noexcept
    {
        std::memcpy (p, &v, sizeof (Vec));
    }

    // The value as computed, hidden from the optimiser: it can neither fuse a product into the
    // addition that takes it nor load a value again for each of its uses.
    template <typename T>
    inline __attribute__ ((always_inline)) T opaque (T value) noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        asm("" : "+x"(value));
#endif
        return value;
    }

    // Wide is the vector type of the AVX2 paths: the filters take four lanes there, the
    // detector chain keeps two.
    template <typename Stage, typename Wide, typename... Args>
    void onBaseline (Args... args) noexcept
    {
        Stage::template run<Vec2> (args...);
    }

#if defined(__x86_64__) || defined(__i386__)
    template <typename Stage, typename Wide, typename... Args>
    __attribute__ ((target ("avx2"))) void onAvx2 (Args... args) noexcept
    {
        Stage::template run<Wide> (args...);
    }

    template <typename Stage, typename Wide, typename... Args>
    __attribute__ ((target ("avx2,fma"))) void onAvx2Fma (Args... args) noexcept
    {
        Stage::template run<Wide> (args...);
    }
#endif

    template <typename Stage, typename Wide = Vec4, typename... Args>
    void dispatch (SimdPath path, Args... args) noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        if (path == SimdPath::avx2Fma)
            return onAvx2Fma<Stage, Wide> (args...);
        if (path == SimdPath::avx2)
            return onAvx2<Stage, Wide> (args...);
#endif
        onBaseline<Stage, Wide> (args...);
    }
} // namespace SimdDispatch
} // namespace VTA
