// SPDX-License-Identifier: GPL-3.0-or-later
#include "VstTestHost.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // MinGW's C++ library defines it already
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace kq3test
{

namespace
{
    using PluginMain = AEffect* (*) (audioMasterCallback);

    // Guards both the map and hostBeingCreated. It must not be held while VSTPluginMain or the
    // dispatcher runs: a callback made from there enters findHost, which takes this same
    // non-recursive mutex.
    std::mutex registryLock;
    std::map<AEffect*, VstTestHost*> hostsByEffect;
    // Set just for the duration of VSTPluginMain, because callbacks made there arrive before the
    // constructor has an AEffect pointer to register.
    VstTestHost* hostBeingCreated = nullptr;

    // An effect that is not registered falls back to the host being created. Outside a
    // construction that is null, and hostCallback then answers by itself.
    VstTestHost* findHost (AEffect* effect)
    {
        std::lock_guard<std::mutex> lock (registryLock);
        auto found = hostsByEffect.find (effect);
        return found != hostsByEffect.end() ? found->second : hostBeingCreated;
    }

    // The module loader of the platform: dlopen on Linux, LoadLibrary on Windows.
#if defined(_WIN32)
    void* openModule (const std::string& path, std::string& error)
    {
        // The length -1 makes the first call count the terminating zero too, so "a.dll" needs 6
        // wide characters. The second call fills exactly that room.
        std::wstring widePath ((size_t) MultiByteToWideChar (CP_UTF8, 0, path.c_str(), -1, nullptr, 0), L'\0');
        MultiByteToWideChar (CP_UTF8, 0, path.c_str(), -1, widePath.data(), (int) widePath.size());

        auto* module = LoadLibraryW (widePath.c_str());

        if (module == nullptr)
            error = path + " (error " + std::to_string (GetLastError()) + ")";

        return reinterpret_cast<void*> (module);
    }

    PluginMain findEntry (void* module)
    {
        // A missing export stays null through both casts, which the constructor checks before it
        // calls the entry.
        return reinterpret_cast<PluginMain> (
            reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (module), "VSTPluginMain")));
    }

    void closeModule (void* module) { FreeLibrary (static_cast<HMODULE> (module)); }
#else
    void* openModule (const std::string& path, std::string& error)
    {
        // RTLD_NOW resolves undefined functions here, so a missing one is reported as a load error
        // and not at its first call. RTLD_LOCAL keeps the module's symbols from resolving those of
        // libraries loaded later.
        auto* module = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (module == nullptr)
            error = dlerror();

        return module;
    }

    PluginMain findEntry (void* module) { return reinterpret_cast<PluginMain> (dlsym (module, "VSTPluginMain")); }

    void closeModule (void* module) { dlclose (module); }
#endif
}

std::string VstTestHost::defaultModulePath()
{
    // A variable that is set but empty still counts as an override, since only a null pointer
    // leads to the built module.
    if (const char* fromEnvironment = std::getenv ("KQ3_MODULE"))
        return fromEnvironment;

    return KQ3_BUILT_MODULE;
}

VstTestHost::VstTestHost (const std::string& modulePath)
{
    std::string error;
    library = openModule (modulePath, error);

    if (library == nullptr)
        throw std::runtime_error ("cannot load module: " + error);

    auto main = findEntry (library);

    if (main == nullptr)
        throw std::runtime_error ("module exports no VSTPluginMain");

    {
        std::lock_guard<std::mutex> lock (registryLock);
        hostBeingCreated = this;
    }

    // Runs with the lock released, as the module calls hostCallback from inside it.
    aeffect = main (&VstTestHost::hostCallback);

    // The fallback is withdrawn before the effect is checked, so a rejected effect leaves no
    // pointer to this object in hostBeingCreated.
    std::lock_guard<std::mutex> lock (registryLock);
    hostBeingCreated = nullptr;

    if (aeffect == nullptr || aeffect->magic != effectMagic)
        throw std::runtime_error ("VSTPluginMain returned no effect");

    hostsByEffect[aeffect] = this;
}

VstTestHost::~VstTestHost()
{
    if (aeffect != nullptr)
    {
        // Mains go off before effClose, and the module is unloaded last because the dispatcher's
        // code lives in it. After an explicit close() the pointer is null and only the unloading
        // remains.
        stop();
        close();
    }

    if (library != nullptr)
        closeModule (library);
}

void VstTestHost::close()
{
    if (aeffect == nullptr)
        return;

    // The effect stays registered during effClose, so callbacks it makes while closing still reach
    // this host and are recorded.
    dispatch (op::close);

    std::lock_guard<std::mutex> lock (registryLock);
    hostsByEffect.erase (aeffect);
    aeffect = nullptr;
}

intptr_t VstTestHost::dispatch (int opcode, int index, intptr_t value, void* ptr, float opt)
{
    // Needs a live effect: after close() the pointer is null, and it is not checked here.
    return aeffect->dispatcher (aeffect, opcode, index, value, ptr, opt);
}

std::string VstTestHost::dispatchString (int opcode, int index)
{
    // Zeroed first, so an opcode that writes nothing yields an empty string. The effect has room
    // for 255 characters and the terminator.
    char text[256] = {};
    dispatch (opcode, index, 0, text);
    return text;
}

void VstTestHost::start (double rate, int size)
{
    // Stored before anything is dispatched, because answer() returns these fields if the module
    // asks for rate or block size during the calls below.
    sampleRate = rate;
    blockSize = size;

    // effOpen is sent once per host; a start after stop() repeats only the rate, the block size
    // and mains on.
    if (! opened)
    {
        dispatch (op::open);
        opened = true;
    }

    // The rate travels in the float argument and the size in the integer one. Mains on comes last,
    // when both are in place.
    dispatch (op::setSampleRate, 0, 0, nullptr, (float) rate);
    dispatch (op::setBlockSize, 0, size);
    dispatch (op::mainsChanged, 0, 1);
}

void VstTestHost::stop()
{
    if (opened)
        dispatch (op::mainsChanged, 0, 0);
}

// The result points into the caller's channels, so the effect reads and writes them directly;
// resizing a channel would invalidate its pointer.
template <typename Sample>
static std::vector<Sample*> pointersTo (std::vector<std::vector<Sample>>& channels)
{
    std::vector<Sample*> pointers;

    for (auto& channel : channels)
        pointers.push_back (channel.data());

    return pointers;
}

// The first output sets the frame count, so there must be at least one output, and the other
// channels, inputs included, need at least as many samples.
void VstTestHost::processFloat (std::vector<std::vector<float>>& inputs, std::vector<std::vector<float>>& outputs)
{
    auto in = pointersTo (inputs);
    auto out = pointersTo (outputs);
    aeffect->processReplacing (aeffect, in.data(), out.data(), (int) outputs.front().size());
}

void VstTestHost::processDouble (std::vector<std::vector<double>>& inputs, std::vector<std::vector<double>>& outputs)
{
    auto in = pointersTo (inputs);
    auto out = pointersTo (outputs);
    aeffect->processDoubleReplacing (aeffect, in.data(), out.data(), (int) outputs.front().size());
}

void VstTestHost::idle (std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;

    // The body runs before the time is tested, so even a duration of zero dispatches waiting
    // messages once.
    do
    {
#if defined(_WIN32)
        MSG message;

        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
#endif

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    } while (std::chrono::steady_clock::now() < end);
}

bool VstTestHost::idleUntil (const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;

    // The condition is tested before the deadline: one that already holds succeeds even with a
    // limit of zero, and one that comes true during the last 10 ms step still counts.
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;

        idle (std::chrono::milliseconds (10));
    }

    return true;
}

std::vector<HostCall> VstTestHost::calls() const
{
    std::lock_guard<std::mutex> lock (callLock);
    // Returns a copy made under the lock, so a caller can walk it while the module adds further
    // calls from another thread.
    return recorded;
}

std::vector<HostCall> VstTestHost::callsWith (int opcode) const
{
    std::vector<HostCall> matching;

    // Works on the copy from calls(); taking callLock here as well would deadlock.
    for (const auto& call : calls())
        if (call.opcode == opcode)
            matching.push_back (call);

    return matching;
}

void VstTestHost::clearCalls()
{
    std::lock_guard<std::mutex> lock (callLock);
    recorded.clear();
}

VstIntPtr VstTestHost::hostCallback (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    if (auto* host = findHost (effect))
        return host->answer (opcode, index, value, ptr, opt);

    return opcode == hostOp::version ? 2400 : 0;
}

intptr_t VstTestHost::answer (int opcode, int index, intptr_t value, void* ptr, float opt)
{
    {
        // The lock ends with this block, so an onSizeWindow handler reached through the switch may
        // use calls() or provoke another callback without deadlock.
        std::lock_guard<std::mutex> lock (callLock);
        recorded.push_back ({ opcode, index, value, opt });
    }

    switch (opcode)
    {
        case hostOp::version: return 2400;
        case hostOp::getSampleRate:
            // Converting NaN or infinity to an integer is undefined, so those give 0; a finite
            // rate is truncated, 44100.5 to 44100.
            return std::isfinite (sampleRate) ? (intptr_t) sampleRate : 0; // hosts pass careless rates too
        case hostOp::getBlockSize: return blockSize;
        case hostOp::getCurrentProcessLevel: return 2; // realtime
        case hostOp::ioChanged: return 1;
        case hostOp::canDo: return answerCanDo (static_cast<const char*> (ptr));
        case hostOp::sizeWindow: return resizeWindow ((int) index, (int) value);
        case hostOp::getVendorString: std::strcpy (static_cast<char*> (ptr), "Vantrel Test"); return 1;
        case hostOp::getProductString: std::strcpy (static_cast<char*> (ptr), "kq3 test host"); return 1;
        case hostOp::getVendorVersion: return 1;
        default: return 0;
    }
}

intptr_t VstTestHost::answerCanDo (const char* what) const
{
    // Only "sizeWindow" gets a definite yes or no; any other question, or a null one, gets 0.
    if (what != nullptr && std::strcmp (what, "sizeWindow") == 0)
        return canSizeWindow ? 1 : -1;

    return 0;
}

intptr_t VstTestHost::resizeWindow (int width, int height)
{
    if (! canSizeWindow)
        return 0;

    // Without a handler the request counts as granted; with one, its result decides.
    return onSizeWindow ? (onSizeWindow (width, height) ? 1 : 0) : 1;
}

} // namespace kq3test
