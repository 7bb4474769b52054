// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a module the way a host does and prints what the host sees.
#include "VstTestHost.h"

#include <cstdio>
#include <exception>

using namespace kq3test;

// Takes the module path from the first argument, or the default path without one, starts the
// module at 44100 Hz with blocks of 512, and prints its identity, pins, latency, parameters and
// programs. A standard exception on the way, such as one from loading, goes to stderr and gives
// exit code 1.
int main (int argc, char** argv)
{
    try
    {
        VstTestHost host (argc > 1 ? argv[1] : VstTestHost::defaultModulePath());
        auto* effect = host.effect();
        // Started before anything is read, so the latency printed is that of the module running at
        // this rate and block size.
        host.start (44100.0, 512);

        // Holds four characters, the first in the top byte: 0x41424344 prints as 'ABCD'.
        const auto id = (uint32_t) effect->uniqueID;
        // The temporary path string lives until printf returns, so its c_str() stays valid for the
        // call.
        std::printf ("Module:     %s\n", argc > 1 ? argv[1] : VstTestHost::defaultModulePath().c_str());
        std::printf ("Name:       %s\n", host.dispatchString (op::getEffectName).c_str());
        std::printf ("Vendor:     %s\n", host.dispatchString (op::getVendorString).c_str());
        std::printf ("Product:    %s\n", host.dispatchString (op::getProductString).c_str());
        std::printf ("Version:    0x%lx\n", (unsigned long) host.dispatch (op::getVendorVersion));
        std::printf ("Unique id:  '%c%c%c%c'\n", (char) (id >> 24), (char) (id >> 16), (char) (id >> 8), (char) id);
        std::printf ("Category:   %ld\n", (long) host.dispatch (op::getPlugCategory));
        std::printf ("Inputs:     %d\n", effect->numInputs);

        for (int pin = 0; pin < effect->numInputs; ++pin)
        {
            // Zeroed for each pin, so a label the module doesn't fill in prints as empty instead
            // of repeating the last one.
            VstPinProperties properties {};
            host.dispatch (op::getInputProperties, pin, 0, &properties);
            std::printf ("            %d: %s\n", pin, properties.label);
        }

        std::printf ("Outputs:    %d\n", effect->numOutputs);

        for (int pin = 0; pin < effect->numOutputs; ++pin)
        {
            VstPinProperties properties {};
            host.dispatch (op::getOutputProperties, pin, 0, &properties);
            std::printf ("            %d: %s\n", pin, properties.label);
        }

        std::printf ("Latency:    %d samples\n", effect->initialDelay);
        std::printf ("Parameters: %d\n", effect->numParams);

        for (int index = 0; index < effect->numParams; ++index)
            std::printf ("            %d: %-16s %s %s\n",
                         index,
                         host.dispatchString (op::getParamName, index).c_str(),
                         host.dispatchString (op::getParamDisplay, index).c_str(),
                         host.dispatchString (op::getParamLabel, index).c_str());

        std::printf ("Programs:   %d\n", effect->numPrograms);

        for (int index = 0; index < effect->numPrograms; ++index)
            std::printf ("            %d: %s\n", index, host.dispatchString (op::getProgramNameIndexed, index).c_str());

        return 0;
    }
    catch (const std::exception& failure)
    {
        std::fprintf (stderr, "%s\n", failure.what());
        return 1;
    }
}
