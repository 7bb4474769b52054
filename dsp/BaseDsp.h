// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace VTA
{

// The signal-processing interface that a processor owns and drives. The order of the
// virtual operations is fixed; the engine works in place on arrays of channel pointers.
class BaseDsp
{
public:
    virtual ~BaseDsp() = default;

    virtual void prepare (double sampleRate, int blockSize, int numInputChannels, int numOutputChannels) = 0;

    // Kept in its place of the interface; nothing calls it.
    virtual void suspend() {}

    virtual void setParameter (int slot, float value) = 0;

    virtual void process (int numSamples, const float* const* inputs, float* const* outputs) = 0;
    virtual void process (int numSamples, const double* const* inputs, double* const* outputs) = 0;

    virtual void processBypassed (int numSamples, const float* const* inputs, float* const* outputs) = 0;
    virtual void processBypassed (int numSamples, const double* const* inputs, double* const* outputs) = 0;

    virtual double getMeterValue (int meterId) const = 0;
    virtual double getOutputValue (int outputSlot) const = 0;

    // Delay of the processed and of the bypassed signal, in samples at the host rate.
    int32_t latency = 0;
};

} // namespace VTA
