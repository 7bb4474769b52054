// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/SimdPath.h"

namespace VTA
{

// Asks the processor at run time which instruction sets it has, so that fastestSimdPath can try
// the paths from most to least demanding; builds for other architectures accept the baseline
// alone.
bool isSupported (SimdPath path) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    switch (path)
    {
        case SimdPath::baseline: return true;
        case SimdPath::avx2: return __builtin_cpu_supports ("avx2");
        // AVX2 and FMA are separate feature bits; with AVX2 alone, fastestSimdPath falls through
        // to avx2.
        case SimdPath::avx2Fma: return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }
    return false;
#else
    return path == SimdPath::baseline;
#endif
}

SimdPath fastestSimdPath() noexcept
{
    return isSupported (SimdPath::avx2Fma) ? SimdPath::avx2Fma
                                           : (isSupported (SimdPath::avx2) ? SimdPath::avx2 : SimdPath::baseline);
}

const char* nameOf (SimdPath path) noexcept
{
    switch (path)
    {
        case SimdPath::baseline: return "baseline";
        case SimdPath::avx2: return "avx2";
        case SimdPath::avx2Fma: return "avx2Fma";
    }
    return "unknown";
}

} // namespace VTA
