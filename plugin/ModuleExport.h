// How the module exports its entry point: the one symbol a host looks up.
#pragma once

#if defined (_WIN32)
 #define KQ3_MODULE_EXPORT __declspec (dllexport)
#else
 #define KQ3_MODULE_EXPORT __attribute__ ((visibility ("default")))
#endif
