// The file system stand-in of the track fuzzer (track_fuzz_support.cpp).
#pragma once

#include "fuzz/track_input.h"

// The texts the file system answers with from now on; null: no files.
void SetTrackInput(TrackInput* input);
