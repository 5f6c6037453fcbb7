/*
 * Implements EffectMixer. Each channel's Voice walks its sample with a 32.32 fixed-point position,
 * advanced each output frame by a step measured in sample frames. Mix adds every unpaused voice
 * into the caller's 32-bit buffer. Templates fix the input channels, output channels and
 * interpolation at compile time, so the inner loop does not branch on them. MixVoice cuts each
 * block into runs that stay inside the sample, so MixRun never checks the end. Until Reset gives a
 * channel count, no channel exists and every per-channel call does nothing.
 */
#include "host/common/audio_mixer.h"

namespace host::audio {
namespace {

// The step is hertz divided by outputRate in 32.32: 22050 Hz against 44100 gives 0x80000000, half
// a sample frame per output frame. A non-negative int32 shifted by 32 always fits in 64 bits. A
// rate of zero or less gives step 0, which holds the voice on one frame.
uint64_t StepFor(int32_t hertz, int32_t outputRate) {
    if (hertz < 0) hertz = 0;
    if (hertz > kMaxFrequency) hertz = kMaxFrequency;
    if (outputRate <= 0) return 0;
    return (static_cast<uint64_t>(hertz) << 32) / static_cast<uint64_t>(outputRate);
}

// Value of one channel of the sample at a 32.32 position, read by nearest frame or with linear
// interpolation towards the next frame (the first one again when the voice loops).
template <int InChannels, bool Interpolate>
inline int32_t Read(const SampleFrames& s, uint64_t position, int32_t c, bool loop) {
    uint32_t index = static_cast<uint32_t>(position >> 32);
    int32_t a = s.pcm[static_cast<size_t>(index) * InChannels + c];
    if constexpr (!Interpolate) {
        return a;
    } else {
        uint32_t next = index + 1;
        // On the last frame a non-looping voice pairs the frame with itself, so the read never
        // goes past pcm.
        if (next >= s.frames) next = loop ? 0 : index;
        int32_t b = s.pcm[static_cast<size_t>(next) * InChannels + c];
        // Only the top 16 bits of the fraction are used, so the product stays small. For example,
        // fraction 0x80000000 gives 0x8000, so a=100 and b=200 yield 150.
        int64_t fraction = static_cast<int64_t>((position >> 16) & 0xFFFF);
        return a + static_cast<int32_t>((static_cast<int64_t>(b - a) * fraction) >> 16);
    }
}

// Adds n output frames of one voice whose position stays below the sample's end throughout.
template <int InChannels, int OutChannels, bool Interpolate>
void MixRun(const Voice& v, uint64_t& position, int32_t* mix, int32_t n) {
    const SampleFrames& s = *v.sample;
    const int32_t gain = v.gain;
    for (int32_t i = 0; i < n; ++i) {
        if constexpr (InChannels == 1) {
            int32_t value = Read<1, Interpolate>(s, position, 0, v.loop) * gain;
            mix[0] += value;
            if constexpr (OutChannels == 2) mix[1] += value;
        } else {
            int32_t left = Read<2, Interpolate>(s, position, 0, v.loop);
            int32_t right = Read<2, Interpolate>(s, position, 1, v.loop);
            if constexpr (OutChannels == 1) {
                // The two sides are averaged before gain is applied; integer division truncates
                // toward zero.
                mix[0] += (left + right) / 2 * gain;
            } else {
                mix[0] += left * gain;
                mix[1] += right * gain;
            }
        }
        mix += OutChannels;
        position += v.step;
    }
}

template <int InChannels, int OutChannels, bool Interpolate>
void MixVoice(Voice& v, int32_t* mix, int32_t frames) {
    // frames fits in 32 bits, so shifting it into the integer part cannot overflow.
    const uint64_t end = static_cast<uint64_t>(v.sample->frames) << 32;
    int32_t done = 0;
    while (done < frames) {
        if (v.position >= end) {
            if (!v.loop) {
                v.sample = nullptr;
                return;
            }
            // A modulo rather than one subtraction also handles a step longer than the whole
            // sample.
            v.position %= end;
        }
        int32_t n = frames - done;
        // With step 0 the end is never reached, so the rest of the block is one run.
        if (v.step > 0) {
            // Ceiling division counts the output frames before the position reaches end. With
            // position 0, end 10 frames and step 3 it gives 4, reading frames 0, 3, 6 and 9.
            uint64_t toEnd = (end - v.position + v.step - 1) / v.step;
            if (toEnd < static_cast<uint64_t>(n)) n = static_cast<int32_t>(toEnd);
        }
        MixRun<InChannels, OutChannels, Interpolate>(v, v.position, mix + static_cast<size_t>(done) * OutChannels, n);
        done += n;
    }
    // Frees the channel as soon as the last run reaches the end, not only at the next Mix.
    if (v.position >= end && !v.loop) v.sample = nullptr;
}

template <int OutChannels, bool Interpolate>
void MixVoiceTo(Voice& v, int32_t* mix, int32_t frames) {
    if (v.sample->channels == 2)
        MixVoice<2, OutChannels, Interpolate>(v, mix, frames);
    else
        MixVoice<1, OutChannels, Interpolate>(v, mix, frames);
}

}  // namespace

void EffectMixer::Reset(int32_t outputRate, int32_t channelCount) {
    // All kMaxChannels voices are cleared, not just the ones below the old count.
    for (Voice& v : voices_) v = Voice{};
    outputRate_ = outputRate;
    if (channelCount < 0) channelCount = 0;
    if (channelCount > kMaxChannels) channelCount = kMaxChannels;
    channelCount_ = channelCount;
}

int32_t EffectMixer::FreeChannel() const {
    for (int32_t c = 0; c < channelCount_; ++c)
        if (!voices_[c].sample) return c;
    return -1;
}

void EffectMixer::Start(int32_t channel, const SampleFrames* sample, bool paused) {
    if (!IsChannel(channel) || !sample) return;
    Voice& v = voices_[channel];
    v.sample = sample;
    v.position = 0;
    v.step = StepFor(sample->rate, outputRate_);
    v.gain = 256;
    v.loop = false;
    v.paused = paused;
}

// This scans every voice slot, beyond channelCount_ too, so no voice keeps pointing at the sample.
void EffectMixer::StopSample(const SampleFrames* sample) {
    for (Voice& v : voices_)
        if (v.sample == sample) v = Voice{};
}

void EffectMixer::SetLoop(int32_t channel, bool loop) {
    if (IsChannel(channel)) voices_[channel].loop = loop;
}

void EffectMixer::SetVolume(int32_t channel, int32_t volume) {
    if (!IsChannel(channel)) return;
    if (volume < 0) volume = 0;
    if (volume > 255) volume = 255;
    // 255 is full volume; 128 halves.
    voices_[channel].gain = volume * 256 / 255;
}

void EffectMixer::SetPaused(int32_t channel, bool paused) {
    if (IsChannel(channel)) voices_[channel].paused = paused;
}

void EffectMixer::SetFrequency(int32_t channel, int32_t hertz) {
    // The step uses the current output rate. A later Start replaces it with the step for the
    // sample's own rate.
    if (IsChannel(channel)) voices_[channel].step = StepFor(hertz, outputRate_);
}

// Mix adds into mix and never clears it, so the caller zeroes the buffer. A voice that ends
// partway through a block leaves the rest of the buffer untouched.
void EffectMixer::Mix(int32_t* mix, int32_t frames, int32_t outChannels, bool interpolate) {
    if (frames <= 0) return;
    for (int32_t c = 0; c < channelCount_; ++c) {
        Voice& v = voices_[c];
        // A paused voice keeps its position and resumes from there.
        if (!v.sample || v.paused) continue;
        if (outChannels == 2) {
            if (interpolate)
                MixVoiceTo<2, true>(v, mix, frames);
            else
                MixVoiceTo<2, false>(v, mix, frames);
        } else {
            if (interpolate)
                MixVoiceTo<1, true>(v, mix, frames);
            else
                MixVoiceTo<1, false>(v, mix, frames);
        }
    }
}

}  // namespace host::audio
