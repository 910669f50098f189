// The one place that holds k207.exe's version, for the version resource.
#pragma once

#define K207_VERSION_MAJOR 1
#define K207_VERSION_MINOR 0
#define K207_VERSION_PATCH 0
#define K207_VERSION_BUILD 0

#define K207_STRINGIFY2(x) #x
#define K207_STRINGIFY(x) K207_STRINGIFY2(x)
#define K207_VERSION_TEXT                                                                          \
    K207_STRINGIFY(K207_VERSION_MAJOR)                                                             \
    "." K207_STRINGIFY(K207_VERSION_MINOR) "." K207_STRINGIFY(                                     \
        K207_VERSION_PATCH) "." K207_STRINGIFY(K207_VERSION_BUILD)
