/*
 * Builds the ghost file name and its profile path into caller buffers with snprintf, so every
 * result is cut to outSize and zero-terminated; GhostPath calls GhostFileName first.
 */
#include "game/ghost_name.h"

#include <cstdio>
#include <cstring>

void GhostFileName(const char* trackSoundPath, int32_t track, char* out, size_t outSize) {
    if (outSize == 0) return;
    const char* name = trackSoundPath ? trackSoundPath : "";
    if (const char* slash = std::strrchr(name, '\\')) name = slash + 1;
    if (*name == '\0') {
        std::snprintf(out, outSize, "race%02d.vrn", static_cast<int>(track));
        return;
    }
    // Only '\' separates folders; e.g. "snd\arena.wav" gives "arena.vrn", and a name with no dot
    // keeps all of it.
    const char* dot = std::strrchr(name, '.');
    int length = static_cast<int>(dot ? dot - name : std::strlen(name));
    std::snprintf(out, outSize, "%.*s.vrn", length, name);
}

void GhostPath(int32_t profile, const char* trackSoundPath, int32_t track, char* out, size_t outSize) {
    if (outSize == 0) return;
    char name[128];
    GhostFileName(trackSoundPath, track, name, sizeof name);
    std::snprintf(out, outSize, "timetrial\\Login_%d\\%s", static_cast<int>(profile + 1), name);
}
