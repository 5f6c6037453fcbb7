/*
 * Checks the ghost run format and the Ship methods that record, replay, load and save it.
 * EncodeGhostFile lays out a little-endian image of run time and sample count, 20 bytes per
 * sample, a 30-byte name and the ship number, so two samples make 8 + 40 + 30 + 4 = 82 bytes, and
 * DecodeGhostFile must refuse any image whose size, count or ship number does not fit. The Ship
 * tests record a pose every eighth tick, replay at tick i × 8, and check that a save goes through
 * a flushed temporary file renamed over the old ghost, never through a link. The program's own
 * fsync lets them see which files were flushed.
 */
#include "game/ghost_file.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/fixed_math.h"
#include "game/ship.h"
#include "host/headless/headless.h"
#include "tests/engine/core/file_test_support.h"

namespace {

// Guards syncedFiles, which fsync fills and TakeSyncedFiles drains.
std::mutex syncedMutex;
std::vector<std::string> syncedFiles;  // the real paths of the files fsync was called on

// Hands back and clears the list, so a test can drop earlier entries before the step it checks.
std::vector<std::string> TakeSyncedFiles() {
    std::lock_guard<std::mutex> lock(syncedMutex);
    std::vector<std::string> taken;
    taken.swap(syncedFiles);
    return taken;
}

}  // namespace

// The test program's fsync: notes the file and passes the call on, so a test sees what reached
// the disk.
extern "C" int fsync(int fd) {
    // /proc/self/fd/<fd> is a link to the open file; readlink returns its path without a
    // terminating null, so the string is built from the returned length, and a failed lookup is
    // simply not logged.
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target);
    if (n > 0) {
        std::lock_guard<std::mutex> lock(syncedMutex);
        syncedFiles.emplace_back(target, static_cast<size_t>(n));
    }
    // Defining fsync in the test program takes the place of the C library's; dlsym with RTLD_NEXT
    // finds the library one, looked up once, so the data still reaches the disk, and -1 is
    // returned if it cannot be found.
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return real ? real(fd) : -1;
}

namespace {

// Sample i has x = i × 70000, y = -3i, z = 1 << 20, pitch i, yaw -2000, 7 after the yaw, lap 1 + i
// / 3 and 0xAA in the spare byte.
std::vector<GhostSample> SomeSamples(int32_t n) {
    std::vector<GhostSample> samples(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        samples[static_cast<size_t>(i)] = GhostSample{i * 70000, -i * 3, 1 << 20, static_cast<int16_t>(i), -2000, 7,
                                                      static_cast<int8_t>(1 + i / 3), 0xAA};
    return samples;
}

TEST(GhostFileTest, LayoutIsLittleEndianWithNameAndShipNumberAfterSamples) {
    std::vector<GhostSample> samples = SomeSamples(2);
    // A run time of 0x01020304 shows the byte order: its lowest byte comes first.
    std::vector<uint8_t> image = EncodeGhostFile(0x01020304, samples.data(), 2, "Ann", 5);
    ASSERT_EQ(image.size(), 82u);
    EXPECT_EQ(image[0], 0x04);
    EXPECT_EQ(image[3], 0x01);
    EXPECT_EQ(image[4], 2);
    // Sample 1: x = 70000 = 0x11170, pitch 1, yaw -2000, lap 1, spare written as 0.
    EXPECT_EQ(image[28], 0x70);
    EXPECT_EQ(image[29], 0x11);
    EXPECT_EQ(image[28 + 12], 1);
    EXPECT_EQ(image[28 + 14], 0x30);  // -2000 = 0xF830
    EXPECT_EQ(image[28 + 15], 0xF8);
    EXPECT_EQ(image[28 + 18], 1);
    EXPECT_EQ(image[28 + 19], 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[48]), 3), "Ann");
    // Bytes 51 to 77 pad the 30-byte name field after "Ann" with zeros, and the ship number
    // follows at 78.
    for (size_t i = 51; i < 78; ++i) EXPECT_EQ(image[i], 0) << i;
    EXPECT_EQ(image[78], 5);
}

TEST(GhostFileTest, RoundTripKeepsEverySample) {
    std::vector<GhostSample> samples = SomeSamples(37);
    // The 36-character name must come back cut to the 30 bytes of its field.
    std::vector<uint8_t> image = EncodeGhostFile(1234, samples.data(), 37, "A name of thirty characters!!!+extra", 6);
    GhostRun run;
    ASSERT_TRUE(DecodeGhostFile(image.data(), image.size(), run));
    EXPECT_EQ(run.runTime, 1234);
    EXPECT_EQ(run.shipNumber, 6);
    EXPECT_STREQ(run.name, "A name of thirty characters!!!");
    ASSERT_EQ(run.samples.size(), 37u);
    for (size_t i = 0; i < 37; ++i) {
        EXPECT_EQ(run.samples[i].x, samples[i].x);
        EXPECT_EQ(run.samples[i].y, samples[i].y);
        EXPECT_EQ(run.samples[i].yaw, samples[i].yaw);
        EXPECT_EQ(run.samples[i].lap, samples[i].lap);
    }
}

// Each broken file counts as missing, so the race puts the computer-driven stand-in in its place.
TEST(GhostFileTest, BrokenFilesAreRefused) {
    std::vector<GhostSample> samples = SomeSamples(3);
    std::vector<uint8_t> good = EncodeGhostFile(100, samples.data(), 3, "Bo", 2);
    // withCount and withShip copy the good image and overwrite the count at byte 4 or the ship
    // number in the last four bytes.
    auto withCount = [&](int32_t n) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[4], &n, 4);
        return b;
    };
    auto withShip = [&](int32_t s) {
        std::vector<uint8_t> b = good;
        std::memcpy(&b[b.size() - 4], &s, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"negative count", withCount(-1)},
        {"huge count", withCount(0x7FFFFFFF)},
        {"count above the limit", withCount(kGhostSampleLimit + 1)},
        {"count beyond the bytes", withCount(4)},
        {"ship number 0", withShip(0)},
        {"ship number 7", withShip(7)},
        {"ship number -1", withShip(-1)},
    };
    // Ship numbers 0, 7 and -1 must be refused, and a count of 4 is under the limit but asks for
    // one more 20-byte sample than the image holds.
    for (const Case& c : cases) {
        GhostRun run;
        EXPECT_FALSE(DecodeGhostFile(c.bytes.data(), c.bytes.size(), run)) << c.what;
    }
    GhostRun run;
    EXPECT_TRUE(DecodeGhostFile(good.data(), good.size(), run));
}

TEST(GhostFileTest, EmptyRunIsValid) {
    std::vector<uint8_t> image = EncodeGhostFile(0, nullptr, 0, "", 1);
    // 42 bytes is the header, name and ship number with no samples.
    ASSERT_EQ(image.size(), 42u);
    GhostRun run;
    EXPECT_TRUE(DecodeGhostFile(image.data(), image.size(), run));
    EXPECT_TRUE(run.samples.empty());
}

class GhostShipTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::headless::Reset();
        InitMathTables();
        ship.gateSize = 4 * 65536;
        ship.laps = 3;
    }
    Ship ship;
};

TEST_F(GhostShipTest, RecordingStopsAtTheLimit) {
    ship.AllocGhost();
    // The five calls past the limit must be dropped.
    for (int32_t i = 0; i < kGhostSampleLimit + 5; ++i) ship.RecordGhostSample();
    EXPECT_EQ(ship.ghostSampleCount, kGhostSampleLimit);
    // Replay of the last sample reads the spare slot after it, which stays zero.
    ship.position = Vec3{1, 2, 3};
    // The pose at this tick must overwrite the {1, 2, 3} set just before.
    ship.ApplyGhostPose(kGhostSampleLimit * 8 - 1);
    EXPECT_EQ(ship.position, Vec3{});
}

TEST_F(GhostShipTest, WrittenRunReplaysTheRecordedPoses) {
    ship.AllocGhost();
    ship.shipNumber = 3;
    struct Pose {
        Vec3 p;
        int32_t pitch, yaw, roll, lap;
    };
    std::vector<Pose> poses;
    // 800 ticks with a sample on every eighth make 100 samples, and lap moves from 1 to 2 at tick
    // 400 so both laps are replayed.
    for (int32_t t = 0; t < 800; ++t) {
        ship.position = Vec3{t * 1000, 65536 - t * 13, -(1 << 22) + t * 5000};
        ship.yaw = (t * 37) % 4096 - 2048;
        ship.pitch = t % 300 - 150;
        ship.roll = -(t % 1000);
        ship.lap = 1 + t / 400;
        if (t % 8 == 0) {
            ship.RecordGhostSample();
            poses.push_back({ship.position, ship.pitch, ship.yaw, ship.roll, ship.lap});
        }
    }
    ship.ghostTime = 800;
    ASSERT_EQ(ship.ghostSampleCount, 100);
    // Writing an empty file makes sure the Login_1 folder exists before the ghost is saved into
    // it.
    file_test::WriteProgramFile("timetrial/Login_1/keep.txt", "");
    const std::u16string path = u"timetrial\\Login_1\\race01.vrn";
    ASSERT_TRUE(ship.WriteGhostFile(path, "Player One"));

    Ship ghost;
    // Reset leaves isGhost 0 and shipNumber -1, so the values checked below can only come from the
    // file.
    ghost.Reset();
    ASSERT_TRUE(ghost.ReadGhostFile(path));
    EXPECT_EQ(ghost.isGhost, 1);
    EXPECT_EQ(ghost.ghostTime, 800);
    EXPECT_EQ(ghost.shipNumber, 3);
    EXPECT_STREQ(ghost.shipName, "Player One");
    for (size_t i = 0; i < poses.size(); ++i) {
        // Each sample sits at tick i × 8 with fraction 0, so the pose must match exactly.
        ghost.ApplyGhostPose(static_cast<int32_t>(i * 8));
        EXPECT_EQ(ghost.position, poses[i].p) << i;
        EXPECT_EQ(ghost.pitch, poses[i].pitch) << i;
        EXPECT_EQ(ghost.yaw, poses[i].yaw) << i;
        EXPECT_EQ(ghost.roll, poses[i].roll) << i;
        EXPECT_EQ(ghost.lap, poses[i].lap) << i;
    }
    // Past the last sample it heads for the cleared slot: c - 7 x (c / 8) at t = 799.
    ghost.ApplyGhostPose(799);
    int32_t c = poses.back().p.x;
    // The step toward the cleared slot is the difference divided by 8 before it is multiplied by
    // 7, which gives the rounding of c - 7 × (c / 8).
    EXPECT_EQ(ghost.position.x, c - 7 * (c / 8));
}

TEST_F(GhostShipTest, AnglesInterpolateTheShortWay) {
    ship.AllocGhost();
    struct Case {
        int16_t from, to;
        int32_t atHalf;  // f = 4
    } cases[] = {
        {2000, -2000, 2048},    // across the half turn: 96 units in all
        {-2000, 2000, -2048},
        {100, 300, 200},
        {4050, 10, 4050 + 7 * 4},  // a whole turn apart in raw units: the short way still
    };
    // Yaw wraps at 4096 units: 2000 to -2000 is 4000 one way and 96 the other, so half way is 2000
    // + 48 = 2048; 4050 to 10 goes forward by 56, which is 7 a tick.
    for (const Case& c : cases) {
        ship.ghostSamples[0].yaw = c.from;
        ship.ghostSamples[1].yaw = c.to;
        ship.ApplyGhostPose(4);
        EXPECT_EQ(ship.yaw, c.atHalf) << c.from << " -> " << c.to;
    }
}

TEST_F(GhostShipTest, MissingOrBrokenFileLeavesTheShipUnchanged) {
    ship.Reset();
    EXPECT_FALSE(ship.ReadGhostFile(u"timetrial\\Login_2\\none.vrn"));
    // 41 bytes is one short of the 42 of an empty run.
    file_test::WriteProgramFile("timetrial/Login_2/bad.vrn", std::string(41, '\0'));
    EXPECT_FALSE(ship.ReadGhostFile(u"timetrial\\Login_2\\bad.vrn"));
    EXPECT_EQ(ship.isGhost, 0);
    EXPECT_EQ(ship.shipNumber, -1);
}

TEST_F(GhostShipTest, ANewGhostIsOnDiskBeforeItReplacesTheOld) {
    std::vector<GhostSample> samples = SomeSamples(2);
    std::vector<uint8_t> old = EncodeGhostFile(5, samples.data(), 2, "Old", 1);
    file_test::WriteProgramFile("timetrial/Login_4/race03.vrn", std::string(old.begin(), old.end()));
    ship.AllocGhost();
    ship.shipNumber = 4;
    // Clears whatever earlier writes flushed.
    TakeSyncedFiles();
    ASSERT_TRUE(ship.WriteGhostFile(u"timetrial\\Login_4\\race03.vrn", "New"));
    const std::vector<std::string> synced = TakeSyncedFiles();
    // Only the end of each real path is compared, since the program folder before it varies.
    const std::string temporary = "/timetrial/Login_4/race03.vrn.tmp";
    EXPECT_TRUE(std::any_of(synced.begin(), synced.end(), [&](const std::string& f) {
        return f.size() >= temporary.size() && f.compare(f.size() - temporary.size(), temporary.size(), temporary) == 0;
    })) << "the new ghost was renamed without being flushed";
    GhostRun run;
    ASSERT_TRUE(LoadGhostFile(u"timetrial\\Login_4\\race03.vrn", run));
    EXPECT_STREQ(run.name, "New");
    EXPECT_EQ(run.shipNumber, 4);
    // After the rename no temporary file is left to load.
    EXPECT_FALSE(LoadGhostFile(u"timetrial\\Login_4\\race03.vrn.tmp", run));
}

// A link at the temporary name or the ghost's own name does not carry the new ghost to another
// file, and an empty folder there does not stop it.
TEST_F(GhostShipTest, ANewGhostIsWrittenAfreshAndNeverThroughALink) {
    // Each case either points a symbolic link at the temporary or final name, or puts an empty
    // folder at the temporary name.
    const std::string elsewhere = "someone else's file";
    const struct {
        const char* name;
        const char* linkTo;  // nullptr: an empty folder
    } cases[] = {
        {"race05.vrn.tmp", "elsewhere.dat"},
        {"race05.vrn.tmp", "nowhere.dat"},
        {"race05.vrn.tmp", nullptr},
        {"race05.vrn", "elsewhere.dat"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.name) + " -> " + (c.linkTo ? c.linkTo : "empty folder");
        // Reset gives each case a fresh program folder, so nothing from the previous case remains.
        host::headless::Reset();
        const std::string folder = host::headless::ProgramFolderPath() + "timetrial/Login_1/";
        file_test::WriteProgramFile("timetrial/Login_1/elsewhere.dat", elsewhere);
        if (c.linkTo) {
            ASSERT_EQ(symlink((folder + c.linkTo).c_str(), (folder + c.name).c_str()), 0) << what;
        } else {
            ASSERT_EQ(mkdir((folder + c.name).c_str(), 0755), 0) << what;
        }
        ship.AllocGhost();
        ship.shipNumber = 3;
        EXPECT_TRUE(ship.WriteGhostFile(u"timetrial\\Login_1\\race05.vrn", "New")) << what;
        // The file a link pointed at must keep its bytes, a dangling link's target must not be
        // created, the temporary name must be gone, and the ghost must be a regular file rather
        // than the link.
        std::FILE* target = std::fopen((folder + "elsewhere.dat").c_str(), "rb");
        ASSERT_NE(target, nullptr) << what;
        char bytes[64] = {};
        const size_t got = std::fread(bytes, 1, sizeof bytes, target);
        std::fclose(target);
        EXPECT_EQ(std::string(bytes, got), elsewhere) << what;
        struct stat st{};
        EXPECT_NE(lstat((folder + "nowhere.dat").c_str(), &st), 0) << what;
        EXPECT_NE(lstat((folder + "race05.vrn.tmp").c_str(), &st), 0) << what;
        ASSERT_EQ(lstat((folder + "race05.vrn").c_str(), &st), 0) << what;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << what;
        GhostRun run;
        ASSERT_TRUE(LoadGhostFile(u"timetrial\\Login_1\\race05.vrn", run)) << what;
        EXPECT_STREQ(run.name, "New") << what;
        EXPECT_EQ(run.shipNumber, 3) << what;
    }
}

TEST_F(GhostShipTest, FailedWriteKeepsThePreviousGhost) {
    std::vector<GhostSample> samples = SomeSamples(2);
    std::vector<uint8_t> old = EncodeGhostFile(5, samples.data(), 2, "Old", 1);
    file_test::WriteProgramFile("timetrial/Login_3/race02.vrn", std::string(old.begin(), old.end()));
    // The temporary name is taken by a folder, so the new file cannot be made.
    file_test::WriteProgramFile("timetrial/Login_3/race02.vrn.tmp/x", "");
    ship.AllocGhost();
    ship.shipNumber = 2;
    // Unlike the empty folder in the test above, this folder holds a file, and the write is
    // expected to fail with the old ghost still loadable under its old name.
    EXPECT_FALSE(ship.WriteGhostFile(u"timetrial\\Login_3\\race02.vrn", "New"));
    GhostRun run;
    ASSERT_TRUE(LoadGhostFile(u"timetrial\\Login_3\\race02.vrn", run));
    EXPECT_STREQ(run.name, "Old");
}

}  // namespace
