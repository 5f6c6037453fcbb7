// Test controls of the headless sound output: the back end mixes only when a test asks for
// frames, and opening the device can be made to fail.
#pragma once

#include <cstdint>
#include <vector>

namespace host::headless {

bool AudioOpen();
int32_t AudioRate();
int32_t AudioChannels();  // values per frame: 1 or 2
int32_t AudioBufferFrames();
// Opens tried since the last ResetAudio, failed ones included.
int32_t AudioOpenAttempts();

// The next `count` opens fail; -1 makes every open fail until told otherwise.
void FailAudioOpens(int32_t count);

// Mixes the next frames of the open output (frames * AudioChannels values); empty while closed.
std::vector<int16_t> RenderAudio(int32_t frames);

// Closes the output and clears the counters and failures.
void ResetAudio();

}  // namespace host::headless
