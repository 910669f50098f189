// The version resource's version of k207.exe and k207-batch.exe, from the build's one version.
#pragma once

#include <k207/Version.h>

#define K207_VERSION_BUILD 0
#define K207_VERSION_TEXT K207_VERSION_STRING ".0"
