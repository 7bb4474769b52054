# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the MinGW-w64 toolchain files; expects KQ3_MINGW_TRIPLE.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER   ${KQ3_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KQ3_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${KQ3_MINGW_TRIPLE}-windres)

# Windows keeps the stack 16-byte aligned at most, and GCC does not realign it for the
# 32-byte spills of the engine's AVX paths: the assembler writes their aligned moves as
# unaligned ones.
set(CMAKE_C_FLAGS_INIT   "${KQ3_MINGW_ARCH_FLAGS} -Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "${KQ3_MINGW_ARCH_FLAGS} -Wa,-muse-unaligned-vector-move")

# Libraries and headers come from the MinGW sysroot and the static libraries we build into
# the build tree (KQ3_WINDOWS_DEPS); packages may also be native, so that find_package(JUCE)
# and its native juceaide, and Eigen's header-only config, are found.
set(CMAKE_FIND_ROOT_PATH /usr/${KQ3_MINGW_TRIPLE})
if(KQ3_WINDOWS_DEPS)
    list(PREPEND CMAKE_FIND_ROOT_PATH ${KQ3_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# zlib comes as a static archive and as a DLL's import library; the module ships no DLL.
set(ZLIB_LIBRARY /usr/${KQ3_MINGW_TRIPLE}/lib/libz.a CACHE FILEPATH "Static zlib of the MinGW sysroot")

# The module and the test programs carry their runtime: they import system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# What ships is what the tests load: the Release module is stripped when linked.
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")

# Toolchain files are read again for every try_compile; keep the deps prefix there too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KQ3_WINDOWS_DEPS)
