/*
 * Fills the GameApp's tables from the race text files. Each GameApp Read…File method opens a
 * TableText by file name and hands it to a Read…Table function, which takes values in file order
 * into fixed arrays. The setup, track and sounds readers report whether their table ran out early;
 * the others do not. LoadSetupAndProfiles reads the setup before resetting every profile from it.
 * Track info uses careerYear and careerSeason, so those must be read first.
 */
#include "game/game_tables.h"

#include <cstdio>
#include <initializer_list>

#include "game/game_app.h"
#include "game/table_text.h"

namespace {

// A count from a list: negative is none, more than fit are read but not kept.
int32_t KeptCount(int32_t count, int32_t capacity) { return count < 0 ? 0 : count > capacity ? capacity : count; }

// prefix + name, cut to fit.
void Join(char* out, size_t capacity, const char* prefix, const char* name) {
    // Copies the prefix, then the name, stopping one short of capacity so the terminator fits:
    // capacity 8 with "ab" and "cdefgh" gives "abcdefg".
    size_t n = 0;
    for (const char* s : {prefix, name})
        for (; *s && n + 1 < capacity; ++s) out[n++] = *s;
    out[n] = 0;
}

}  // namespace

bool ReadSetupTable(GameApp& g, TableText& t) {
    // Value 4 of the table is read into dropped and not kept.
    int32_t dropped = 0;
    t.Int(g.soundMode);
    t.Int(g.directStartTrack);
    t.Int(g.unlockAll);
    t.Int(dropped);
    t.Fixed(g.pieceModelParams[0]);
    t.Fixed(g.pieceModelParams[1]);
    t.Int(g.pieceModelParams[2]);
    t.Int(g.pieceModelParams[3]);
    t.Int(g.currentShip);
    t.Int(g.startMoney);
    t.Int(g.careerYear);
    // The result rests on reading the twelfth value; the ship file names are set only when it
    // succeeds.
    if (!t.Int(g.careerSeason)) return false;
    // Ship n gets "shipN.txt", e.g. ship 1 gets ship1.txt.
    for (int32_t n = 0; n < kShipCount; ++n) std::snprintf(g.shipFileNames[n], sizeof g.shipFileNames[n], "ship%d.txt", n + 1);
    return true;
}

void ReadCareerTable(GameApp& g, TableText& t) {
    // All 24 track pairs come before the 6 ship pairs.
    for (TrackCareer& c : g.trackCareer) {
        t.Int(c.entryFee);
        t.Int(c.prize);
    }
    for (ShipCareer& c : g.shipCareer) {
        t.Int(c.rent);
        t.Int(c.other);
    }
}

void ReadShipDataTable(GameApp& g, TableText& t) {
    for (ShipData& s : g.shipData) {
        t.String(s.name);
        t.Fixed(s.topSpeed);
        t.Fixed(s.acceleration);
        t.Fixed(s.turnFactor);
        t.Fixed(s.steeringRate);
        t.Int(s.speedRating);
        t.Int(s.accelerationRating);
        t.Int(s.controlRating);
    }
}

void ReadNamesTable(GameApp& g, TableText& t) {
    for (auto& name : g.pilotNames) t.String(name);
}

void TrackTableName(int32_t track, char (&name)[16]) {
    // Only the tens and units digits are used: 7 gives race07.txt and 24 gives race24.txt.
    std::snprintf(name, sizeof name, "race%c%c.txt", '0' + track / 10 % 10, '0' + track % 10);
}

bool ReadTrackInfoTable(GameApp& g, int32_t track, TableText& t) {
    // track must be 1..24; it indexes the arrays from 0.
    TrackInfo& info = g.trackInfo[track - 1];
    int32_t* seasons = g.trackSeasonValues[track - 1];
    t.String(info.name);
    t.Int(info.values[0]);
    t.Int(info.values[1]);
    for (int32_t s = 0; s < kSeasonCount; ++s) t.Int(seasons[s]);
    // Ended is tested once, after all seven reads, so any short read fails the track.
    if (t.Ended()) return false;
    // Tracks 17 and 18 rest in even years, 19 and 20 in odd ones.
    const int32_t season = CheckedSeason(g.careerSeason);
    // Example: in year 3 (odd), tracks 19 and 20 get 0 for the current season, and that 0 also
    // stays in trackSeasonValues.
    const bool even = g.careerYear % 2 == 0;
    if (((track == 17 || track == 18) && even) || ((track == 19 || track == 20) && !even)) seasons[season] = 0;
    info.seasonValue = seasons[season];
    // Track 7 gives 7 * 65536 / 4 = 114688, which is 1.75 in 16.16.
    info.numberQuarter = track * 65536 / 4;
    return true;
}

bool ReadSoundsTable(GameApp& g, TableText& t) {
    // Paths are emptied first, so entries beyond a short list stay empty.
    for (auto& path : g.musicPaths) path[0] = 0;
    for (auto& path : g.effectPaths) path[0] = 0;
    char skipped[kSoundPathSize];
    int32_t count = 0;
    t.Int(count);
    g.musicCount = KeptCount(count, kMusicPathCount);
    // Every listed entry is read so the rest of the file stays in step; entries past the array go
    // to a scratch buffer. A count of 25 reads 25 and keeps 20.
    for (int32_t i = 0; i < count && !t.Ended(); ++i) t.Path("music\\", i < kMusicPathCount ? g.musicPaths[i] : skipped, kSoundPathSize);
    count = 0;
    t.Int(count);
    g.effectCount = KeptCount(count, kEffectPathCount);
    for (int32_t i = 0; i < count && !t.Ended(); ++i) t.Path("sounds\\", i < kEffectPathCount ? g.effectPaths[i] : skipped, kSoundPathSize);
    // Six ship paths follow, then up to 24 track names. A missing track name stops the loop, and
    // the later tracks keep their earlier names.
    for (auto& path : g.shipSoundPaths) t.Path("sounds\\cars\\", path, kSoundPathSize);
    for (int32_t track = 0; track < kTrackCount; ++track) {
        char name[kSoundPathSize];
        if (!t.String(name)) break;
        Join(g.trackSoundNames[track], kSoundPathSize, "", name);
        Join(g.trackSoundPaths[track], kSoundPathSize, "sounds\\tracks\\", name);
    }
    // True unless the table ended at any point while it was being read.
    return !t.Ended();
}

void GameApp::ReadSetupFile() {
    TableText table("setup.txt");
    ReadSetupTable(*this, table);
}

void GameApp::LoadSetupAndProfiles() {
    ReadSetupFile();
    // Every profile restarts from the setup's year, season and money.
    for (Profile& p : profiles) p.Reset(careerYear, careerSeason, startMoney);
}

void GameApp::ReadCareerFile() {
    TableText table("career.txt");
    ReadCareerTable(*this, table);
}

void GameApp::ReadShipDataFile() {
    TableText table("shipdata.txt");
    ReadShipDataTable(*this, table);
}

void GameApp::ReadNamesFile() {
    TableText table("names.txt");
    ReadNamesTable(*this, table);
}

void GameApp::ReadTrackInfoFiles() {
    for (int32_t track = 1; track <= kTrackCount; ++track) {
        char name[16];
        TrackTableName(track, name);
        TableText table(name);
        // The first track whose table ends early stops the loop; the tracks after it keep their
        // earlier values.
        if (!ReadTrackInfoTable(*this, track, table)) return;
    }
}
