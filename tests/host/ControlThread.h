// A host's other thread: while audio runs elsewhere it automates parameters, switches programs,
// reads parameter texts and saves and restores the state chunk, for as long as it lives.
#pragma once

#include "VstTestHost.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace kq3test
{

// Works through the given hosts in turn on its own thread, from construction until destruction,
// and counts in rounds the finished passes over all of them. The hosts are borrowed pointers and
// must outlive this object. The destructor clears the flag and joins, so a pass already under way
// is finished first.
class ControlThread
{
public:
    explicit ControlThread (std::vector<VstTestHost*> h) : hosts (std::move (h)), thread ([this] { run(); }) {}

    ~ControlThread()
    {
        running = false;
        thread.join();
    }

    std::atomic<int> rounds { 0 };

private:
    void run()
    {
        for (int round = 0; running; ++round)
        {
            for (auto* host : hosts)
            {
                auto* effect = host->effect();

                // Parameter 0 is left alone. Values run from 0.0 to 1.0 in tenths: round 2, index
                // 3 gives (14 + 9) % 11 = 1, so 0.1.
                for (int index = 1; index < effect->numParams; ++index)
                    effect->setParameter (effect, index, (float) ((round * 7 + index * 3) % 11) / 10.0f);

                for (int index = 0; index < effect->numParams; ++index)
                    host->dispatchString (op::getParamDisplay, index);

                host->dispatch (op::setProgram, 0, round % effect->numPrograms);
                host->dispatchString (op::getProgramName);

                void* data = nullptr;
                const auto size = host->dispatch (op::getChunk, 0, 0, &data);

                if (size > 0 && data != nullptr)
                {
                    const std::vector<char> chunk ((const char*) data, (const char*) data + size);
                    host->dispatch (op::setChunk, 0, (intptr_t) chunk.size(), const_cast<char*> (chunk.data()));
                }
            }

            ++rounds;
        }
    }

    std::vector<VstTestHost*> hosts;
    std::atomic<bool> running { true };
    // Declared last because members are initialised in this order: the loop reads hosts and
    // running as soon as it starts.
    std::thread thread;
};

} // namespace kq3test
