// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the processor and the operating system offer, read here without the engine's
// dispatcher, so that the two can be held against each other.

#include "dsp/SimdPath.h"

#include <fstream>
#include <sstream>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace ProcessorFeatures
{
struct Features
{
    bool avx = false;
    bool avx2 = false;
    bool fma = false;
    bool osSavesAvxState = false; // the system keeps the vector registers across task switches
};

// From the processor's own identification and the enabled state components.
inline Features fromCpuid()
{
    Features f;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid (1, &a, &b, &c, &d) == 0)
        return f;
    f.avx = (c & bit_AVX) != 0;
    f.fma = (c & bit_FMA) != 0;
    if ((c & bit_OSXSAVE) != 0)
    {
        unsigned low = 0, high = 0;
        __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        f.osSavesAvxState = (low & 6u) == 6u; // the SSE and AVX state
    }
    if (__get_cpuid_max (0, nullptr) >= 7)
    {
        __cpuid_count (7, 0, a, b, c, d);
        f.avx2 = (b & bit_AVX2) != 0;
    }
#endif
    return f;
}

// From the flags Linux lists, which leave out what the system does not support; false when
// there is no such list.
inline bool fromProcCpuinfo (Features& f)
{
    std::ifstream file ("/proc/cpuinfo");
    std::string line;
    while (std::getline (file, line))
        if (line.compare (0, 5, "flags") == 0)
        {
            std::istringstream words (line.substr (line.find (':') + 1));
            for (std::string w; words >> w;)
            {
                f.avx = f.avx || w == "avx";
                f.avx2 = f.avx2 || w == "avx2";
                f.fma = f.fma || w == "fma";
            }
            f.osSavesAvxState = f.avx;
            return true;
        }
    return false;
}

inline bool canRun (VTA::SimdPath path, const Features& f)
{
    const bool avx2 = f.avx && f.avx2 && f.osSavesAvxState;
    switch (path)
    {
        case VTA::SimdPath::baseline: return true;
        case VTA::SimdPath::avx2: return avx2;
        case VTA::SimdPath::avx2Fma: return avx2 && f.fma;
    }
    return false;
}
}
