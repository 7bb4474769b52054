// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the host's control calls (suspend, resume, a new rate or block size) apart from process
// calls on another thread: closing the gate waits until every process call in flight has
// returned, and a process call that starts while it is closed is turned away. Only the control
// thread waits; the audio thread never does.
#pragma once

#include <atomic>
#include <thread>

class ProcessGate
{
public:
    // Audio thread: false when the gate is closed; otherwise the call is in flight until leave().
    bool enter() noexcept
    {
        inFlight.fetch_add (1);

        if (closers.load() == 0)
            return true;

        inFlight.fetch_sub (1);
        return false;
    }

    void leave() noexcept { inFlight.fetch_sub (1); }

    // Control thread.
    void close() noexcept
    {
        closers.fetch_add (1);

        while (inFlight.load() != 0)
            std::this_thread::yield();
    }

    void open() noexcept { closers.fetch_sub (1); }

private:
    // Both sequentially consistent: either the audio thread sees the gate closing, or the control
    // thread sees the call in flight.
    std::atomic<int> inFlight { 0 }, closers { 0 };
};
