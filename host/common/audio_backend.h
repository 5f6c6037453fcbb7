// The real sound back end: the effect mixer and a libxmp song behind the Backend interface,
// driving an output device that each host supplies (SDL's sound device, or a buffer that the
// headless host renders on request).
#pragma once

#include <cstdint>

#include "host/audio.h"
#include "host/common/audio_mixer.h"
#include "host/common/audio_song.h"

namespace host::audio {

class OutputDevice {
public:
    // Fills `frames` frames of interleaved 16-bit values; called with the device locked.
    using RenderFunction = void (*)(void* user, int16_t* out, int32_t frames);

    // Starts calling render; false when the device cannot be opened.
    virtual bool Open(int32_t rate, int32_t channels, int32_t bufferFrames, RenderFunction render, void* user) = 0;
    // Returns once render is no longer called.
    virtual void Close() = 0;
    // Keeps render from running between the two calls.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

protected:
    ~OutputDevice() = default;
};

// Device buffer length for a request in milliseconds: the largest power of two of frames that
// fits, at least 256.
int32_t BufferFrames(int32_t rate, int32_t bufferMs);

class MixBackend final : public Backend {
public:
    explicit MixBackend(OutputDevice& device) : device_(device) {}
    ~MixBackend() override { Close(); }
    MixBackend(const MixBackend&) = delete;
    MixBackend& operator=(const MixBackend&) = delete;

    bool Open(int32_t mixRate, MixerKind mixer, int32_t channels, int32_t bufferMs) override;
    void Close() override;
    Sample* LoadSample(const uint8_t* image, size_t size) override;
    void FreeSample(Sample* sample) override;
    int32_t PlaySound(int32_t channel, Sample* sample, bool paused) override;
    void SetLoop(int32_t channel, bool loop) override;
    void SetVolume(int32_t channel, int32_t volume) override;
    void SetPaused(int32_t channel, bool paused) override;
    void SetFrequency(int32_t channel, int32_t hertz) override;
    Song* LoadSong(const uint8_t* image, size_t size, bool loop) override;
    void PlaySong(Song* song) override;
    void StopAllSongs() override;
    void FreeSong(Song* song) override;
    void SetSongVolume(Song* song, int32_t volume) override;
    void SetSongSpeed(Song* song, int32_t speed) override;
    SongType GetSongType(Song* song) override;
    void SetSongOrder(Song* song, int32_t order) override;
    void SetEffectsActive(bool active) override;
    void SetMusicActive(bool active) override;

    // Mixes the next frames; the device calls it with its lock held.
    void Render(int16_t* out, int32_t frames);

private:
    static constexpr int32_t kChunkFrames = 1024;
    static void RenderThunk(void* user, int16_t* out, int32_t frames);
    // Takes the playing song out of the mix; the caller ends it outside the lock.
    TrackerSong* DetachSong();

    OutputDevice& device_;
    EffectMixer mixer_;
    TrackerSong* playing_ = nullptr;
    bool open_ = false;
    bool interpolate_ = false;
    bool effectsActive_ = true;
    bool musicActive_ = true;
    int32_t rate_ = 0;
    int32_t outChannels_ = 1;
    int32_t mix_[kChunkFrames * 2] = {};
    int16_t songFrames_[kChunkFrames * 2] = {};
};

}  // namespace host::audio
