// Inside the kit: whether the leak checker runs in this build (g++ and clang say it apart), and
// its interface when it does, for memory it cannot find by itself (regions mapped by hand).
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KUV_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KUV_LEAK_CHECKED 1
#endif

#ifdef KUV_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif
