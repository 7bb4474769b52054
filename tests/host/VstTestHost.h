// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kq3test
{

// Opcode numbers as hosts send them; literal so that a wrong value in a header cannot hide.
namespace op
{
    constexpr int open = 0, close = 1, setProgram = 2, getProgram = 3, getProgramName = 5;
    constexpr int getParamLabel = 6, getParamDisplay = 7, getParamName = 8;
    constexpr int setSampleRate = 10, setBlockSize = 11, mainsChanged = 12;
    constexpr int editGetRect = 13, editOpen = 14, editClose = 15, editIdle = 19;
    constexpr int getChunk = 23, setChunk = 24, canBeAutomated = 26, string2Parameter = 27;
    constexpr int getProgramNameIndexed = 29, getInputProperties = 33, getOutputProperties = 34;
    constexpr int getPlugCategory = 35, setSpeakerArrangement = 42, setBypass = 44;
    constexpr int getEffectName = 45, getVendorString = 47, getProductString = 48;
    constexpr int getVendorVersion = 49, canDo = 51, getTailSize = 52, keysRequired = 57;
    constexpr int getVstVersion = 58, getSpeakerArrangement = 69, setProcessPrecision = 77;
    constexpr int getNumMidiInputChannels = 78, getNumMidiOutputChannels = 79;
}

namespace hostOp
{
    constexpr int automate = 0, version = 1, getTime = 7, ioChanged = 13, sizeWindow = 15;
    constexpr int getSampleRate = 16, getBlockSize = 17, getCurrentProcessLevel = 23;
    constexpr int getVendorString = 32, getProductString = 33, getVendorVersion = 34;
    constexpr int vendorSpecific = 35, canDo = 37, updateDisplay = 42, beginEdit = 43, endEdit = 44;
}

namespace flag
{
    constexpr int hasEditor = 1 << 0, canReplacing = 1 << 4, programChunks = 1 << 5;
    constexpr int isSynth = 1 << 8, noSoundInStop = 1 << 9, canDoubleReplacing = 1 << 12;
}

constexpr int32_t effectMagic = 0x56737450; // 'VstP'

// How long a test waits for something the module does later: far longer than it takes, even
// on a loaded machine, so that only a fault runs out of it.
constexpr std::chrono::seconds patience { 30 };

// One audioMaster call as the module made it.
struct HostCall
{
    int opcode;
    int index;
    intptr_t value;
    float opt;
};

// A minimal VST 2 host: loads a module (dlopen, or LoadLibrary on Windows), calls VSTPluginMain
// with a callback that records every call, and drives the effect through its dispatcher and
// process functions.
class VstTestHost
{
public:
    explicit VstTestHost (const std::string& modulePath);
    ~VstTestHost();

    VstTestHost (const VstTestHost&) = delete;
    VstTestHost& operator= (const VstTestHost&) = delete;

    // The built module; KQ3_MODULE in the environment overrides the one of this build.
    static std::string defaultModulePath();

    AEffect* effect() const { return aeffect; }

    intptr_t dispatch (int opcode, int index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    std::string dispatchString (int opcode, int index = 0);

    // effOpen, rate, block size and mains on, as hosts do before processing.
    void start (double sampleRate = 44100.0, int blockSize = 512);
    void stop();

    // effClose alone, as a host does that closes the plug-in in whatever state it is in; the
    // effect is gone afterwards.
    void close();

    void processFloat (std::vector<std::vector<float>>& inputs, std::vector<std::vector<float>>& outputs);
    void processDouble (std::vector<std::vector<double>>& inputs, std::vector<std::vector<double>>& outputs);

    // Lets time pass on the host's GUI thread. On Windows JUCE's client runs its message loop on
    // the thread that loaded it, so asynchronous callbacks arrive only while this dispatches.
    static void idle (std::chrono::milliseconds duration);

    // Idles until the condition holds, or at most for the limit; whether it held.
    static bool idleUntil (const std::function<bool()>& condition, std::chrono::milliseconds limit = patience);

    std::vector<HostCall> calls() const;
    std::vector<HostCall> callsWith (int opcode) const;
    void clearCalls();

    double sampleRate = 44100.0;
    int blockSize = 512;

    // Whether the host answers canDo "sizeWindow" with yes (1) or no (-1). Saying yes, it hands
    // audioMasterSizeWindow (width, height) to onSizeWindow, which resizes the host's window.
    bool canSizeWindow = false;
    std::function<bool (int width, int height)> onSizeWindow;

private:
    static VstIntPtr hostCallback (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt);
    intptr_t answer (int opcode, int index, intptr_t value, void* ptr, float opt);
    intptr_t answerCanDo (const char* what) const;
    intptr_t resizeWindow (int width, int height);

    void* library = nullptr;
    AEffect* aeffect = nullptr;
    bool opened = false;
    mutable std::mutex callLock;
    std::vector<HostCall> recorded;
};

} // namespace kq3test
