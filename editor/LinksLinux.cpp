// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/LinksLinux.h"

#if JUCE_LINUX || JUCE_BSD

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace VTA::Links
{

// JUCE's launch on this platform puts the target into a /bin/sh command line inside double
// quotes (so "$", "`" and "\" in it still mean something to the shell) and runs the target
// itself when its execute bit is set. Here the script is fixed and the target is only ever
// its first argument, which the shell never reads as code, and nothing runs but the opener.
// The script leaves the opener in the background and ends at once, so no child of ours is
// left for anybody to reap.
void openWithDesktop (const juce::String& target)
{
    std::string shell ("/bin/sh"), option ("-c"), name ("sh"), argument (target.toStdString());
    std::string script ("(xdg-open \"$1\" || x-www-browser \"$1\") </dev/null >/dev/null 2>&1 &");
    char* arguments[] = { shell.data(), option.data(), script.data(), name.data(), argument.data(), nullptr };

    // The host's blocked and ignored signals are its own business, not the browser's.
    sigset_t noSignals, hostSignals;
    sigemptyset (&noSignals);
    sigemptyset (&hostSignals);

    for (auto signal : { SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD })
        sigaddset (&hostSignals, signal);

    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setsigmask (&attributes, &noSignals);
    posix_spawnattr_setsigdefault (&attributes, &hostSignals);

    auto flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID; // the browser must not go when the host's terminal does
#endif
    posix_spawnattr_setflags (&attributes, static_cast<short> (flags));

    pid_t child = 0;

    if (posix_spawn (&child, shell.c_str(), nullptr, &attributes, arguments, environ) == 0)
        while (waitpid (child, nullptr, 0) < 0 && errno == EINTR)
        {}

    posix_spawnattr_destroy (&attributes);
}

} // namespace VTA::Links

#endif
