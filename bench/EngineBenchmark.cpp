// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's process() at the three oversampling factors, stereo main with stereo
// side-chain, blocks of 512, in both precisions.

#include "BenchmarkSignal.h"

#include "dsp/KQ3TarnixDsp.h"

#include <vector>

namespace
{
using namespace BenchmarkSignal;

// Times the engine block by block on a signal computed before the timed loop, so the cost of its
// sines is not measured. One rate argument prepares the engine, generates the input and scales the
// realtime counter, so the three agree. The engine keeps its state from one iteration to the next.
template <typename Sample>
void processEngine (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    VTA::KQ3TarnixDsp dsp (nullptr);
    prepare (dsp, rate);

    const int length = signalBlocks * blockLength;
    std::vector<std::vector<Sample>> input (numInputs, std::vector<Sample> (static_cast<size_t> (length)));
    for (int c = 0; c < numInputs; ++c)
        for (int k = 0; k < length; ++k)
            input[static_cast<size_t> (c)][static_cast<size_t> (k)] = static_cast<Sample> (at (c, k, rate));
    std::vector<std::vector<Sample>> output (numOutputs, std::vector<Sample> (blockLength));

    const Sample* ins[numInputs] {};
    Sample* outs[numOutputs] = { output[0].data(), output[1].data() };
    int block = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < numInputs; ++c)
            ins[c] = input[static_cast<size_t> (c)].data() + block * blockLength;
        dsp.process (blockLength, ins, outs);
        benchmark::DoNotOptimize (output[0][0]);
        benchmark::ClobberMemory();
        // The last block, 63, ends at 63 * 512 + 512 = 32768, exactly the input length.
        block = (block + 1) % signalBlocks;
    }
    report (state, rate);
}
}

// In setUp() these rates give factors 4, 2 and 1: 44100 is below 50000 and 96000 below 100000.
BENCHMARK_TEMPLATE (processEngine, float)->ArgName ("rate")->Arg (44100)->Arg (96000)->Arg (192000);
BENCHMARK_TEMPLATE (processEngine, double)->ArgName ("rate")->Arg (44100)->Arg (96000)->Arg (192000);
