// One tracker song played through libxmp: loaded from a module image, started at the output's
// rate and rendered into 16-bit frames on the device's thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/audio.h"

namespace host::audio {

// The format a module image announces by its magic bytes.
SongType SongTypeOf(const uint8_t* image, size_t size);

class TrackerSong final : public Song {
public:
    // Null when libxmp cannot load the image.
    static TrackerSong* Load(const uint8_t* image, size_t size, bool loop);
    ~TrackerSong();
    TrackerSong(const TrackerSong&) = delete;
    TrackerSong& operator=(const TrackerSong&) = delete;

    // (Re)starts the player from the first order; false when libxmp refuses the rate.
    bool Start(int32_t rate, bool mono, bool interpolate);
    // Releases the player's buffers; the module stays loaded.
    void End();
    bool Started() const { return started_; }

    // Fills frames * channels values; false once a song without loop has played to its end
    // (the rest of the buffer is silent).
    bool Render(int16_t* out, int32_t frames, int32_t channels);
    void SetOrder(int32_t order);
    void SetSpeed(int32_t speed);

    SongType type = SongType::None;
    int32_t volume = 256;

private:
    TrackerSong() = default;
    void ApplySpeed();

    char* context_ = nullptr;  // xmp_context
    bool loop_ = true;
    bool started_ = false;
    int32_t speed_ = 65536;
};

}  // namespace host::audio
