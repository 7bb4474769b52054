// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dsp/BaseDsp.h"

#include <utility>
#include <vector>

namespace kq3test
{

// An engine that only records what the processor asks of it.
class RecordingEngine : public VTA::BaseDsp
{
public:
    // The latency field is inherited from BaseDsp and is set here, before any call to prepare.
    RecordingEngine() { latency = 32; }

    // Appends even when the configuration is the same as before, so tests can count preparations
    // as well as read the latest one.
    void prepare (double sampleRate, int blockSize, int numInputs, int numOutputs) override
    {
        prepares.push_back ({ sampleRate, blockSize, numInputs, numOutputs });
    }

    // Keeps order and repeats, so a slot sent twice shows up as two entries.
    void setParameter (int slot, float value) override { sent.emplace_back (slot, value); }

    // The float and double versions share one counter, and none of them writes to the outputs.
    void process (int, const float* const*, float* const*) override { ++processed; }
    void process (int, const double* const*, double* const*) override { ++processed; }
    void processBypassed (int, const float* const*, float* const*) override { ++bypassed; }
    void processBypassed (int, const double* const*, double* const*) override { ++bypassed; }

    double getMeterValue (int) const override { return 0.0; }
    // Adding the slot number gives each slot its own reading: with the default 0.25, slot 0
    // returns 0.25 and slot 1 returns 1.25.
    double getOutputValue (int slot) const override { return outputValue + slot; }

    struct Preparation
    {
        double sampleRate;
        int blockSize, numInputs, numOutputs;
    };

    std::vector<Preparation> prepares;
    std::vector<std::pair<int, float>> sent;
    int processed = 0;
    int bypassed = 0;
    double outputValue = 0.25;
};

} // namespace kq3test
