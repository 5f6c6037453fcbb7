/*
 * Checks how a time-trial ghost's file name is built from the track's sound path and where that
 * file lies. The name is the part after the last '\', cut at its last '.', plus ".vrn"; when no
 * name is left it is "race" with the two-digit track. The file sits under timetrial\Login_<profile
 * index + 1>.
 */
#include "game/ghost_name.h"

#include <gtest/gtest.h>

#include <string>

TEST(GhostName, FileNameFromTheTrackSoundPath) {
    struct Case {
        const char* soundPath;
        int32_t track;
        const char* expected;
    };
    const Case cases[] = {
        {"sounds\\tracks\\track01.wav", 1, "track01.vrn"},
        {"sounds\\tracks\\a.b.wav", 3, "a.b.vrn"},         // cut at the last '.'
        {"sounds\\tracks\\noext", 4, "noext.vrn"},         // no '.' stays whole
        {"plain.wav", 5, "plain.vrn"},                     // no '\'
        {"", 7, "race07.vrn"},                             // no sound names read
        {"sounds\\tracks\\", 12, "race12.vrn"},
        {nullptr, 24, "race24.vrn"},
    };
    for (const Case& c : cases) {
        char out[64];
        GhostFileName(c.soundPath, c.track, out, sizeof out);
        EXPECT_EQ(std::string(out), c.expected) << (c.soundPath ? c.soundPath : "(null)");
    }
}

TEST(GhostName, PathIsInTheFolderOfTheProfile) {
    char out[64];
    GhostPath(2, "sounds\\tracks\\track05.wav", 5, out, sizeof out);
    EXPECT_EQ(std::string(out), "timetrial\\Login_3\\track05.vrn");
    // Twelve bytes hold the eleven characters "timetrial\L" and the terminator.
    char small[12];
    GhostPath(0, "sounds\\tracks\\track05.wav", 5, small, sizeof small);
    EXPECT_EQ(std::string(small), "timetrial\\L");  // truncated, still terminated
}
