// The engine's process() at the three oversampling factors, stereo main with stereo
// side-chain, blocks of 512, in both precisions.

#include "dsp/KQ3TarnixDsp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr int blockLength = 512;
    constexpr int numInputs = 4;  // stereo main, stereo side-chain
    constexpr int numOutputs = 2;
    constexpr int signalBlocks = 64; // a second or so of varied input, cycled

    template <typename Sample>
    void processEngine (benchmark::State& state)
    {
        const double rate = static_cast<double> (state.range (0));
        VTA::KQ3TarnixDsp dsp (nullptr);
        dsp.prepare (rate, blockLength, numInputs, numOutputs);
        dsp.setParameter (VTA::KQ3TarnixDsp::gainSlot, 0.7f); // keep the detector working

        // A loud two-tone signal with a slow level swing, so the gain cell moves.
        const int length = signalBlocks * blockLength;
        std::vector<std::vector<Sample>> input (numInputs, std::vector<Sample> (static_cast<size_t> (length)));
        for (int c = 0; c < numInputs; ++c)
            for (int k = 0; k < length; ++k)
            {
                const double t = k / rate;
                const double level = 1.5 + std::sin (6.283185307179586 * 3.0 * t);
                input[static_cast<size_t> (c)][static_cast<size_t> (k)] = static_cast<Sample> (
                    level * (std::sin (6.283185307179586 * (220.0 + 110.0 * c) * t) + 0.3 * std::sin (6.283185307179586 * 3100.0 * t)));
            }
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
            block = (block + 1) % signalBlocks;
        }

        const double samples = static_cast<double> (state.iterations()) * blockLength;
        state.counters["samples/s"] = benchmark::Counter (samples, benchmark::Counter::kIsRate);
        state.counters["realtime"] = benchmark::Counter (samples / rate, benchmark::Counter::kIsRate);
    }
}

BENCHMARK_TEMPLATE (processEngine, float)->ArgName ("rate")->Arg (44100)->Arg (96000)->Arg (192000);
BENCHMARK_TEMPLATE (processEngine, double)->ArgName ("rate")->Arg (44100)->Arg (96000)->Arg (192000);
