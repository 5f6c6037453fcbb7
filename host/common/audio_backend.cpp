/*
 * Software effect mixer and tracker song player behind Backend, feeding an output device that
 * pulls sound through RenderThunk on its own thread. Main-thread calls change channel and song
 * state under DeviceLock. Open resets the mixer and opens the device; Close closes the device,
 * drops every channel and ends the playing song. Render mixes in chunks of kChunkFrames, adding
 * the effects and then the song scaled by its volume, and writes each value clipped after shifting
 * right by 8.
 */
#include "host/common/audio_backend.h"

#include <cstring>
#include <new>

#include "host/common/audio_wav.h"

namespace host::audio {
namespace {

struct MixSample final : Sample {
    // frames points into pcm, which this object owns and deletes.
    SampleFrames frames;
    int16_t* pcm = nullptr;
    ~MixSample() { delete[] pcm; }
};

MixSample* AsMixSample(Sample* sample) { return static_cast<MixSample*>(sample); }
TrackerSong* AsTrackerSong(Song* song) { return static_cast<TrackerSong*>(song); }

int16_t Clip(int32_t value) {
    if (value > 32767) return 32767;
    if (value < -32768) return -32768;
    return static_cast<int16_t>(value);
}

// Holds the device's lock for a scope.
class DeviceLock {
public:
    explicit DeviceLock(OutputDevice& device) : device_(device) { device_.Lock(); }
    ~DeviceLock() { device_.Unlock(); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    OutputDevice& device_;
};

}  // namespace

// Returns the largest power of two from 256 up to 65536 not above rate * ms / 1000, and at least
// 256. For example, 44100 Hz at 20 ms wants 882 frames and gets 512.
int32_t BufferFrames(int32_t rate, int32_t bufferMs) {
    int64_t wanted = static_cast<int64_t>(rate) * bufferMs / 1000;
    int32_t frames = 256;
    while (frames < (1 << 16) && frames * 2 <= wanted) frames *= 2;
    return frames;
}

bool MixBackend::Open(int32_t mixRate, MixerKind mixer, int32_t channels, int32_t bufferMs) {
    // Closing first lets a second Open reopen the device. A non-positive rate then fails with the
    // back end closed.
    Close();
    if (mixRate <= 0) return false;
    rate_ = mixRate;
    outChannels_ = (mixer == MixerKind::Stereo || mixer == MixerKind::StereoInterpolating) ? 2 : 1;
    interpolate_ = mixer == MixerKind::MonoInterpolating || mixer == MixerKind::StereoInterpolating;
    effectsActive_ = true;
    musicActive_ = true;
    mixer_.Reset(rate_, channels);
    if (!device_.Open(rate_, outChannels_, BufferFrames(rate_, bufferMs), &MixBackend::RenderThunk, this)) {
        // When the device fails, the mixer is reset to zero channels and open_ stays false. Every
        // later call then returns early.
        mixer_.Reset(rate_, 0);
        return false;
    }
    open_ = true;
    return true;
}

void MixBackend::Close() {
    if (!open_) return;
    device_.Close();
    open_ = false;
    mixer_.Reset(rate_, 0);
    if (playing_) {
        // The song is ended but not freed; it stays valid until FreeSong.
        playing_->End();
        playing_ = nullptr;
    }
}

Sample* MixBackend::LoadSample(const uint8_t* image, size_t size) {
    if (!open_) return nullptr;
    WavInfo info;
    if (!ReadWav(image, size, info)) return nullptr;
    MixSample* sample = new (std::nothrow) MixSample;
    if (!sample) return nullptr;
    size_t values = static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels);
    // The allocation is frames * channels 16-bit values. If it fails, the new MixSample is deleted
    // and null is returned.
    sample->pcm = new (std::nothrow) int16_t[values];
    if (!sample->pcm) {
        delete sample;
        return nullptr;
    }
    ConvertWavFrames(info, sample->pcm);
    sample->frames.pcm = sample->pcm;
    sample->frames.frames = info.frames;
    sample->frames.channels = info.channels;
    sample->frames.rate = info.rate;
    return sample;
}

void MixBackend::FreeSample(Sample* sample) {
    if (!sample) return;
    MixSample* s = AsMixSample(sample);
    if (open_) {
        DeviceLock lock(device_);
        // The sample is stopped under the lock, so the mixing thread no longer reads pcm by the
        // time it is deleted.
        mixer_.StopSample(&s->frames);
    }
    delete s;
}

int32_t MixBackend::PlaySound(int32_t channel, Sample* sample, bool paused) {
    if (!open_ || !sample) return -1;
    DeviceLock lock(device_);
    // When no channel is free, the result fails IsChannel and nothing plays.
    if (channel == -1) channel = mixer_.FreeChannel();
    if (!mixer_.IsChannel(channel)) return -1;
    mixer_.Start(channel, &AsMixSample(sample)->frames, paused);
    return channel;
}

void MixBackend::SetLoop(int32_t channel, bool loop) {
    if (!open_) return;
    DeviceLock lock(device_);
    mixer_.SetLoop(channel, loop);
}

void MixBackend::SetVolume(int32_t channel, int32_t volume) {
    if (!open_) return;
    DeviceLock lock(device_);
    mixer_.SetVolume(channel, volume);
}

void MixBackend::SetPaused(int32_t channel, bool paused) {
    if (!open_) return;
    DeviceLock lock(device_);
    mixer_.SetPaused(channel, paused);
}

void MixBackend::SetFrequency(int32_t channel, int32_t hertz) {
    if (!open_) return;
    DeviceLock lock(device_);
    mixer_.SetFrequency(channel, hertz);
}

Song* MixBackend::LoadSong(const uint8_t* image, size_t size, bool loop) {
    if (!open_) return nullptr;
    return TrackerSong::Load(image, size, loop);
}

TrackerSong* MixBackend::DetachSong() {
    // Taking the song out under the lock means Render no longer touches it. The caller can then
    // end or restart it without the lock.
    DeviceLock lock(device_);
    TrackerSong* song = playing_;
    playing_ = nullptr;
    return song;
}

void MixBackend::PlaySong(Song* song) {
    if (!open_ || !song) return;
    TrackerSong* previous = DetachSong();
    // The same song is not ended; Start restarts it from the beginning.
    if (previous && previous != song) previous->End();
    TrackerSong* s = AsTrackerSong(song);
    // Out of the mix, the song can be (re)started without the lock.
    if (!s->Start(rate_, outChannels_ == 1, interpolate_)) return;
    DeviceLock lock(device_);
    playing_ = s;
}

void MixBackend::StopAllSongs() {
    if (!open_) return;
    if (TrackerSong* song = DetachSong()) song->End();
}

void MixBackend::FreeSong(Song* song) {
    if (!song) return;
    if (open_) {
        DeviceLock lock(device_);
        // playing_ is cleared under the lock before the delete, so Render cannot read a deleted
        // song.
        if (playing_ == song) playing_ = nullptr;
    }
    delete AsTrackerSong(song);
}

void MixBackend::SetSongVolume(Song* song, int32_t volume) {
    if (!song) return;
    // The volume is clamped to 0..256, the range Render's shift by 8 treats as up to full scale.
    if (volume < 0) volume = 0;
    if (volume > 256) volume = 256;
    DeviceLock lock(device_);
    AsTrackerSong(song)->volume = volume;
}

void MixBackend::SetSongSpeed(Song* song, int32_t speed) {
    if (!song) return;
    DeviceLock lock(device_);
    AsTrackerSong(song)->SetSpeed(speed);
}

SongType MixBackend::GetSongType(Song* song) { return song ? AsTrackerSong(song)->type : SongType::None; }

void MixBackend::SetSongOrder(Song* song, int32_t order) {
    if (!song) return;
    DeviceLock lock(device_);
    AsTrackerSong(song)->SetOrder(order);
}

void MixBackend::SetEffectsActive(bool active) {
    DeviceLock lock(device_);
    effectsActive_ = active;
}

void MixBackend::SetMusicActive(bool active) {
    DeviceLock lock(device_);
    musicActive_ = active;
}

void MixBackend::RenderThunk(void* user, int16_t* out, int32_t frames) {
    static_cast<MixBackend*>(user)->Render(out, frames);
}

void MixBackend::Render(int16_t* out, int32_t frames) {
    const int32_t channels = outChannels_;
    while (frames > 0) {
        int32_t n = frames < kChunkFrames ? frames : kChunkFrames;
        int32_t values = n * channels;
        // The chunk's accumulator is zeroed first. Effects and song add to it, so an inactive part
        // contributes silence.
        std::memset(mix_, 0, static_cast<size_t>(values) * sizeof(mix_[0]));
        if (effectsActive_) mixer_.Mix(mix_, n, channels, interpolate_);
        if (musicActive_ && playing_) {
            bool more = playing_->Render(songFrames_, n, channels);
            const int32_t volume = playing_->volume;
            // At volume 256 a song value of 1000 adds 256000, which comes back as 1000 after the
            // shift by 8.
            for (int32_t i = 0; i < values; ++i) mix_[i] += songFrames_[i] * volume;
            // A song that reports no more frames is dropped from playing_ without End, and it
            // stays allocated.
            if (!more) playing_ = nullptr;
        }
        for (int32_t i = 0; i < values; ++i) out[i] = Clip(mix_[i] >> 8);
        out += values;
        frames -= n;
    }
}

}  // namespace host::audio
