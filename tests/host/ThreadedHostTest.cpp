// Several instances, each processed on a thread of its own, while another thread automates,
// switches programs, reads texts and saves and restores chunks: run under ThreadSanitizer, this
// must report no race.
#include "ControlThread.h"
#include "EditorHostSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace kq3test;

TEST (ThreadedHost, InstancesProcessWhileAnotherThreadControlsThem)
{
    constexpr int numInstances = 4;
    std::vector<std::unique_ptr<VstTestHost>> hosts;
    std::vector<VstTestHost*> controlled;

    for (int i = 0; i < numInstances; ++i)
    {
        hosts.push_back (std::make_unique<VstTestHost> (VstTestHost::defaultModulePath()));
        hosts.back()->start (44100.0, 128);
        controlled.push_back (hosts.back().get());
    }

    {
        std::vector<std::unique_ptr<AudioThread>> audio;

        for (auto& host : hosts)
            audio.push_back (std::make_unique<AudioThread> (*host));

        ControlThread control (controlled);

        while (control.rounds < 20)
            VstTestHost::idle (std::chrono::milliseconds (10));

        for (auto& thread : audio)
            EXPECT_GT (thread->blocks.load(), 0);
    }
}
