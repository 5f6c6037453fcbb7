// What the player hears of a race: the engines of the field by speed, distance and heading, the
// countdown and start sounds with the race's music, pause and resume, the announcer's lines at
// their moments and the finish sequence. The sound manager plays on a recording output that
// keeps each channel's sample, volume, frequency and loop, and a log of what started when.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/fixed_math.h"
#include "engine/core/sound_manager.h"
#include "engine/render3d/camera.h"
#include "game/track.h"
#include "host/audio.h"
#include "tests/game/race_test_support.h"

namespace {

using race_test::RaceFixture;

// A sound output that plays nothing: each channel keeps what was last set on it, and every
// sample, song and song jump started goes into a log with the race clock of the moment.
class RecordingOutput final : public host::audio::Backend {
public:
    struct Named : host::audio::Sample, host::audio::Song {
        std::string name;
    };
    struct Channel {
        std::string sample;
        int32_t volume = -1;
        int32_t frequency = 0;
        bool loop = false;
    };
    struct Event {
        int32_t clock;
        std::string what;  // a sample's file, "song <file>", "order <n>" or "stop music"
        int32_t channel;
        int32_t volume;
    };
    Channel channels[host::audio::kMaxChannels];
    std::vector<Event> log;
    int32_t songVolume = -1;

    bool Open(int32_t, host::audio::MixerKind, int32_t, int32_t) override { return true; }
    void Close() override {}
    host::audio::Sample* LoadSample(const uint8_t* image, size_t size) override { return Make(image, size); }
    void FreeSample(host::audio::Sample* s) override { delete static_cast<Named*>(s); }
    int32_t PlaySound(int32_t channel, host::audio::Sample* s, bool) override {
        if (!s) return -1;
        // Free effects take turns on the low channels, as if each had ended before.
        if (channel < 0) channel = nextFree_++ % 30;
        channels[channel] = Channel{static_cast<Named*>(s)->name, -1, 0, false};
        log.push_back({Clock(), channels[channel].sample, channel, -1});
        return channel;
    }
    void SetLoop(int32_t channel, bool loop) override { channels[channel].loop = loop; }
    void SetVolume(int32_t channel, int32_t volume) override {
        channels[channel].volume = volume;
        // The volume a sample starts with.
        if (!log.empty() && log.back().channel == channel && log.back().volume < 0) log.back().volume = volume;
    }
    void SetPaused(int32_t, bool) override {}
    void SetFrequency(int32_t channel, int32_t hertz) override { channels[channel].frequency = hertz; }
    host::audio::Song* LoadSong(const uint8_t* image, size_t size, bool) override { return Make(image, size); }
    void PlaySong(host::audio::Song* s) override { log.push_back({Clock(), "song " + static_cast<Named*>(s)->name, -1, -1}); }
    void StopAllSongs() override { log.push_back({Clock(), "stop music", -1, -1}); }
    void FreeSong(host::audio::Song* s) override { delete static_cast<Named*>(s); }
    void SetSongVolume(host::audio::Song*, int32_t volume) override { songVolume = volume; }
    void SetSongSpeed(host::audio::Song*, int32_t) override {}
    host::audio::SongType GetSongType(host::audio::Song*) override { return host::audio::SongType::Xm; }
    void SetSongOrder(host::audio::Song*, int32_t order) override {
        log.push_back({Clock(), "order " + std::to_string(order), -1, -1});
    }
    void SetEffectsActive(bool) override {}
    void SetMusicActive(bool) override {}

    // What was logged at a race clock, in order.
    std::vector<Event> At(int32_t clock) const {
        std::vector<Event> out;
        for (const Event& e : log)
            if (e.clock == clock) out.push_back(e);
        return out;
    }

private:
    static int32_t Clock() { return TheGame ? TheGame->raceClock : -1; }
    static Named* Make(const uint8_t* image, size_t size) {
        Named* n = new Named;
        n->name.assign(reinterpret_cast<const char*>(image), size);
        return n;
    }
    int32_t nextFree_ = 0;
};

// The effect files by id; ids 39, 40 and 49 play nothing.
const char* const kEffectFiles[57] = {
    "menumov.wav", "menumov2.wav", "menubutton.wav", "menuclick.wav", "ready1.wav", "ready2.wav", "ready3.wav",
    "racestart.wav", "racestart2.wav", "racestart3.wav", "racelap.wav", "racecheck.wav", "racecheck2.wav",
    "racecheck3.wav", "raceend.wav", "raceend2.wav", "racewin.wav", "racewin2.wav", "racewin3.wav", "racelose.wav",
    "racelose2.wav", "racepersonalrecord.wav", "_engine_tame.wav", "_engine_octane.wav", "_engine_rockin.wav",
    "_engine_light.wav", "_engine_jonesin.wav", "_engine_whiney.wav", "_crash.wav", "_speedup.wav", "_speedup2.wav",
    "_slow.wav", "_pickup.wav", "boost.wav", "_engine_millenium.wav", "_checkbeep.wav", "_dirbeep.wav", "amazing.wav",
    "beautiful.wav", "", "", "exceptional.wav", "killing.wav", "tooeasy.wav", "lead1.wav", "lead2.wav", "close.wav",
    "closerace.wav", "goodstart.wav", "", "laststretch2.wav", "nextlap.wav", "nextlap2.wav", "final.wav",
    "winrace.wav", "loserace.wav", "loserace.wav"};

// The part of a '/' path after its last '/'.
std::string FilePart(const std::string& path) {
    size_t start = 0;
    for (size_t k = 0; k < path.size(); ++k)
        if (path[k] == '/') start = k + 1;
    return path.substr(start);
}

class RaceSoundTest : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        for (const char* f : kEffectFiles)
            if (f[0]) file_test::WriteProgramFile(std::string("sounds/") + f, f);
        file_test::WriteProgramFile("sounds/welcome2.wav", "welcome2.wav");
        GameApp& g = *TheGame;
        for (int32_t m = 0; m < g.musicCount; ++m) {
            const std::string path = race_test::Slashed(g.musicPaths[m]);
            file_test::WriteProgramFile(path, FilePart(path));
        }
        g.soundMode = 2;
        g.musicVolume = g.effectsVolume = 256;
        g.inGameMusic = 1;
        g.soundManager = new SoundManager(output);
        g.soundManager->Init(2, 256, 256);
    }
    void TearDown() override {
        delete TheGame->soundManager;
        TheGame->soundManager = nullptr;
        RaceFixture::TearDown();
    }
    // The file part of a song of the list.
    std::string Song(int32_t index) const {
        return "song " + FilePart(race_test::Slashed(TheGame->musicPaths[index]));
    }
    static bool OneOf(const std::string& what, std::initializer_list<const char*> files) {
        for (const char* f : files)
            if (what == f) return true;
        return false;
    }

    RecordingOutput output;
};

TEST_F(RaceSoundTest, EngineVolumeAndPitchFollowSpeedDistanceAndHeading) {
    EnterRace();
    StartTheRace();
    ASSERT_NE(race->camera, nullptr);
    const int32_t top = 10 * kFixedOne;
    struct Case {
        const char* name;
        int32_t ship;         // index in the field
        int32_t currentShip;  // the player's ship number
        int32_t speed, bonus; // in tenths of the top speed
        int32_t z;            // distance ahead of the camera, in tenths of a unit
        int32_t heading;      // the ship's forward along z: 1 or -1 (the player's is 1)
        bool finished;
        int32_t axisOffset;   // 16.16
        int32_t volume, frequency, fieldVolume, fieldFrequency;  // -1: the field channel is not the ship's
    } cases[] = {
        {"at top speed two units away", 0, 1, 10, 0, 20, 1, false, 0, 70, 39000, 30, 21500},
        {"one unit away is loud, held at 100", 0, 1, 10, 0, 10, 1, false, 0, 100, 39000, 30, 21500},
        {"the sixth ship holds every engine at 90", 0, 6, 10, 0, 10, 1, false, 0, 90, 39000, 30, 21500},
        {"far away is held at 20", 0, 1, 10, 0, 100, 1, false, 0, 20, 39000, 30, 21500},
        {"a finished ship idles at 20", 0, 1, 10, 0, 20, 1, true, 0, 20, 39000, 30, 21500},
        {"standing still", 0, 1, 0, 0, 20, 1, false, 0, 40, 4000, 0, 4000},
        {"boosting", 0, 1, 10, 10, 40, 1, false, 0, 50, 74000, 30, 39000},
        {"at the camera no distance counts", 0, 1, 10, 0, 0, 1, false, 0, 70, 39000, 30, 21500},
        {"the field grows with the offset from the axis", 0, 1, 10, 0, 20, 1, false, kFixedOne, 70, 39000, 180, 21500},
        {"and is held at 180", 0, 1, 20, 0, 20, 1, false, kFixedOne, 100, 74000, 180, 39000},
        {"half speed half off the axis", 0, 1, 5, 0, 20, 1, false, kFixedOne / 2, 55, 21500, 52, 12750},
        {"an opponent coming toward the camera sounds higher", 1, 1, 10, 0, 20, -1, false, 0, 70, 45000, -1, -1},
        {"and going away from it lower", 1, 1, 10, 0, -20, -1, false, 0, 70, 33000, -1, -1},
        {"never below 4000", 2, 1, 0, 0, -20, -1, false, 0, 40, 4000, -1, -1},
        {"an opponent beside the sixth ship", 3, 6, 10, 0, 10, 1, false, 0, 90, 39000, -1, -1},
    };
    const int32_t field = 40 + race->shipCount;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheGame->currentShip = c.currentShip;
        Ship& player = *race->ships[0];
        player.forward = Vec3{0, 0, kFixedOne};
        Ship& s = *race->ships[c.ship];
        race->camera->position = Vec3Wide{0, 0, 0};
        s.position = Vec3{0, 0, c.z * kFixedOne / 10};
        s.forward = Vec3{0, 0, c.heading * kFixedOne};
        s.baseTopSpeed = top;
        s.speed = c.speed * top / 10;
        s.boostSpeedBonus = c.bonus * top / 10;
        s.axisOffset = c.axisOffset;
        s.lap = c.finished ? s.laps + 1 : 1;
        output.channels[field] = RecordingOutput::Channel{};
        race->UpdateEngineSound(c.ship);
        EXPECT_EQ(output.channels[40 + c.ship].volume, c.volume);
        EXPECT_EQ(output.channels[40 + c.ship].frequency, c.frequency);
        EXPECT_EQ(race->engineVolumes[c.ship], c.volume);
        EXPECT_EQ(output.channels[field].volume, c.fieldVolume);
        if (c.fieldFrequency >= 0) { EXPECT_EQ(output.channels[field].frequency, c.fieldFrequency); }
        s.lap = 1;
    }

    // With the player's engine alone the others are left as they are.
    TheGame->playerEngineOnly = 1;
    output.channels[42].volume = 77;
    race->UpdateEngineSound(2);
    EXPECT_EQ(output.channels[42].volume, 77);
}

// Grid, countdown and start, by track: the engines, the sounds, the race's song.
TEST_F(RaceSoundTest, TheGridTheCountdownAndTheStartSoundAsTheTrackGives) {
    struct Case {
        int32_t track, mode, inGameMusic;
        int32_t song;   // -1: none
        bool jump;      // the song starts at order 16
    } cases[] = {
        {1, kRaceFree, 1, 1, false}, {2, kRaceFree, 1, 2, false},      {3, kRaceCareer, 1, 3, true},
        {8, kRaceFree, 1, 4, false}, {24, kRaceCareer, 1, 6, false},   {5, kRaceTimeTrial, 1, 1, false},
        {1, kRaceFree, 0, -1, false},   {24, kRaceFree, 1, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " mode " << c.mode << " music " << c.inGameMusic);
        GameApp& g = *TheGame;
        g.currentTrack = c.track;
        g.raceMode = c.mode;
        g.inGameMusic = c.inGameMusic;
        g.currentShip = 4;
        output.log.clear();
        for (auto& ch : output.channels) ch = RecordingOutput::Channel{};
        EnterRace();
        ASSERT_TRUE(Racing());

        // On the grid every engine idles looping on its channel (the player's alone in a time
        // trial), the field's noise above them.
        const int32_t n = race->shipCount;
        const int32_t engines = c.mode == kRaceTimeTrial ? 1 : n;
        for (int32_t i = 0; i < engines; ++i) {
            const RecordingOutput::Channel& ch = output.channels[40 + i];
            EXPECT_EQ(ch.sample, kEffectFiles[race->ships[i]->shipNumber + 21]) << i;
            EXPECT_TRUE(ch.loop);
            EXPECT_EQ(ch.volume, 50);
            EXPECT_EQ(ch.frequency, 4000);
        }
        if (c.mode == kRaceTimeTrial) {
            EXPECT_EQ(output.channels[41].sample, "");
            EXPECT_EQ(output.channels[40 + n].sample, "");
        } else {
            EXPECT_EQ(output.channels[40 + n].sample, "_engine_millenium.wav");
            EXPECT_TRUE(output.channels[40 + n].loop);
            EXPECT_EQ(output.channels[40 + n].volume, 100);
        }

        Updates(1);
        KeyUp(4);
        const int32_t start = TheGame->raceClock;
        std::vector<RecordingOutput::Event> e = output.At(start);
        std::vector<std::string> what;
        for (const auto& x : e) what.push_back(x.what);
        std::vector<std::string> expected;
        if (c.song >= 0) {
            expected.push_back(Song(c.song));
            if (c.jump) expected.push_back("order 16");
        }
        ASSERT_EQ(what.size(), expected.size() + 2);
        for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(what[k], expected[k]);
        EXPECT_TRUE(OneOf(what[expected.size()], {"ready1.wav", "ready2.wav", "ready3.wav"})) << what[expected.size()];
        EXPECT_EQ(e[expected.size()].volume, 255);
        EXPECT_EQ(what.back(), "_speedup2.wav");
        EXPECT_EQ(e.back().volume, 256);
        if (c.song >= 0) { EXPECT_EQ(output.songVolume, ScaleVolume(256, 255)); }

        // The cup's welcome, before the countdown's second beep.
        Updates(31);
        bool welcome = false;
        for (const auto& x : output.At(6)) welcome |= x.what == "welcome2.wav" && x.volume == 256;
        EXPECT_EQ(welcome, c.track == 24 && c.mode == kRaceCareer);
        // Half way the second beep, at the end the start.
        EXPECT_TRUE(output.At(start + 31).empty());
        Updates(1);
        e = output.At(start + 32);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].what, "_speedup2.wav");
        EXPECT_EQ(e[0].volume, 256);
        const size_t before = output.log.size();
        Updates(32);
        ASSERT_EQ(race->raceStarted, 1);
        std::vector<RecordingOutput::Event> go(output.log.begin() + static_cast<std::ptrdiff_t>(before), output.log.end());
        ASSERT_GE(go.size(), 2u);
        EXPECT_TRUE(OneOf(go[0].what, {"racestart.wav", "racestart2.wav", "racestart3.wav"})) << go[0].what;
        EXPECT_EQ(go[0].volume, 255);
        EXPECT_EQ(go[1].what, "_speedup.wav");
        EXPECT_EQ(go[1].volume, 255);
        TheGame->ChangeScreen("Menu", 0);
    }
}

// The ship page's fade leaves the music volume at 0. With the effects at 0 as well the output
// closes there, the countdown asks for the track's song while it is closed (so it is not
// remembered), and the music volume that opens the output again starts the song remembered from
// the menu: the race plays the title song.
TEST_F(RaceSoundTest, WithTheEffectsAt0TheRaceStartsTheSongRememberedFromTheMenu) {
    struct Case {
        int32_t effects;
        int32_t song;
    } cases[] = {{256, 1}, {64, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effects " << c.effects);
        GameApp& g = *TheGame;
        SoundManager& sound = *g.soundManager;
        g.effectsVolume = c.effects;
        sound.SetEffectsVolume(c.effects);
        // The menu's song, then the end of the ship page's fade.
        sound.SetMusicVolume(g.musicVolume);
        g.PlayMusic(0, 255);
        sound.SetMusicVolume(0);
        g.currentTrack = 1;
        output.log.clear();
        EnterRace();
        ASSERT_TRUE(Racing());
        Updates(1);
        KeyUp(4);
        std::vector<std::string> songs;
        for (const auto& e : output.At(TheGame->raceClock))
            if (e.what.rfind("song ", 0) == 0) songs.push_back(e.what);
        EXPECT_EQ(songs, std::vector<std::string>{Song(c.song)});
        EXPECT_EQ(sound.GetMusicVolume(), 256);
        TheGame->ChangeScreen("Menu", 0);
    }
}

TEST_F(RaceSoundTest, PauseSilencesTheFieldAndResumeStartsEveryEngineAgain) {
    for (int32_t mode : {kRaceFree, kRaceTimeTrial}) {
        SCOPED_TRACE(mode);
        TheGame->raceMode = mode;
        EnterRace();
        StartTheRace();
        Updates(20);
        const int32_t n = race->shipCount;
        KeyUp(11);
        ASSERT_EQ(race->paused, 1);
        for (int32_t c = 40; c <= 40 + n; ++c) EXPECT_EQ(output.channels[c].volume, 0) << c;
        Updates(10);
        for (int32_t c = 40; c <= 40 + n; ++c) EXPECT_EQ(output.channels[c].volume, 0) << c;
        for (auto& ch : output.channels) ch = RecordingOutput::Channel{};
        KeyUp(11);
        ASSERT_EQ(race->paused, 0);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(output.channels[40 + i].sample, kEffectFiles[race->ships[i]->shipNumber + 21]) << i;
            EXPECT_TRUE(output.channels[40 + i].loop);
            EXPECT_EQ(output.channels[40 + i].volume, 40);
        }
        EXPECT_EQ(output.channels[40 + n].sample, "_engine_millenium.wav");
        EXPECT_EQ(output.channels[40 + n].volume, 100);
        TheGame->ChangeScreen("Menu", 0);
    }
}

// The announcer's lines at their moments: what is heard, and how many updates after the moment.
TEST_F(RaceSoundTest, TheAnnouncerSpeaksAtItsMoments) {
    struct Case {
        const char* name;
        int32_t track, lap, sinceLapStart, place, previousPlace;
        int32_t stretchOffset;   // the player's node sequence minus the last stretch node; 99: none
        int32_t sinceWindow;     // race clock minus the announcer's window start
        int32_t linkKind;
        int32_t announcerOn;
        std::vector<const char*> heard;  // any of these, on one update
        int32_t after;                   // updates after the moment; -1: nothing heard
        int32_t channel;                 // -1: a free channel
        int32_t sincePlaceChange = 1000;
    } cases[] = {
        {"a new lap", 1, 2, 30, 3, 3, 99, 100, 0, 1, {"nextlap.wav", "nextlap2.wav", "final.wav"}, 0, 37},
        {"a new lap with the announcer off", 1, 2, 30, 3, 3, 99, 100, 0, 0, {"nextlap.wav", "nextlap2.wav", "final.wav"}, 0, 37},
        {"no lap call on the first lap", 1, 1, 30, 3, 3, 99, 100, 0, 1, {}, -1, -1},
        {"nor a moment later", 1, 2, 31, 3, 3, 99, 100, 0, 1, {}, -1, -1},
        {"the last stretch", 1, 3, 400, 3, 3, -7, 100, 0, 1, {"laststretch2.wav"}, 20, -1},
        {"the last stretch, announcer off", 1, 3, 400, 3, 3, -7, 100, 0, 0, {}, -1, -1},
        {"too near the line for the last stretch", 1, 3, 400, 3, 3, -4, 100, 0, 1, {}, -1, -1},
        {"too far from it", 1, 3, 400, 3, 3, -11, 100, 0, 1, {}, -1, -1},
        {"the last stretch on an earlier lap", 1, 2, 400, 3, 3, -7, 100, 0, 1, {}, -1, -1},
        {"a good start in the cup", 24, 1, 240, 2, 2, 99, 100, 0, 1, {"goodstart.wav"}, 20, -1},
        {"no good start from third place", 24, 1, 240, 3, 3, 99, 100, 0, 1, {}, -1, -1},
        {"a good start on another track is not said", 1, 1, 240, 1, 1, 99, 100, 0, 1, {}, -1, -1},
        {"the cup's early comment plays nothing", 24, 1, 60, 3, 3, 99, 100, 0, 1, {}, -1, -1},
        {"taking the lead on a fork", 24, 2, 300, 1, 2, 99, 100, 1, 1, {"lead1.wav", "lead2.wav"}, 20, -1},
        {"taking the lead off a fork is not said", 24, 2, 300, 1, 2, 99, 100, 0, 1, {}, -1, -1},
        {"leading at the window's 900th update", 24, 2, 500, 1, 1, 99, 900, 0, 1, {"killing.wav"}, 20, -1},
        {"second at it", 24, 2, 500, 2, 2, 99, 900, 0, 1, {"exceptional.wav"}, 20, -1, 200},
        // Long second close behind the leader, the announcer holds its comments back.
        {"second at it, long behind the leader", 24, 2, 500, 2, 2, 99, 900, 0, 1, {}, -1, -1, 1000},
        {"third at it", 24, 2, 500, 3, 3, 99, 900, 0, 1, {}, -1, -1},
    };
    EnterRace();
    StartTheRace();
    GameApp& g = *TheGame;
    Ship& p = *race->ships[0];
    Track& track = *race->track;
    const int32_t base = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.currentTrack = c.track;
        g.announcerOn = c.announcerOn;
        p.lap = c.lap;
        p.laps = 3;
        p.lapStartTime = base - c.sinceLapStart;
        p.racePosition = c.place;
        p.previousPosition = c.previousPlace;
        TrackNode* node = track.trackNodes[track.trackNodeCount / 2];
        node->linkKind = c.linkKind;
        p.currentNode = node;
        race->lastStretchNode = c.stretchOffset == 99 ? 0 : node->nodeSequence - c.stretchOffset;
        race->announcer.pendingComment = 0;
        race->announcer.positionChangeClock = base - c.sincePlaceChange;
        race->leaderShip = race->ships[1];
        race->ships[1]->position = p.position;
        race->stepper.announcerWindowStart = base - c.sinceWindow;
        const size_t before = output.log.size();
        for (int32_t k = 0; k <= 70; ++k) {
            g.raceClock = base + k;
            race->UpdateAnnouncer();
            p.previousPosition = p.racePosition;
        }
        std::vector<RecordingOutput::Event> heard(output.log.begin() + static_cast<std::ptrdiff_t>(before), output.log.end());
        if (c.after < 0) {
            EXPECT_TRUE(heard.empty()) << heard.front().what << " at +" << heard.front().clock - base;
            continue;
        }
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].clock - base, c.after);
        bool known = false;
        for (const char* f : c.heard) known |= heard[0].what == f;
        EXPECT_TRUE(known) << heard[0].what;
        EXPECT_EQ(heard[0].volume, 256);
        if (c.channel >= 0) { EXPECT_EQ(heard[0].channel, c.channel); }
        EXPECT_FALSE(output.channels[heard[0].channel].loop);
    }
}

// The finish: the music stops and the end sounds play at the crossing, the win or lose voice 40
// updates later, the finish song and the record voice 90 updates later.
TEST_F(RaceSoundTest, TheFinishSequenceSoundsByPlaceAndRecord) {
    struct Case {
        const char* name;
        bool playerWins;   // else the four others finished long before
        int32_t announcerOn;
        int32_t oldRecord;  // 0: the track has none
        int32_t beatenBy;   // > 0: right after the crossing an opponent is put first, this many updates ahead
        std::vector<const char*> atCrossing, at40, at90;
    } cases[] = {
        {"a win with a new record", true, 0, 0, 0, {"raceend.wav|raceend2.wav", "winrace.wav"},
         {"racewin.wav|racewin2.wav|racewin3.wav", "racewin.wav|racewin2.wav|racewin3.wav"},
         {"racepersonalrecord.wav"}},
        {"a win with the record on, announcer on", true, 1, 0, 0, {"raceend.wav|raceend2.wav", "winrace.wav"},
         {"racewin.wav|racewin2.wav|racewin3.wav", "racewin.wav|racewin2.wav|racewin3.wav"},
         {"racepersonalrecord.wav"}},
        {"a win short of the record", true, 1, 1, 0, {"raceend.wav|raceend2.wav", "winrace.wav"},
         {"racewin.wav|racewin2.wav|racewin3.wav", "racewin.wav|racewin2.wav|racewin3.wav"}, {}},
        {"second in a close race", true, 1, 1, 20, {"raceend.wav|raceend2.wav", "winrace.wav"}, {},
         {"close.wav|closerace.wav"}},
        {"second in a close race, announcer off", true, 0, 1, 20, {"raceend.wav|raceend2.wav", "winrace.wav"}, {}, {}},
        {"second far behind", true, 1, 1, 45, {"raceend.wav|raceend2.wav", "winrace.wav"}, {}, {}},
        // Every ship has finished and stands: the resting race runs one view step an update.
        {"fifth", false, 1, 0, 0, {"raceend.wav|raceend2.wav", "loserace.wav"}, {"racelose.wav|racelose2.wav"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameApp& g = *TheGame;
        g.announcerOn = c.announcerOn;
        g.recordTimes[0] = c.oldRecord;
        EnterRace();
        StartTheRace();
        for (int32_t i = 1; i < race->shipCount; ++i) {
            Ship& s = *race->ships[i];
            if (c.playerWins) {
                s.baseTopSpeed /= 4;  // the others crawl
            } else {
                s.lap = s.laps + 1;
                s.raceTime = i;
            }
        }
        ASSERT_GT(RunToPlayerFinish(), 0);
        ASSERT_TRUE(race->finish.finishSeen);
        const int32_t f = race->finish.finishClock;
        EXPECT_EQ(race->ships[0]->finishPlace, c.playerWins ? 0 : 4);
        // The player's own steering again, so the view steps twice per update as in a race.
        race->ships[0]->computerDriven = 0;
        if (!c.playerWins)
            for (int32_t i = 0; i < race->shipCount; ++i) race->ships[i]->speed = 0;
        if (c.beatenBy > 0) {
            Ship& first = *race->ships[1];
            first.lap = first.laps + 1;
            first.raceTime = race->ships[0]->raceTime - c.beatenBy;
        }
        Updates(95);
        ASSERT_TRUE(Racing());

        // Only the finish's own sounds: crashes, beeps and the results' quiet jingle may come between.
        auto matches = [](const std::vector<RecordingOutput::Event>& got, const std::vector<const char*>& want) {
            static const std::set<std::string> finish = {
                "raceend.wav",   "raceend2.wav",  "winrace.wav",    "loserace.wav",  "racewin.wav",
                "racewin2.wav",  "racewin3.wav",  "racelose.wav",   "racelose2.wav", "racepersonalrecord.wav",
                "amazing.wav",   "beautiful.wav", "close.wav",      "closerace.wav"};
            std::vector<std::string> names;
            for (const auto& e : got)
                if (finish.count(e.what) && e.volume != 70) names.push_back(e.what);
            if (names.size() != want.size()) return testing::AssertionFailure() << names.size() << " sounds";
            for (size_t k = 0; k < want.size(); ++k)
                if (("|" + std::string(want[k]) + "|").find("|" + names[k] + "|") == std::string::npos)
                    return testing::AssertionFailure() << names[k] << " where " << want[k];
            return testing::AssertionSuccess();
        };
        std::vector<RecordingOutput::Event> crossing = output.At(f);
        int32_t stops = 0;
        for (const auto& e : crossing) stops += e.what == "stop music";
        EXPECT_EQ(stops, 1);
        EXPECT_TRUE(matches(crossing, c.atCrossing));
        // The results' first step plays the lose jingle quietly, whatever the place.
        bool resultSound = false;
        for (const auto& e : crossing) resultSound |= e.what == "loserace.wav" && e.volume == 70;
        EXPECT_TRUE(resultSound);
        for (int32_t k = 1; k < 90; ++k)
            if (k != 40) { EXPECT_TRUE(matches(output.At(f + k), {})) << "+" << k; }
        EXPECT_TRUE(matches(output.At(f + 40), c.at40));
        const std::vector<RecordingOutput::Event> late = output.At(f + 90);
        EXPECT_TRUE(matches(late, c.at90));
        int32_t songs = 0, jumps = 0;
        for (const auto& e : late) {
            songs += e.what == Song(7);
            jumps += e.what == "order 10";
        }
        EXPECT_GE(songs, 1);
        EXPECT_GE(jumps, 1);
        TheGame->ChangeScreen("Menu", 0);
        output.log.clear();
    }
}

}  // namespace
