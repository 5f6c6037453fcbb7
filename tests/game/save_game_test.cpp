/*
 * Pins the save game to a fixed byte layout and checks how reading and writing it behave.
 * SaveGameBytes fills a kSaveGameSize buffer from a GameApp, and IntAt reads the little-endian
 * 32-bit value at an offset, so the tests compare raw bytes at known places. The file tests write
 * savegame.vrn into the program folder and call WriteSaveGame or ReadSaveGame. They then check the
 * save, the temporary savegame.vrn.tmp, the message boxes and the debug log. Each looped case
 * begins with Renew.
 */
#include "game/save_game.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/paths.h"
#include "game/profile.h"
#include "tests/engine/core/file_test_support.h"
#include "tests/game/game_test_support.h"

namespace {

using game_test::GameFixture;

std::vector<uint8_t> Bytes(const GameApp& g) {
    std::vector<uint8_t> out(kSaveGameSize);
    SaveGameBytes(g, out.data());
    return out;
}

int32_t IntAt(const std::vector<uint8_t>& b, size_t offset) { return save_bytes::GetInt(b.data() + offset); }

class SaveGameTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Every profile starts at year 1 and money 1000. The short-file test expects these values
        // wherever the file ends before a field.
        for (int p = 0; p < kProfileCount; ++p) game->profiles[p].Reset(1, 0, 1000);
    }
    // A game whose every saved field holds a value of its own.
    void FillDistinct(GameApp& g) {
        // Profile p gets year 2000 + p and money 5000 + p, so a field read from the wrong profile
        // block shows up as a wrong number.
        for (int p = 0; p < kProfileCount; ++p) {
            Profile& pr = g.profiles[p];
            pr.Reset(2000 + p, p, 5000 + p);
            std::snprintf(pr.name, sizeof pr.name, "Pilot%d", p);
            pr.name[20] = 'z';  // after the terminator, stored all the same
            pr.extra = 10 + p;
            pr.skill = 20 + p;
            pr.tracksUnlocked[23] = 1;
            pr.shipsUnlocked[6] = 1;
            pr.freeRaceShip = 2, pr.careerShip = 3, pr.freeRaceTrack = 4, pr.careerTrack = 5;
            pr.freeTrackSlot = 6, pr.careerTrackSlot = 7, pr.freeShipSlot = 8, pr.careerShipSlot = 9;
            pr.trackListStart = 12, pr.cockpitView = 1, pr.opponentStrength = 68813;
        }
        g.musicVolume = 101, g.effectsVolume = 102, g.soundQuality = 3, g.textureDither = 104, g.textureOption = 105;
        g.engineFlames = 106, g.smallScreenLayout = 107, g.upDownKeyMode = 108, g.analogKeyMode = 109;
        g.trackListStart = 18, g.inGameMusic = 111, g.playerEngineOnly = 112;
        for (int t = 0; t < kTrackCount; ++t) {
            g.recordTimes[t] = 3000 + t;
            std::snprintf(g.recordHolders[t], 32, "Holder%d", t);
            g.recordHolders[t][31] = '!';
            // Logos cycle 1 to 6, so track 23 gets 6, a value outside the 1 to 5 that a missing
            // file gives.
            g.recordLogos[t] = 1 + t % 6;
        }
    }
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        file_test::WriteProgramFile(name, std::string(bytes.begin(), bytes.end()));
    }
    std::vector<uint8_t> ReadFile(const std::string& name) {
        std::ifstream in(ProgramFile(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

// Each profile takes 218 bytes: a 30-byte name, then ints from offset 30 to 214. Profile p starts
// at 218 x p, so 436 + 30 is profile 2's year, 2002, and 654 + 46 is profile 3's skill, 23. The
// game settings start at 872, the record times at 920, the 32-byte holders at 1016 and the logos
// at 1784.
TEST_F(SaveGameTest, FieldsLieAtTheirOffsets) {
    FillDistinct(*game);
    const std::vector<uint8_t> b = Bytes(*game);
    const struct {
        size_t offset;
        int32_t value;
    } ints[] = {
        {30, 2000},          {34, 0},           {38, 5000},           {42, 10},           {46, 20},
        {50, 1},             {50 + 4 * 4, 0},   {50 + 4 * 23, 1},     {146, 0},           {146 + 4, 1},
        {146 + 24, 1},       {174, 2},          {178, 3},             {182, 4},           {186, 5},
        {190, 6},            {194, 7},          {198, 8},             {202, 9},           {206, 12},
        {210, 1},            {214, 68813},      {436 + 30, 2002},     {436 + 38, 5002},   {654 + 46, 23},
        {654 + 214, 68813},  {872, 101},        {876, 102},           {880, 3},           {884, 104},
        {888, 105},          {892, 106},        {896, 107},           {900, 108},         {904, 109},
        {908, 18},           {912, 111},        {916, 112},           {920, 3000},        {920 + 4 * 23, 3023},
        {1784, 1},           {1784 + 4 * 23, 6},
    };
    for (const auto& f : ints) EXPECT_EQ(IntAt(b, f.offset), f.value) << "offset " << f.offset;
    // Profile 1's name starts at 218, the start of its block.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[218]), 7), std::string("Pilot1\0", 7));
    EXPECT_EQ(b[218 + 20], 'z');  // the name's 30 bytes as they stand
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[1016 + 32 * 5]), 8), std::string("Holder5\0", 8));
    EXPECT_EQ(b[1016 + 32 * 5 + 31], '!');  // the whole 32-byte holder
    EXPECT_EQ(b[34], 0);
    EXPECT_EQ(b[33], 0);  // little-endian 2000 = D0 07 00 00
    EXPECT_EQ(b[30], 0xD0);
    EXPECT_EQ(b[31], 0x07);
}

TEST_F(SaveGameTest, WriteAndReadGiveEverythingBack) {
    FillDistinct(*game);
    game->profiles[3].trackListStart = 13;
    game->selectionsFromProfile = false;  // the profiles are written as they stand
    game->saveNeeded = 1;
    game->WriteSaveGame();
    // A successful write clears saveNeeded, leaves no temporary file and shows no message box.
    EXPECT_EQ(game->saveNeeded, 0);
    EXPECT_EQ(ReadFile("savegame.vrn").size(), kSaveGameSize);
    EXPECT_FALSE(std::ifstream(ProgramFile("savegame.vrn.tmp")).good());
    EXPECT_TRUE(host::headless::Boxes().empty());

    GameApp* other = new GameApp();
    other->currentProfile = 2;
    other->ReadSaveGame();
    // The profile index comes from the file and overrides the 2 set beforehand.
    EXPECT_EQ(other->currentProfile, 0);
    // The 13 written for profile 3 reads back as 12. The source game is set to 12 as well, so the
    // two games can be compared byte for byte.
    EXPECT_EQ(other->profiles[3].trackListStart, 12);
    game->profiles[3].trackListStart = 12;
    EXPECT_EQ(Bytes(*other), Bytes(*game));
    EXPECT_STREQ(other->playerName, "Pilot0");  // profile 0 is loaded
    // This matches the careerTrack of 5 that FillDistinct gave profile 0.
    EXPECT_EQ(other->currentTrack, 5);
    delete other;
}

TEST_F(SaveGameTest, WritingCopiesTheSelectionsIntoTheCurrentProfileOnly) {
    game->currentProfile = 1;
    game->trackListStart = 6, game->freeRaceTrack = 7, game->careerTrack = 8, game->freeRaceShip = 2, game->careerShip = 3;
    game->WriteSaveGame();
    const std::vector<uint8_t> b = ReadFile("savegame.vrn");
    ASSERT_EQ(b.size(), kSaveGameSize);
    // Profile 1's block starts at 218. Relative to it, 206 is trackListStart, 182 freeRaceTrack,
    // 186 careerTrack, 174 freeRaceShip and 178 careerShip.
    const size_t p1 = 218;
    EXPECT_EQ(IntAt(b, p1 + 206), 6);
    EXPECT_EQ(IntAt(b, p1 + 182), 7);
    EXPECT_EQ(IntAt(b, p1 + 186), 8);
    EXPECT_EQ(IntAt(b, p1 + 174), 2);
    EXPECT_EQ(IntAt(b, p1 + 178), 3);
    // Profiles 0, 2 and 3 keep the free-race track of 1 they already held.
    for (size_t p : {0, 2, 3}) EXPECT_EQ(IntAt(b, 218 * p + 182), 1) << p;

    // Selections that no profile gave stay out of the profiles.
    game->selectionsFromProfile = false;
    game->freeRaceTrack = 20;
    game->WriteSaveGame();
    EXPECT_EQ(IntAt(ReadFile("savegame.vrn"), p1 + 182), 7);
    // After LoadProfile(1) the selections count as the profile's again, so 21 replaces the 7.
    game->LoadProfile(1);
    game->freeRaceTrack = 21;
    game->WriteSaveGame();
    EXPECT_EQ(IntAt(ReadFile("savegame.vrn"), p1 + 182), 21);
}

TEST_F(SaveGameTest, AMissingFileGivesTheDefaultsAndKeepsTheProfiles) {
    game->musicVolume = 200;
    game->textureDither = 0, game->engineFlames = 0, game->upDownKeyMode = 0, game->analogKeyMode = 0;
    game->smallScreenLayout = 1, game->textureOption = 1, game->trackListStart = 12;
    game->recordTimes[3] = 99;
    game->recordHolders[3][0] = 'A';
    game->ReadSaveGame();
    EXPECT_EQ(game->musicVolume, 200);  // the sound settings are the sound start-up's
    // The other settings return to their defaults even though the game held other values: dither,
    // flames and both key modes become 1, while layout, texture option and track list start become
    // 0.
    EXPECT_EQ(game->textureDither, 1);
    EXPECT_EQ(game->engineFlames, 1);
    EXPECT_EQ(game->upDownKeyMode, 1);
    EXPECT_EQ(game->analogKeyMode, 1);
    EXPECT_EQ(game->smallScreenLayout, 0);
    EXPECT_EQ(game->textureOption, 0);
    EXPECT_EQ(game->trackListStart, 0);
    for (int t = 0; t < kTrackCount; ++t) {
        EXPECT_EQ(game->recordTimes[t], 0);
        EXPECT_EQ(game->recordHolders[t][0], 0);
        // Without a file, no track has a record and each gets a logo from 1 to 5.
        EXPECT_GE(game->recordLogos[t], 1);
        EXPECT_LE(game->recordLogos[t], 5);
    }
    EXPECT_STREQ(game->profiles[0].name, "<EMPTY");
    // The profiles stay unloaded, so there is no player name.
    EXPECT_STREQ(game->playerName, "");  // no profile loaded
}

TEST_F(SaveGameTest, AShortFileKeepsTheDefaultsPastItsEndAndALongOneCountsItsLayoutOnly) {
    GameApp* source = new GameApp();
    FillDistinct(*source);
    const std::vector<uint8_t> full = Bytes(*source);
    delete source;

    // Cut inside profile 1's money and inside the sound quality.
    for (size_t size : {size_t{218 + 40}, size_t{882}, size_t{0}}) {
        Renew();
        game->musicVolume = game->effectsVolume = 256, game->soundQuality = 2;
        WriteFile("savegame.vrn", std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(size)));
        game->ReadSaveGame();
        // Take a 258-byte file: profile 1's year at 248..251 is whole and reads as 2001, but its
        // money at 256..259 is cut, so the 1000 from SetUp stays. An 882-byte file ends inside
        // soundQuality at 880..883, so the music volume at 872..875 reads as 101 while
        // soundQuality keeps the 2 set before the read. A 0-byte file changes none of these.
        EXPECT_EQ(game->profiles[1].year, size > 218 + 34 ? 2001 : 1) << size;
        EXPECT_EQ(game->profiles[1].money, size >= 260 ? 5001 : 1000) << size;
        EXPECT_EQ(game->musicVolume, size >= 876 ? 101 : 256) << size;
        EXPECT_EQ(game->soundQuality, 2) << size;
        // Every cut ends before dither, the record times and the logos, so these keep the defaults
        // a missing file gives.
        EXPECT_EQ(game->textureDither, 1) << size;
        EXPECT_EQ(game->recordTimes[0], 0) << size;
        EXPECT_GE(game->recordLogos[23], 1) << size;
        EXPECT_LE(game->recordLogos[23], 5) << size;
    }
    Renew();
    std::vector<uint8_t> longer = full;
    // The 500 bytes of 0xEE past kSaveGameSize are not read, so the game gives back exactly the
    // full layout.
    longer.resize(kSaveGameSize + 500, 0xEE);
    WriteFile("savegame.vrn", longer);
    game->ReadSaveGame();
    EXPECT_EQ(Bytes(*game), full);
}

// What stands at the temporary name is taken away, never written through, and the save is a file
// of its own: a link left there or at the save's name does not carry the save to another file.
TEST_F(SaveGameTest, TheSaveIsWrittenAfreshAndNeverThroughALink) {
    const std::string elsewhere = "someone else's file";
    const struct {
        const char* name;
        const char* linkTo;  // nullptr: an empty folder
    } cases[] = {
        {"savegame.vrn.tmp", "elsewhere.dat"},
        {"savegame.vrn.tmp", "nowhere.dat"},
        {"savegame.vrn.tmp", nullptr},
        {"savegame.vrn", "elsewhere.dat"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.name) + " -> " + (c.linkTo ? c.linkTo : "empty folder");
        Renew();
        WriteFile("elsewhere.dat", std::vector<uint8_t>(elsewhere.begin(), elsewhere.end()));
        if (c.linkTo) {
            // A link stands at the case's name, pointing at a file that exists or at one that does
            // not.
            ASSERT_EQ(symlink(ProgramFile(c.linkTo).c_str(), ProgramFile(c.name).c_str()), 0) << what;
        } else {
            // An empty folder takes the temporary name.
            ASSERT_EQ(mkdir(ProgramFile(c.name).c_str(), 0755), 0) << what;
        }
        FillDistinct(*game);
        game->saveNeeded = 1;
        game->WriteSaveGame();
        EXPECT_EQ(game->saveNeeded, 0) << what;
        EXPECT_TRUE(host::headless::Boxes().empty()) << what;
        const std::vector<uint8_t> target = ReadFile("elsewhere.dat");
        // The file a link pointed to keeps its own contents.
        EXPECT_EQ(std::string(target.begin(), target.end()), elsewhere) << what;
        struct stat st{};
        // Writing through the dangling link would have created nowhere.dat.
        EXPECT_NE(lstat(ProgramFile("nowhere.dat").c_str(), &st), 0) << what;
        EXPECT_NE(lstat(ProgramFile("savegame.vrn.tmp").c_str(), &st), 0) << what;
        // lstat does not follow links, so a link left at the save's name would fail the
        // regular-file check.
        ASSERT_EQ(lstat(ProgramFile("savegame.vrn").c_str(), &st), 0) << what;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << what;
        EXPECT_EQ(ReadFile("savegame.vrn"), Bytes(*game)) << what;
    }
}

// A save that fails leaves the old file, the save still needed and no file of its own behind.
TEST_F(SaveGameTest, AFailedWriteKeepsTheOldFileAndTheSaveNeeded) {
    // The save that was there before, which every case but the replace case expects to find
    // unchanged.
    const std::vector<uint8_t> old(kSaveGameSize, 0x11);
    const struct {
        const char* what;
        const char* directory;  // made a folder with a file in it, so that it cannot be written
        rlim_t sizeLimit;       // a disk that fills up midway
    } cases[] = {
        {"temporary file cannot be created", "savegame.vrn.tmp", RLIM_INFINITY},
        {"old file cannot be replaced", nullptr, RLIM_INFINITY},
        {"write fails midway", nullptr, 1000},
    };
    for (const auto& c : cases) {
        Renew();
        // Here a folder takes the save's own name, so the finished temporary file cannot be moved
        // over it.
        if (std::string(c.what) == "old file cannot be replaced") {
            mkdir(ProgramFile("savegame.vrn").c_str(), 0755);
        } else {
            WriteFile("savegame.vrn", old);
        }
        // The file inside keeps the folder from being removed.
        if (c.directory) WriteFile(std::string(c.directory) + "/kept", {});
        game->saveNeeded = 1;
        {
            // The limit lasts for this block only. 1000 bytes is below offsets the save writes,
            // such as the logos at 1784, so the write stops partway.
            file_test::FileSizeLimit limit(c.sizeLimit);
            game->WriteSaveGame();
            game->WriteSaveGame();  // the next menu entry tries again, and is not told again
        }
        // A failure leaves saveNeeded set, so a later write tries again.
        EXPECT_EQ(game->saveNeeded, 1) << c.what;
        const std::u16string path = MakePath(u"savegame.vrn");
        // Two failed writes give a single box.
        ASSERT_EQ(host::headless::Boxes().size(), 1u) << c.what;
        EXPECT_EQ(host::headless::Boxes()[0].text, u"Failed to write file:\n" + path + u"\nthe game cannot be saved.");
        EXPECT_EQ(host::headless::Boxes()[0].flags, host::kBoxIconExclamation);
        const std::string log = host::headless::DebugLog();
        const size_t told = log.find("Cannot write the save game ");
        EXPECT_NE(told, std::string::npos) << c.what;
        // Searching past the first match finds no second one, so the log mentions the failure only
        // once.
        EXPECT_EQ(log.find("Cannot write the save game ", told + 1), std::string::npos) << c.what;
        // In the replace case a folder stands at the save's name, so there is no old file to read.
        if (std::string(c.what) != "old file cannot be replaced") {
            EXPECT_EQ(ReadFile("savegame.vrn"), old) << c.what;
        }
        // A temporary file the save made is taken away again; a folder that held its name is not
        // the save's to remove.
        struct stat st{};
        if (c.directory) {
            EXPECT_EQ(stat(ProgramFile(std::string(c.directory) + "/kept").c_str(), &st), 0) << c.what;
        } else {
            EXPECT_NE(lstat(ProgramFile("savegame.vrn.tmp").c_str(), &st), 0) << c.what;
        }
    }
}

}  // namespace
