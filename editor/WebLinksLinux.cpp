// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/WebLinksLinux.h"

#if JUCE_LINUX || JUCE_BSD

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace VTA::WebLinks
{

// JUCE's launch on this platform puts the target into a /bin/sh command line inside double
// quotes (so "$", "`" and "\" in it still mean something to the shell) and runs the target
// itself when its execute bit is set. Here the script is fixed and the address is only ever
// its first argument, which the shell never reads as code, and nothing runs but the opener.
// The script leaves the opener in the background and ends at once, so no child of ours is
// left for anybody to reap; it ends with 127 when neither opener is on the path.
bool openWithDesktop (const juce::String& address)
{
    std::string shell ("/bin/sh"), option ("-c"), name ("sh"), argument (address.toStdString());
    std::string script ("command -v xdg-open >/dev/null 2>&1 || command -v x-www-browser >/dev/null 2>&1 || exit 127\n"
                        "(xdg-open \"$1\" || x-www-browser \"$1\") </dev/null >/dev/null 2>&1 &");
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
    const auto started = posix_spawn (&child, shell.c_str(), nullptr, &attributes, arguments, environ) == 0;
    posix_spawnattr_destroy (&attributes);

    if (! started)
        return false;

    int status = 0;
    pid_t waited = 0;

    while ((waited = waitpid (child, &status, 0)) < 0 && errno == EINTR)
    {}

    // A host that ignores SIGCHLD, or reaps every child itself, leaves no status to read: the
    // script ran, and whether it found an opener is not known, so it is taken that it did.
    if (waited < 0)
        return true;

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

} // namespace VTA::WebLinks

#endif
