// SPDX-License-Identifier: GPL-3.0-or-later
/* The VST 2 ABI for JUCE's VST 2 client and our test host: Debian's FST, with the names
   that FST leaves as placeholders given their real values and the structs given their real
   layouts. FST builds its placeholders by token pasting, so a macro per name moves FST's
   enumerator aside; the real definition follows the include, in the same namespace. */
#pragma once

// Wraps FST's header so that the names below end up with the values and layouts defined here. Each
// name is first a macro that renames FST's own declaration, then is undefined after the include,
// and only then declared for real. That order matters: with a macro still active, the real
// declaration would be renamed too and clash with FST's. The checks at the end stop the build if a
// struct's layout shifts. A name added to one of the lists therefore needs its define, its undef
// and its real definition together.
#define effSetBypass                  fstPlaceholder_effSetBypass
#define effGetTailSize                fstPlaceholder_effGetTailSize
#define effKeysRequired               fstPlaceholder_effKeysRequired
#define effGetNumMidiInputChannels    fstPlaceholder_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels   fstPlaceholder_effGetNumMidiOutputChannels
#define audioMasterIOChanged          fstPlaceholder_audioMasterIOChanged
#define audioMasterVendorSpecific     fstPlaceholder_audioMasterVendorSpecific
#define audioMasterUpdateDisplay      fstPlaceholder_audioMasterUpdateDisplay
#define kVstPinIsActive               fstPlaceholder_kVstPinIsActive
#define kVstPinIsStereo               fstPlaceholder_kVstPinIsStereo
#define kVstPinUseSpeaker             fstPlaceholder_kVstPinUseSpeaker
#define kVstSmpte24fps                fstPlaceholder_kVstSmpte24fps
#define kVstSmpte25fps                fstPlaceholder_kVstSmpte25fps
#define kVstSmpte2997fps              fstPlaceholder_kVstSmpte2997fps
#define kVstSmpte30fps                fstPlaceholder_kVstSmpte30fps
#define kVstSmpte2997dfps             fstPlaceholder_kVstSmpte2997dfps
#define kVstSmpte30dfps               fstPlaceholder_kVstSmpte30dfps
#define kVstSmpteFilm16mm             fstPlaceholder_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm             fstPlaceholder_kVstSmpteFilm35mm
#define kVstSmpte239fps               fstPlaceholder_kVstSmpte239fps
#define kVstSmpte249fps               fstPlaceholder_kVstSmpte249fps
#define kVstSmpte599fps               fstPlaceholder_kVstSmpte599fps
#define kVstSmpte60fps                fstPlaceholder_kVstSmpte60fps
// These four are type names rather than enumerators, but the same renaming frees them for the
// structs below.
#define VstSpeakerProperties          fstPlaceholder_VstSpeakerProperties
#define VstSpeakerArrangement         fstPlaceholder_VstSpeakerArrangement
#define VstPinProperties              fstPlaceholder_VstPinProperties
#define VstTimeInfo                   fstPlaceholder_VstTimeInfo

/* FST's notes to its own authors are not warnings about our code. */
#if defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wcpp"
#endif
#include <pluginterfaces/fst/fst.h>
#if defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif

#undef effSetBypass
#undef effGetTailSize
#undef effKeysRequired
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef audioMasterIOChanged
#undef audioMasterVendorSpecific
#undef audioMasterUpdateDisplay
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef VstSpeakerProperties
#undef VstSpeakerArrangement
#undef VstPinProperties
#undef VstTimeInfo

/* Opcodes carry FST's opcode types, as the client initialises typed tables with them. */
#ifdef __cplusplus
 #define KQ3_VST2_OPCODE(type, name, value) constexpr type name = static_cast<type> (value);
#else
 // In C, static gives each source file its own copy, so including the header in several files
 // causes no duplicate symbols. Unlike the constexpr form, such a constant is not an integer
 // constant expression in standard C.
 #define KQ3_VST2_OPCODE(type, name, value) static const type name = (type) (value);
#endif

// The first five are plugin opcodes and the last three host opcodes; the two enum types keep them
// from being mixed up in typed tables.
KQ3_VST2_OPCODE (t_fstPluginOpcode, effSetBypass, 44)
KQ3_VST2_OPCODE (t_fstPluginOpcode, effGetTailSize, 52)
KQ3_VST2_OPCODE (t_fstPluginOpcode, effKeysRequired, 57)
KQ3_VST2_OPCODE (t_fstPluginOpcode, effGetNumMidiInputChannels, 78)
KQ3_VST2_OPCODE (t_fstPluginOpcode, effGetNumMidiOutputChannels, 79)
KQ3_VST2_OPCODE (t_fstHostOpcode, audioMasterIOChanged, 13)
KQ3_VST2_OPCODE (t_fstHostOpcode, audioMasterVendorSpecific, 35)
KQ3_VST2_OPCODE (t_fstHostOpcode, audioMasterUpdateDisplay, 42)

#undef KQ3_VST2_OPCODE

enum
{
    // Single bits, to be combined in VstPinProperties::flags: an active stereo pin has 1 | 2 = 3.
    kVstPinIsActive   = 1 << 0,
    kVstPinIsStereo   = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

// Values for VstTimeInfo::smpteFrameRate. They are not contiguous: 7 is followed by 10, so they
// cannot index a table without a gap.
enum
{
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

// Four floats take 16 bytes, the name 64, the type 4 and the tail 28, which makes 112 with no
// padding.
typedef struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type;
    // Fills the struct from offset 84 up to 112; a field added before it must be taken out of its
    // length.
    char future[28];
} VstSpeakerProperties;

typedef struct VstSpeakerArrangement
{
    VstInt32 type;
    VstInt32 numChannels;
    // A fixed array of 8, so numChannels must not exceed 8 when it is used to walk it.
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

// 64 + 4 + 4 + 8 + 48 = 128 bytes. The labels are fixed buffers, so text with its terminator has
// at most 63 and 7 characters.
typedef struct VstPinProperties
{
    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
} VstPinProperties;

// Eight doubles come first and fill 64 bytes; six 32-bit integers follow and bring it to 88, a
// multiple of 8, so no padding is added.
typedef struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
} VstTimeInfo;

/* JUCE includes this header inside a namespace, so nothing may be included here. */
#ifdef __cplusplus
 #define KQ3_VST2_CHECK(cond) static_assert (cond, #cond)
#else
 #define KQ3_VST2_CHECK(cond) _Static_assert (cond, #cond)
#endif
// The compiler's builtin does the work of offsetof, which would otherwise need a standard header.
#define KQ3_OFFSETOF(type, member) __builtin_offsetof (type, member)

// Sizes alone would miss two swapped fields of equal size, so offsets are checked as well.
KQ3_VST2_CHECK (sizeof (VstSpeakerProperties) == 112);
KQ3_VST2_CHECK (KQ3_OFFSETOF (VstSpeakerProperties, name) == 16);
KQ3_VST2_CHECK (KQ3_OFFSETOF (VstSpeakerProperties, type) == 80);
// The 8 bytes are the two leading integers: 8 + 896 = 904 in all.
KQ3_VST2_CHECK (sizeof (VstSpeakerArrangement) == 8 + 8 * 112);
KQ3_VST2_CHECK (KQ3_OFFSETOF (VstSpeakerArrangement, speakers) == 8);
KQ3_VST2_CHECK (sizeof (VstPinProperties) == 128);
KQ3_VST2_CHECK (KQ3_OFFSETOF (VstPinProperties, flags) == 64);
KQ3_VST2_CHECK (KQ3_OFFSETOF (VstPinProperties, arrangementType) == 68);
KQ3_VST2_CHECK (KQ3_OFFSETOF (VstPinProperties, shortLabel) == 72);
KQ3_VST2_CHECK (sizeof (VstTimeInfo) == 88);
KQ3_VST2_CHECK (KQ3_OFFSETOF (VstTimeInfo, timeSigNumerator) == 64);
KQ3_VST2_CHECK (KQ3_OFFSETOF (VstTimeInfo, smpteOffset) == 72);
KQ3_VST2_CHECK (KQ3_OFFSETOF (VstTimeInfo, smpteFrameRate) == 76);
KQ3_VST2_CHECK (KQ3_OFFSETOF (VstTimeInfo, samplesToNextClock) == 80);
// The last field starts at 84 and ends at 88, the size checked above.
KQ3_VST2_CHECK (KQ3_OFFSETOF (VstTimeInfo, flags) == 84);

#undef KQ3_VST2_CHECK
#undef KQ3_OFFSETOF
