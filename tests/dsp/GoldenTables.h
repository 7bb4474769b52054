// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The stored engine output of the golden fixtures (GoldenFixtures.h); the numbers live in
// GoldenTables.inc, which golden/GenerateGoldenTables.cpp writes.

#include "GoldenFixtures.h"

namespace GoldenTables
{
// A few taps of both oversampling filters at one rate.
struct FilterTaps
{
    double rate;
    double up[GoldenFixtures::numPinnedTaps];
    double down[GoldenFixtures::numPinnedTaps];
};

// One output channel of one fixture at one rate in one precision.
struct ChannelRecord
{
    const char* fixture;
    double rate;
    bool singlePrecision;
    int channel;
    double pinned[GoldenFixtures::numPinned]; // at GoldenFixtures::pinnedSamples
    double mean, meanAbs, meanSquare, weightedMean, peak;
    double releaseState, controlState, gainState; // after the run
    double meters[2]; // ids 0 and 1 after the run
};

extern const FilterTaps filterTaps[];
extern const int numFilterTaps;
extern const ChannelRecord channels[];
extern const int numChannels;
}
