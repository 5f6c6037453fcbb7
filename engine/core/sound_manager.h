// Effects and music of the game: opens the sound output while either volume is above 0, keeps
// the effect samples by file name, plays one looping song whose name it remembers so that it
// starts again when the output reopens or the music volume rises from 0, and silences all sound
// for pause and resume.
#pragma once

#include <cstdint>

#include "engine/core/memory_manager.h"
#include "engine/core/ptr_array.h"
#include "host/audio.h"

struct SoundQuality {
    host::audio::MixerKind mixer;
    int32_t mixRate;
};

// Indexed by the quality setting 0 to 4.
extern const SoundQuality SoundQualityTable[5];

// a * b / 256 truncated toward zero, kept within 0 to 256.
int32_t ScaleVolume(int32_t a, int32_t b);

// One cached effect: a missing or unreadable file is kept too, without sample, so it is not
// looked for again until the cache is emptied.
struct SampleEntry : Managed {
    SampleEntry(const char16_t* name, host::audio::Sample* sample, host::audio::Backend& backend);
    ~SampleEntry();
    SampleEntry(const SampleEntry&) = delete;
    SampleEntry& operator=(const SampleEntry&) = delete;

    char16_t* name;
    host::audio::Sample* sample;
    host::audio::Backend& backend;
};

class SoundManager : public Managed {
public:
    static constexpr int32_t kChannels = 48;
    static constexpr int32_t kBufferMs = 75;
    static constexpr int32_t kOpenAttempts = 20;
    static constexpr uint32_t kOpenRetryMs = 100;
    static constexpr int32_t kSlowSongSpeed = 55706;  // 0.85 in 16.16

    // The host's sound device.
    SoundManager();
    explicit SoundManager(host::audio::Backend& backend);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // First set-up, and any later full re-set.
    void Init(int32_t quality, int32_t musicVolume, int32_t effectsVolume);
    void SetQuality(int32_t quality);
    void SetEffectsVolume(int32_t volume);
    void SetMusicVolume(int32_t volume);
    int32_t GetEffectsVolume() const { return effectsVolume_; }
    int32_t GetMusicVolume() const { return musicVolume_; }
    int32_t GetQuality() const { return quality_; }
    bool IsOpen() const { return open_; }

    // Closes and reopens an open output.
    void Restart();
    // Silence and restore every sound without stopping anything.
    void Pause();
    void Resume();

    void Preload(const char16_t* name);
    // The channel that plays, or -1. Volumes are 0 to 256, scaled by the effects volume.
    int32_t Play(const char16_t* name, int32_t volume);
    // channel -1: any free channel.
    int32_t PlayEx(const char16_t* name, int32_t volume, int32_t channel, bool loop);
    void SetChannelVolume(int32_t channel, int32_t volume);
    void SetChannelFrequency(int32_t channel, int32_t hertz);

    // factor 0 to 256, scaled by the music volume.
    void PlayMusic(const char16_t* name, int32_t factor);
    void StopMusic();
    void SetMusicOrder(int32_t order);

    // The remembered song name, or null.
    const char16_t* MusicName() const { return musicName_; }
    int32_t MusicFactor() const { return musicFactor_; }
    int32_t CachedSampleCount() const { return samples_.Count(); }

private:
    void UpdateOutput();
    void OpenOutput();
    void CloseOutput();
    void FreeSong();
    SampleEntry* GetSample(const char16_t* name);

    host::audio::Backend& backend_;
    host::audio::Song* song_ = nullptr;
    PtrArray<SampleEntry> samples_;
    bool open_ = false;
    int32_t effectsVolume_ = 256;
    int32_t musicVolume_ = 256;
    int32_t quality_ = 0;
    char16_t* musicName_ = nullptr;
    int32_t musicFactor_ = 0;
};
