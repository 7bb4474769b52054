// SPDX-License-Identifier: GPL-3.0-or-later
// What a plug-in costs while a host runs it in real time: the module loaded as a host loads it,
// audio blocks paced by the clock with a level that keeps the meters moving, and, with the
// editor open, effEditIdle every 20 ms. CPU time comes from /proc: the host process as a whole,
// its audio thread, everything else in it, and the X server's (its pid on the command line).
//
//     kq3_editor_cost MODULE SECONDS open|closed [XSERVER_PID]
//
// bench/editor-cost.sh runs it for our module and a comparison beside it on one Xvfb.
#include "VstTestHost.h"

#include <X11/Xlib.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace kq3test;

namespace
{

struct Usage
{
    double cpuSeconds = 0.0;
    long switches = 0; // voluntary and involuntary context switches: how often it woke
};

// utime + stime of /proc/<pid>/stat or /proc/<pid>/task/<tid>/stat.
double cpuSecondsOf (const std::string& statPath)
{
    std::ifstream in (statPath);
    std::string text ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind (')');

    if (close == std::string::npos)
        return 0.0;

    std::istringstream fields (text.substr (close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;

    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14)
            utime = std::stoull (field);
        if (i == 15)
            stime = std::stoull (field);
    }

    return (double) (utime + stime) / (double) sysconf (_SC_CLK_TCK);
}

long switchesOf (const std::string& statusPath)
{
    std::ifstream in (statusPath);
    long total = 0;

    for (std::string line; std::getline (in, line);)
        if (line.rfind ("voluntary_ctxt_switches:", 0) == 0 || line.rfind ("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::stol (line.substr (line.find (':') + 1));

    return total;
}

// The process apart from one thread (the audio thread), summed over its threads.
Usage threadsBut (long excluded)
{
    Usage usage;

    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
    {
        if (task.path().filename().string() == std::to_string (excluded))
            continue;

        usage.cpuSeconds += cpuSecondsOf ((task.path() / "stat").string());
        usage.switches += switchesOf ((task.path() / "status").string());
    }

    return usage;
}

class RealTimeAudio
{
public:
    explicit RealTimeAudio (VstTestHost& h) : host (h), thread ([this] { run(); }) {}

    ~RealTimeAudio()
    {
        running = false;
        thread.join();
    }

    std::atomic<long> tid { 0 };

private:
    void run()
    {
        tid = (long) syscall (SYS_gettid);
        const auto blockSize = (size_t) host.blockSize;
        std::vector<std::vector<float>> inputs ((size_t) host.effect()->numInputs, std::vector<float> (blockSize));
        std::vector<std::vector<float>> outputs ((size_t) host.effect()->numOutputs, std::vector<float> (blockSize));
        const auto period = std::chrono::duration<double> ((double) blockSize / host.sampleRate);

        // A 440 Hz tone whose level sweeps between -40 and 0 dBFS every 1.5 s, so that the meters
        // move; worked out beforehand, so that the audio thread's time is the plug-in's.
        std::vector<float> sweep ((size_t) (1.5 * host.sampleRate));

        for (size_t s = 0; s < sweep.size(); ++s)
        {
            const auto t = (double) s / host.sampleRate;
            const auto position = 0.5 + 0.5 * std::sin (2.0 * M_PI * t / 1.5);
            sweep[s] = (float) (std::pow (10.0, (-40.0 + 40.0 * position) / 20.0) * std::sin (2.0 * M_PI * 440.0 * t));
        }

        auto next = std::chrono::steady_clock::now();
        size_t at = 0;

        while (running)
        {
            for (size_t s = 0; s < blockSize; ++s, at = (at + 1) % sweep.size())
                for (auto& channel : inputs)
                    channel[s] = sweep[at];

            host.processFloat (inputs, outputs);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    VstTestHost& host;
    std::atomic<bool> running { true };
    std::thread thread;
};

} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: %s MODULE SECONDS open|closed [XSERVER_PID]\n", argv[0]);
        return 2;
    }

    const std::string module = argv[1];
    const auto seconds = std::atof (argv[2]);
    const bool editorOpen = std::string (argv[3]) == "open";
    const std::string xserver = argc > 4 ? std::string ("/proc/") + argv[4] + "/stat" : std::string();

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "no X display\n");
        return 1;
    }

    // A bare Xvfb has never heard of the window-manager atoms JUCE sets without asking; this
    // connection stays open for the run, so the server keeps them. Hosts also carry on after
    // X errors.
    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE" })
        XInternAtom (display, name, False);

    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    VstTestHost host (module);
    host.start (48000.0, 512);

    Window window = 0;

    if (editorOpen)
    {
        ERect* rect = nullptr;
        host.dispatch (op::editGetRect, 0, 0, &rect);
        const auto width = rect != nullptr ? rect->right - rect->left : 1040;
        const auto height = rect != nullptr ? rect->bottom - rect->top : 148;
        const auto screen = DefaultScreen (display);
        window = XCreateSimpleWindow (display,
                                      RootWindow (display, screen),
                                      0,
                                      0,
                                      (unsigned) width,
                                      (unsigned) height,
                                      0,
                                      BlackPixel (display, screen),
                                      BlackPixel (display, screen));
        XMapWindow (display, window);
        XSync (display, False);
        host.dispatch (op::editOpen, 0, 0, reinterpret_cast<void*> (window));
    }

    RealTimeAudio audio (host);

    const auto step = [&] (std::chrono::steady_clock::time_point until) {
        while (std::chrono::steady_clock::now() < until)
        {
            if (editorOpen)
                host.dispatch (op::editIdle);

            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
            }

            host.clearCalls();
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    };

    // Opening, first paints and resampling are not what is measured.
    step (std::chrono::steady_clock::now() + std::chrono::seconds (2));

    const auto audioStat = "/proc/self/task/" + std::to_string (audio.tid.load()) + "/stat";
    const auto start = std::chrono::steady_clock::now();
    const auto processBefore = cpuSecondsOf ("/proc/self/stat");
    const auto audioBefore = cpuSecondsOf (audioStat);
    const auto restBefore = threadsBut (audio.tid);
    const auto xBefore = xserver.empty() ? 0.0 : cpuSecondsOf (xserver);

    step (start
          + std::chrono::duration_cast<std::chrono::steady_clock::duration> (std::chrono::duration<double> (seconds)));

    const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const auto process = cpuSecondsOf ("/proc/self/stat") - processBefore;
    const auto audioTime = cpuSecondsOf (audioStat) - audioBefore;
    const auto restAfter = threadsBut (audio.tid);
    const auto x = xserver.empty() ? 0.0 : cpuSecondsOf (xserver) - xBefore;

    const auto percent = [elapsed] (double cpu) { return 100.0 * cpu / elapsed; };
    std::printf ("%s\t%s\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.0f\n",
                 std::filesystem::path (module).filename().c_str(),
                 editorOpen ? "open" : "closed",
                 percent (process),
                 percent (audioTime),
                 percent (restAfter.cpuSeconds - restBefore.cpuSeconds),
                 percent (x),
                 percent (process + x),
                 (double) (restAfter.switches - restBefore.switches) / elapsed);
    std::fflush (stdout);

    if (editorOpen)
    {
        host.dispatch (op::editClose);
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    host.stop();
    XCloseDisplay (display);
    return 0;
}
