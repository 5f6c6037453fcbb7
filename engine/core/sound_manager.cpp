/*
 * Drives the audio back end for effects and music. UpdateOutput opens the output while either
 * volume is above 0 and closes it when both reach 0. Closing frees the song and every cached
 * sample, because both were loaded through the open back end. Samples are loaded whole through
 * TheFileSystem on first use and kept by name in samples_. The song's name and factor outlive a
 * close in musicName_ and musicFactor_, so that OpenOutput and SetMusicVolume can start it again.
 * Each call that plays or adjusts a channel does nothing while the output is closed.
 */
#include "engine/core/sound_manager.h"

#include "engine/core/ascii_case.h"
#include "engine/core/file_system.h"
#include "host/host.h"

using host::audio::MixerKind;
using host::audio::SongType;

const SoundQuality SoundQualityTable[5] = {
    {MixerKind::Mono, 11025},
    {MixerKind::Mono, 22050},
    {MixerKind::MonoInterpolating, 22050},
    {MixerKind::Stereo, 22050},
    {MixerKind::StereoInterpolating, 44100},
};

namespace {

// Keeps an index into the five rows of SoundQualityTable; for example 7 becomes 4 and -2 becomes
// 0.
int32_t ClampQuality(int32_t quality) {
    if (quality < 0) return 0;
    if (quality > 4) return 4;
    return quality;
}

// The whole file from the file system, or null; the caller frees it with MemoryManager::Free.
uint8_t* LoadWholeFile(const char16_t* name, uint32_t& size) {
    uint8_t* data = nullptr;
    size = 0;
    // No file system, or any nonzero result from LoadFile, gives null with size left at 0.
    if (!TheFileSystem || TheFileSystem->LoadFile(name, &data, &size) != 0) return nullptr;
    return data;
}

// Volumes are 0 to 256; a negative one would keep the output open without a sound.
int32_t ClampVolume(int32_t v) { return v < 0 ? 0 : (v > 256 ? 256 : v); }

}  // namespace

// Multiplies in 64 bits so that large arguments cannot overflow before the division; e.g. 200 and
// 128 give 25600 / 256 = 100, and a negative product gives 0.
int32_t ScaleVolume(int32_t a, int32_t b) {
    int64_t v = static_cast<int64_t>(a) * b / 256;
    if (v < 0) return 0;
    if (v > 256) return 256;
    return static_cast<int32_t>(v);
}

SampleEntry::SampleEntry(const char16_t* name, host::audio::Sample* sample, host::audio::Backend& backend)
    : name(MemoryManager::WcsDup(name)), sample(sample), backend(backend) {}

// The sample, null or not, goes back to FreeSample of the same back end that loaded it.
SampleEntry::~SampleEntry() {
    MemoryManager::Free(name);
    backend.FreeSample(sample);
}

SoundManager::SoundManager() : SoundManager(host::audio::DeviceBackend()) {}

// Only a reference to the back end is kept, so it must outlive the manager.
SoundManager::SoundManager(host::audio::Backend& backend) : backend_(backend) {}

SoundManager::~SoundManager() {
    MemoryManager::Free(musicName_);
    musicName_ = nullptr;
    if (open_) CloseOutput();
    samples_.Clear();
}

// Either audible volume keeps the output open; e.g. music 0 with effects 128 opens it, and only
// both at 0 closes it.
void SoundManager::UpdateOutput() {
    if (!open_ && (effectsVolume_ != 0 || musicVolume_ != 0))
        OpenOutput();
    else if (open_ && effectsVolume_ == 0 && musicVolume_ == 0)
        CloseOutput();
}

void SoundManager::OpenOutput() {
    const SoundQuality& row = SoundQualityTable[ClampQuality(quality_)];
    // A sound device that is busy right after a resume often comes free within a second or two.
    for (int32_t attempt = 1; attempt <= kOpenAttempts; ++attempt) {
        // Every failed attempt but the last waits kOpenRetryMs, so a device that never opens costs
        // 19 waits of 100 ms before the loop gives up.
        if (backend_.Open(row.mixRate, row.mixer, kChannels, kBufferMs)) break;
        if (attempt < kOpenAttempts) host::Sleep(kOpenRetryMs);
    }
    // Open even when every attempt failed: the back end then stays silent.
    open_ = true;
    // open_ is raised before this call because PlayMusic does nothing on a closed output. The song
    // restarts only when music is audible and none is loaded.
    if (!song_ && musicName_ && musicVolume_ != 0) PlayMusic(musicName_, musicFactor_);
}

void SoundManager::CloseOutput() {
    // open_ drops first, and the song and samples are freed before the back end closes under them.
    open_ = false;
    FreeSong();
    samples_.Clear();
    backend_.Close();
}

void SoundManager::FreeSong() {
    if (!song_) return;
    backend_.StopAllSongs();
    backend_.FreeSong(song_);
    song_ = nullptr;
}

// All three values are clamped up front. With the output closed they are only stored, and
// UpdateOutput decides whether to open.
void SoundManager::Init(int32_t quality, int32_t musicVolume, int32_t effectsVolume) {
    quality = ClampQuality(quality);
    musicVolume = ClampVolume(musicVolume);
    effectsVolume = ClampVolume(effectsVolume);
    if (!open_) {
        quality_ = quality;
        musicVolume_ = musicVolume;
        effectsVolume_ = effectsVolume;
        UpdateOutput();
        return;
    }
    // Reopening applies the new table row. musicVolume_ still holds the old level here, so
    // OpenOutput may restart the song at that level before SetMusicVolume corrects it.
    if (quality != quality_) {
        CloseOutput();
        quality_ = quality;
        OpenOutput();
    }
    SetMusicVolume(musicVolume);
    // Stored last so that UpdateOutput sees both new volumes and closes the output if both are now
    // 0.
    effectsVolume_ = effectsVolume;
    UpdateOutput();
}

void SoundManager::SetQuality(int32_t quality) {
    quality = ClampQuality(quality);
    if (quality == quality_) return;
    // An open output is closed and reopened so that the new mixer and rate take effect. A closed
    // one only stores the value for the next OpenOutput.
    if (open_) {
        CloseOutput();
        quality_ = quality;
        OpenOutput();
    } else {
        quality_ = quality;
    }
}

void SoundManager::SetEffectsVolume(int32_t volume) {
    effectsVolume_ = ClampVolume(volume);
    UpdateOutput();
}

void SoundManager::SetMusicVolume(int32_t volume) {
    volume = ClampVolume(volume);
    musicVolume_ = volume;
    // UpdateOutput runs first so that a rise from 0 can open the output, which then restarts the
    // song itself. A fall to 0 frees the song but keeps its name for later.
    UpdateOutput();
    if (volume == 0) {
        FreeSong();
    } else if (open_) {
        if (!song_ && musicName_)
            PlayMusic(musicName_, musicFactor_);
        else if (song_)
            backend_.SetSongVolume(song_, ScaleVolume(volume, musicFactor_));
    }
}

// Rebuilds the device with the same settings. OpenOutput restarts the song, and samples load again
// on their next use.
void SoundManager::Restart() {
    if (!open_) return;
    CloseOutput();
    OpenOutput();
}

void SoundManager::Pause() {
    if (!open_) return;
    // Channels and the song stay in place; only the back end's effects and music are switched off.
    backend_.SetEffectsActive(false);
    backend_.SetMusicActive(false);
}

void SoundManager::Resume() {
    if (!open_) return;
    backend_.SetEffectsActive(true);
    backend_.SetMusicActive(true);
}

// A linear search, with case ignored. On a miss the file's bytes live only for the LoadSample
// call, and a failed file or sample is cached with a null sample.
SampleEntry* SoundManager::GetSample(const char16_t* name) {
    for (int32_t i = 0; i < samples_.Count(); ++i)
        if (EqualIgnoringCase(samples_[i]->name, name)) return samples_[i];
    host::audio::Sample* sample = nullptr;
    uint32_t size = 0;
    if (uint8_t* data = LoadWholeFile(name, size)) {
        sample = backend_.LoadSample(data, size);
        MemoryManager::Free(data);
    }
    SampleEntry* entry = new SampleEntry(name, sample, backend_);
    samples_.Add(entry);
    return entry;
}

void SoundManager::Preload(const char16_t* name) {
    // Loads only into an open output's cache, since CloseOutput empties the cache anyway.
    if (open_) GetSample(name);
}

int32_t SoundManager::Play(const char16_t* name, int32_t volume) { return PlayEx(name, volume, -1, false); }

int32_t SoundManager::PlayEx(const char16_t* name, int32_t volume, int32_t channel, bool loop) {
    if (!open_) return -1;
    // The effects volume scales the requested one first; e.g. effects 128 and volume 256 give 128.
    // A result of 0 plays nothing.
    int32_t v = ScaleVolume(effectsVolume_, volume);
    if (v == 0) return -1;
    SampleEntry* entry = GetSample(name);
    channel = backend_.PlaySound(channel, entry->sample, true);
    if (channel < 0) return -1;
    // Loop and volume are set before SetPaused(false), and the channel returned is the one the
    // back end chose.
    if (loop) backend_.SetLoop(channel, true);
    backend_.SetVolume(channel, v);
    backend_.SetPaused(channel, false);
    return channel;
}

void SoundManager::SetChannelVolume(int32_t channel, int32_t volume) {
    if (open_) backend_.SetVolume(channel, ScaleVolume(effectsVolume_, volume));
}

void SoundManager::SetChannelFrequency(int32_t channel, int32_t hertz) {
    if (open_) backend_.SetFrequency(channel, hertz);
}

void SoundManager::PlayMusic(const char16_t* name, int32_t factor) {
    if (!open_) return;
    if (song_) {
        // Asking again for the loaded song, in any case, leaves it running; any other name
        // replaces it.
        if (musicName_ && EqualIgnoringCase(musicName_, name)) return;
        FreeSong();
    }
    // Copy before releasing: the name given may be the remembered one. The factor is kept with
    // the name, so that a song tried again later plays at the level it was asked for.
    char16_t* copy = MemoryManager::WcsDup(name);
    MemoryManager::Free(musicName_);
    musicName_ = copy;
    musicFactor_ = factor;

    uint32_t size = 0;
    uint8_t* data = LoadWholeFile(musicName_, size);
    // A missing file, or one the back end cannot load, leaves no song but keeps the name and
    // factor, so a later reopen or a rise in volume tries it again.
    if (!data) return;
    song_ = backend_.LoadSong(data, size, true);
    MemoryManager::Free(data);
    if (!song_) return;
    SongType type = backend_.GetSongType(song_);
    // IT songs keep their own volume, and every other type gets the music volume scaled by the
    // factor; e.g. 192 and 128 give 96. MOD and S3M songs are also set to kSlowSongSpeed.
    if (type != SongType::It) backend_.SetSongVolume(song_, ScaleVolume(musicVolume_, factor));
    if (type == SongType::Mod || type == SongType::S3m) backend_.SetSongSpeed(song_, kSlowSongSpeed);
    backend_.PlaySong(song_);
}

void SoundManager::StopMusic() { FreeSong(); }

void SoundManager::SetMusicOrder(int32_t order) {
    // Acts only on a loaded song.
    if (song_) backend_.SetSongOrder(song_, order);
}
