// The software mixer of the effect channels: voices that read 16-bit sample frames at their
// own frequency and add them, scaled by their volume, into a 32-bit mixing buffer. It holds no
// lock and allocates nothing; the back end calls it under the device's lock.
#pragma once

#include <cstdint>

#include "host/audio.h"

namespace host::audio {

// Sample frames as the mixer reads them.
struct SampleFrames {
    const int16_t* pcm = nullptr;  // frames * channels values, channels interleaved
    uint32_t frames = 0;           // at least 1
    int32_t channels = 1;          // 1 or 2
    int32_t rate = 0;              // the frequency the sample plays at unless told otherwise
};

struct Voice {
    const SampleFrames* sample = nullptr;  // none: the channel is free
    uint64_t position = 0;                 // frames in 32.32
    uint64_t step = 0;                     // frames per output frame in 32.32
    int32_t gain = 0;                      // 0..256, 256 passes the sample unchanged
    bool loop = false;
    bool paused = false;
};

class EffectMixer {
public:
    // Forgets every voice and sets the output the steps are measured against.
    void Reset(int32_t outputRate, int32_t channelCount);
    bool IsChannel(int32_t channel) const { return channel >= 0 && channel < channelCount_; }
    // The lowest channel without a voice, or -1.
    int32_t FreeChannel() const;

    // Starts the sample on the channel from its first frame: full volume, its own frequency,
    // no loop.
    void Start(int32_t channel, const SampleFrames* sample, bool paused);
    // Stops every voice that plays the sample.
    void StopSample(const SampleFrames* sample);
    void SetLoop(int32_t channel, bool loop);
    void SetVolume(int32_t channel, int32_t volume);  // 0..255
    void SetPaused(int32_t channel, bool paused);
    void SetFrequency(int32_t channel, int32_t hertz);

    // Adds `frames` output frames of every sounding voice into `mix` (outChannels values a frame,
    // each 256 times the sample value at full volume). A voice that runs off the end of a sample
    // without looping ends there.
    void Mix(int32_t* mix, int32_t frames, int32_t outChannels, bool interpolate);

private:
    Voice voices_[kMaxChannels];
    int32_t outputRate_ = 22050;
    int32_t channelCount_ = 0;
};

}  // namespace host::audio
