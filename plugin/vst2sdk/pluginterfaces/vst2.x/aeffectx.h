// SPDX-License-Identifier: GPL-3.0-or-later
/* FST declares the whole ABI in one header; see aeffect.h for our corrections. */
#pragma once
#include "aeffect.h"
