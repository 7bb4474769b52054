// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's process() at the three oversampling factors, stereo main with stereo
// side-chain, blocks of 512, in both precisions and with both signals, on the fastest path
// this processor has; and on the baseline path that every x86 processor has.

#include "BenchmarkSignal.h"

#include "dsp/KQ3TarnixDspInternals.h"

#include <vector>

namespace
{
using namespace BenchmarkSignal;

// The template argument onBaseline is fixed at compile time, so each registration times a single
// path. Engine set-up and signal generation come before the timed loop and stay out of the
// figures.
template <typename Sample, typename Signal, bool onBaseline = false>
void processEngine (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    VTA::KQ3TarnixDsp dsp (nullptr);
    prepare (dsp, rate);
    if (onBaseline)
        internals (dsp).simdPath = VTA::SimdPath::baseline;

    // Signals are generated in double and converted to Sample once here, so the float runs do not
    // time the conversion.
    std::vector<std::vector<Sample>> input;
    for (int c = 0; c < numInputs; ++c)
    {
        const std::vector<double> x = Signal::channel (c, rate);
        input.emplace_back (x.begin(), x.end());
    }
    std::vector<std::vector<Sample>> output (numOutputs, std::vector<Sample> (blockLength));

    const Sample* ins[numInputs] {};
    Sample* outs[numOutputs] = { output[0].data(), output[1].data() };
    int block = 0;
    for (auto _ : state)
    {
        // Each channel holds 64 * 512 = 32768 samples. Block 3 starts at sample 1536, and block 63
        // starts at 32256 and ends exactly at the end of the buffer.
        for (int c = 0; c < numInputs; ++c)
            ins[c] = input[static_cast<size_t> (c)].data() + block * blockLength;
        dsp.process (blockLength, ins, outs);
        // Nothing reads the output, so these two calls make the compiler treat the written samples
        // as used and keep the work.
        benchmark::DoNotOptimize (output[0][0]);
        benchmark::ClobberMemory();
        block = (block + 1) % signalBlocks;
    }
    // The iteration count is final only once the loop has ended.
    report (state, rate);
}
}

BENCHMARK_TEMPLATE (processEngine, float, TwoTone)->ArgName ("rate")->Arg (44100)->Arg (96000)->Arg (192000);
BENCHMARK_TEMPLATE (processEngine, double, TwoTone)->ArgName ("rate")->Arg (44100)->Arg (96000)->Arg (192000);
BENCHMARK_TEMPLATE (processEngine, float, Noise)->ArgName ("rate")->Arg (44100)->Arg (96000)->Arg (192000);
BENCHMARK_TEMPLATE (processEngine, double, Noise)->ArgName ("rate")->Arg (44100)->Arg (96000)->Arg (192000);
// The explicit name replaces the generated one, which would show the path only as a bare true.
BENCHMARK_TEMPLATE (processEngine, float, TwoTone, true)
    ->Name ("processEngine<float, TwoTone>, baseline path")
    ->ArgName ("rate")
    ->Arg (44100)
    ->Arg (96000)
    ->Arg (192000);
BENCHMARK_TEMPLATE (processEngine, float, Noise, true)
    ->Name ("processEngine<float, Noise>, baseline path")
    ->ArgName ("rate")
    ->Arg (44100)
    ->Arg (96000)
    ->Arg (192000);
