// SPDX-License-Identifier: GPL-3.0-or-later
// Writes GoldenTables.inc: the engine's output for every golden fixture at every rate, in
// both precisions. Run it only when the engine's output is meant to change, and review the
// difference:
//   build/test/tests/dsp/kq3_golden_tables > tests/dsp/GoldenTables.inc

#include "../GoldenFixtures.h"

#include <cstdio>

namespace
{
void printDoubles (const double* values, int count)
{
    std::printf ("{ ");
    for (int i = 0; i < count; ++i)
        std::printf ("%s%.17g", i == 0 ? "" : ", ", values[i]);
    std::printf (" }");
}

template <typename Sample>
void printChannels (const GoldenFixtures::Fixture& f, double rate)
{
    using namespace GoldenFixtures;
    // The baseline path keeps every rounding step of one sum per sample.
    const Result r =
        run<Sample> (f, rate, [] (VTA::KQ3TarnixDsp& dsp) { internals (dsp).simdPath = VTA::SimdPath::baseline; });
    for (int c = 0; c < f.numOutputs; ++c)
    {
        const auto& out = r.outputs[static_cast<size_t> (c)];
        double pinned[numPinned];
        for (int i = 0; i < numPinned; ++i)
            pinned[i] = out[static_cast<size_t> (pinnedSample (i, static_cast<int> (out.size())))];
        const Summary s = summarise (out);
        std::printf ("    { \"%s\", %.1f, %s, %d,\n      ",
                     f.name,
                     rate,
                     sizeof (Sample) == sizeof (float) ? "true" : "false",
                     c);
        printDoubles (pinned, numPinned);
        std::printf (",\n      %.17g, %.17g, %.17g, %.17g, %.17g,\n      %.17g, %.17g, %.17g, ",
                     s.mean,
                     s.meanAbs,
                     s.meanSquare,
                     s.weightedMean,
                     s.peak,
                     r.releaseState[c],
                     r.controlState[c],
                     r.gainState[c]);
        printDoubles (r.meters, 2);
        std::printf (" },\n");
    }
}
}

int main()
{
    using namespace GoldenFixtures;
    std::printf ("// Written by golden/GenerateGoldenTables.cpp; do not edit by hand.\n\n");

    std::printf ("const FilterTaps filterTaps[] = {\n");
    for (double rate : allRates())
    {
        VTA::KQ3TarnixDsp dsp (nullptr);
        dsp.prepare (rate, blockLength, 4, 2);
        double up[numPinnedTaps], down[numPinnedTaps];
        for (int i = 0; i < numPinnedTaps; ++i)
        {
            up[i] = internals (dsp).upsamplingFir[pinnedUpTaps[i]];
            down[i] = internals (dsp).downsamplingFir[pinnedDownTaps[i]];
        }
        std::printf ("    { %.1f,\n      ", rate);
        printDoubles (up, numPinnedTaps);
        std::printf (",\n      ");
        printDoubles (down, numPinnedTaps);
        std::printf (" },\n");
    }
    std::printf ("};\n\n");

    std::printf ("const ChannelRecord channels[] = {\n");
    for (double rate : allRates())
        for (const Fixture& f : fixtures())
            if (runsAt (f, rate))
            {
                printChannels<double> (f, rate);
                printChannels<float> (f, rate);
            }
    std::printf ("};\n");
    return 0;
}
