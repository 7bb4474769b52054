// SPDX-License-Identifier: GPL-3.0-or-later
#include "GoldenTables.h"

namespace GoldenTables
{
#include "GoldenTables.inc"

// Counted after the include because sizeof needs the complete arrays; the header declares them
// unsized.
const int numFilterTaps = static_cast<int> (sizeof (filterTaps) / sizeof (filterTaps[0]));
const int numChannels = static_cast<int> (sizeof (channels) / sizeof (channels[0]));
}
