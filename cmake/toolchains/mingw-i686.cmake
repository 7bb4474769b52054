# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 32-bit x86 Windows with Debian's MinGW-w64 (posix threads).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KQ3_MINGW_TRIPLE i686-w64-mingw32)
# SSE2 arithmetic instead of x87: no double rounding through 80-bit registers, so the engine
# computes what the 64-bit builds compute.
set(KQ3_MINGW_ARCH_FLAGS "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
