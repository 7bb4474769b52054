// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a host's process call into calls that JUCE's VST 2 client survives. The client copies
// each input over its output and, for an output that is NULL or given twice, into a temporary
// buffer of twice the announced block size that it allocates on the audio thread; a larger or
// negative frame count overruns it, and an output that is another channel's input is overwritten
// before it is read. Here the client gets at most the announced block size at a time, and every
// output its own buffer: the host's, or one of ours whose frames are then copied to the host's,
// channel by channel (so of two outputs given the same buffer, the later one ends up in it). A
// NULL input reads as silence. Our buffers are made on the control thread, when the host resumes.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

class ProcessPieces
{
public:
    // JUCE's client assumes this block size until the host announces one.
    static constexpr int defaultBlockSize = 1024;

    // A larger block is processed in pieces of this size, to bound our buffers.
    static constexpr int largestPiece = 4096;

    // Control thread, with no process call in flight. False when memory ran out; process() then
    // refuses every call until a later prepare() succeeds.
    bool prepare (int numInputChannels, int numOutputChannels, int announcedBlockSize)
    {
        const auto size = announcedBlockSize > 0 ? std::min (announcedBlockSize, largestPiece) : defaultBlockSize;
        const auto channels = std::max (0, numInputChannels) + std::max (0, numOutputChannels);

        if (size == pieceSize && numInputChannels == numInputs && numOutputChannels == numOutputs)
            return true;

        pieceSize = 0;
        numInputs = numOutputs = 0;
        scratch.reset (new (std::nothrow) unsigned char[(size_t) channels * (size_t) size * sizeof (double)]);
        floatPointers.reset (new (std::nothrow) float*[(size_t) channels + 1]);
        doublePointers.reset (new (std::nothrow) double*[(size_t) channels + 1]);

        if (scratch == nullptr || floatPointers == nullptr || doublePointers == nullptr)
            return false;

        pieceSize = size;
        numInputs = std::max (0, numInputChannels);
        numOutputs = std::max (0, numOutputChannels);
        return true;
    }

    // Audio thread: calls processPiece (inputs, outputs, numFrames) once per piece, at least once
    // (a call of 0 frames stays one); false when prepare() failed.
    template <typename Sample, typename Process>
    bool process (Sample** inputs, Sample** outputs, int numFrames, Process&& processPiece)
    {
        if (pieceSize == 0)
            return false;

        auto** pieceInputs = pointers<Sample>();
        auto** pieceOutputs = pieceInputs + numInputs;
        numFrames = std::max (0, numFrames);
        int done = 0;

        do
        {
            const auto frames = std::min (numFrames - done, pieceSize);

            for (int i = 0; i < numInputs; ++i)
            {
                if (auto* input = channel (inputs, i))
                {
                    pieceInputs[i] = input + done;
                }
                else
                {
                    pieceInputs[i] = scratchOf<Sample> (i);
                    std::fill_n (pieceInputs[i], frames, Sample {});
                }
            }

            for (int o = 0; o < numOutputs; ++o)
                pieceOutputs[o] =
                    ownsItsBuffer (inputs, outputs, o) ? outputs[o] + done : scratchOf<Sample> (numInputs + o);

            processPiece (pieceInputs, pieceOutputs, frames);

            for (int o = 0; o < numOutputs; ++o)
                if (auto* output = channel (outputs, o); output != nullptr && pieceOutputs[o] != output + done)
                    std::memcpy (output + done, pieceOutputs[o], sizeof (Sample) * (size_t) frames);

            done += frames;
        } while (done < numFrames);

        return true;
    }

private:
    template <typename Sample>
    static Sample* channel (Sample** channels, int index) noexcept
    {
        return channels != nullptr ? channels[index] : nullptr;
    }

    // The output is written in place only when no other channel reads or writes its buffer.
    template <typename Sample>
    bool ownsItsBuffer (Sample** inputs, Sample** outputs, int o) const noexcept
    {
        auto* output = channel (outputs, o);

        if (output == nullptr)
            return false;

        for (int earlier = 0; earlier < o; ++earlier)
            if (outputs[earlier] == output)
                return false;

        for (int i = 0; i < numInputs; ++i)
            if (i != o && channel (inputs, i) == output)
                return false;

        return true;
    }

    template <typename Sample>
    Sample* scratchOf (int channelIndex) noexcept
    {
        // Each channel's share has room for pieceSize doubles, or as many floats.
        return reinterpret_cast<Sample*> (scratch.get() + (size_t) channelIndex * (size_t) pieceSize * sizeof (double));
    }

    template <typename Sample>
    Sample** pointers() noexcept
    {
        if constexpr (std::is_same_v<Sample, float>)
            return floatPointers.get();
        else
            return doublePointers.get();
    }

    int pieceSize = 0, numInputs = 0, numOutputs = 0;
    std::unique_ptr<unsigned char[]> scratch;
    std::unique_ptr<float*[]> floatPointers;
    std::unique_ptr<double*[]> doublePointers;
};
