// The name of a time-trial ghost file, shared by the race (which reads and writes it) and the
// track page (which shows and deletes it): the track's sound file name without its extension,
// ".vrn", in the folder of the profile.
#pragma once

#include <cstddef>
#include <cstdint>

// The part of the track sound path after its last '\', cut before its last '.', + ".vrn". An
// empty sound path (no sound names read) gives "raceNN.vrn" with the 1-based track number, so
// the ghosts of different tracks never share a file.
void GhostFileName(const char* trackSoundPath, int32_t track, char* out, size_t outSize);

// "timetrial\Login_P\" + the ghost file name, P the 1-based profile.
void GhostPath(int32_t profile, const char* trackSoundPath, int32_t track, char* out, size_t outSize);
