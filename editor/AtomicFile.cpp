// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/AtomicFile.h"

namespace VTA
{

namespace
{
    constexpr int streamBufferSize = 32768;
}

bool replaceFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writer)
{
    // Deleted again by its destructor unless the rename below has moved it.
    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream stream (temporary.getFile(), streamBufferSize);

        if (! stream.openedOk() || ! writer (stream))
            return false;

        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    return temporary.getFile().replaceFileIn (target);
}

} // namespace VTA
