// SPDX-License-Identifier: GPL-3.0-or-later
// The module's entry point. JUCE's VST 2 client (built with its own entry renamed) makes the
// effect; this layer then stands between the host and the client's callbacks, for the calls of
// careless hosts that the client does not survive:
//   - effClose while the editor is open: the client would delete the editor while its own message
//     thread may still paint it; the editor is closed first, as effEditClose closes it;
//   - a process call after effMainsChanged(0) without a new resume: the client has freed its
//     channel arrays; the outputs get silence;
//   - setParameter with a value that is not finite: ignored, the parameter keeps its value;
//   - suspend, resume, a new rate or block size while another thread processes: the call waits
//     until the process call in flight has returned, and one that starts meanwhile gets silence;
//   - process calls with more frames than announced, a negative count, NULL or shared outputs:
//     see ProcessPieces.h;
//   - effEditGetRect without a place for the rectangle: answered with 0.
#include "plugin/ModuleExport.h"
#include "plugin/ProcessGate.h"
#include "plugin/ProcessPieces.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

extern "C" AEffect* kq3ClientVSTPluginMain (audioMasterCallback audioMaster);

namespace
{
constexpr int effClose = 1, effSetSampleRate = 10, effSetBlockSize = 11, effMainsChanged = 12;
constexpr int effEditGetRect = 13, effEditOpen = 14, effEditClose = 15, effSetSpeakerArrangement = 42;

// The host's effect record keeps its place and its fields (the client writes them, and calls
// the host with it), but its object now points here; the client's callbacks get a record of
// their own that carries the client's object, the only field they read.
struct Guard
{
    AEffect clientView {};
    AEffectDispatcherProc dispatcher = nullptr;
    AEffectProcessProc processReplacing = nullptr;
    AEffectProcessDoubleProc processDoubleReplacing = nullptr;
    AEffectSetParameterProc setParameter = nullptr;
    AEffectGetParameterProc getParameter = nullptr;
    ProcessGate gate;
    ProcessPieces pieces; // changed only while the gate is closed
    int announcedBlockSize = ProcessPieces::defaultBlockSize;
    int numOutputs = 0; // the client's channel counts stay those it starts with
    std::atomic<bool> suspended { false };
    bool editorOpen = false; // host's GUI thread only
};

// The calls that change what a process call uses (a new layout, the channels the client reads).
bool changesProcessing (int opcode)
{
    return opcode == effSetSampleRate || opcode == effSetBlockSize || opcode == effMainsChanged
        || opcode == effSetSpeakerArrangement;
}

VstIntPtr dispatchWhileClosed (AEffect* effect, Guard& guard, int opcode, int index, VstIntPtr value, void* ptr,
                               float opt)
{
    guard.gate.close();
    const auto result = guard.dispatcher (&guard.clientView, opcode, index, value, ptr, opt);

    if (opcode == effSetBlockSize)
        guard.announcedBlockSize = (int) value;

    // The client takes the block size when it resumes.
    if (opcode == effMainsChanged)
    {
        guard.pieces.prepare (effect->numInputs, effect->numOutputs, guard.announcedBlockSize);
        guard.suspended = value == 0;
    }

    guard.gate.open();
    return result;
}

Guard& guardOf (AEffect* effect) { return *static_cast<Guard*> (effect->object); }

VstIntPtr dispatch (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    auto* guard = &guardOf (effect);
    auto* client = &guard->clientView;

    switch (opcode)
    {
        case effClose:
        {
            if (guard->editorOpen)
                guard->dispatcher (client, effEditClose, 0, 0, nullptr, 0.0f);

            guard->gate.close();

            // The client deletes itself, and with it the host's record.
            const auto result = guard->dispatcher (client, opcode, index, value, ptr, opt);
            delete guard;
            return result;
        }

        case effEditGetRect:
            if (ptr == nullptr)
                return 0;

            break;

        case effEditClose: guard->editorOpen = false; break;

        default:
            if (changesProcessing (opcode))
                return dispatchWhileClosed (effect, *guard, opcode, index, value, ptr, opt);

            break;
    }

    const auto result = guard->dispatcher (client, opcode, index, value, ptr, opt);

    if (opcode == effEditOpen && result != 0)
        guard->editorOpen = true;

    return result;
}

template <typename Sample>
void silence (const Guard& guard, Sample** outputs, int numSamples)
{
    if (outputs == nullptr || numSamples <= 0)
        return;

    for (int channel = 0; channel < guard.numOutputs; ++channel)
        if (outputs[channel] != nullptr)
            std::memset (outputs[channel], 0, sizeof (Sample) * (size_t) numSamples);
}

template <typename Sample>
void process (AEffect* effect, Sample** inputs, Sample** outputs, int numSamples)
{
    auto& guard = guardOf (effect);

    if (! guard.gate.enter())
    {
        silence (guard, outputs, numSamples);
        return;
    }

    const auto processed = ! guard.suspended
        && guard.pieces.process (
            inputs,
            outputs,
            numSamples,
            [&guard] (Sample** pieceInputs, Sample** pieceOutputs, int frames) {
                if constexpr (std::is_same_v<Sample, float>)
                    guard.processReplacing (&guard.clientView, pieceInputs, pieceOutputs, frames);
                else
                    guard.processDoubleReplacing (&guard.clientView, pieceInputs, pieceOutputs, frames);
            });

    if (! processed)
        silence (guard, outputs, numSamples);

    guard.gate.leave();
}

void setParameter (AEffect* effect, int index, float value)
{
    if (std::isfinite (value))
        guardOf (effect).setParameter (&guardOf (effect).clientView, index, value);
}

float getParameter (AEffect* effect, int index)
{
    return guardOf (effect).getParameter (&guardOf (effect).clientView, index);
}
}

extern "C" KQ3_MODULE_EXPORT AEffect* VSTPluginMain (audioMasterCallback audioMaster)
{
    auto* effect = kq3ClientVSTPluginMain (audioMaster);

    if (effect == nullptr)
        return nullptr;

    // Without memory for the guard the effect still works, only unguarded.
    auto* guard = new (std::nothrow) Guard();

    if (guard == nullptr)
        return effect;

    guard->clientView.magic = effect->magic;
    guard->clientView.object = effect->object;
    guard->dispatcher = effect->dispatcher;
    guard->processReplacing = effect->processReplacing;
    guard->processDoubleReplacing = effect->processDoubleReplacing;
    guard->setParameter = effect->setParameter;
    guard->getParameter = effect->getParameter;

    // Hosts that never resume still get the client's default block size.
    if (! guard->pieces.prepare (effect->numInputs, effect->numOutputs, guard->announcedBlockSize))
    {
        delete guard;
        return effect;
    }

    guard->numOutputs = effect->numOutputs;

    effect->object = guard;
    effect->dispatcher = dispatch;
    effect->processReplacing = process<float>;
    effect->processDoubleReplacing = process<double>;
    effect->setParameter = setParameter;
    effect->getParameter = getParameter;
    return effect;
}
