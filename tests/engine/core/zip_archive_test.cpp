/*
 * Tests the zip archive reader on archives built by the zipwriter tool, some then patched at the
 * offsets of standard ZIP header fields. A test opens an archive with ZipOpen, selects a member
 * with ZipLocateEntry, opens a reader on the selected member with ZipOpenEntry, reads with
 * ZipReadEntry until a read returns 0 or a negative code, and closes the reader and the archive.
 * The cases cover name lookup, chunked reads of stored and deflated data, CRC checks, damaged
 * directories and members, and memory use of whole-member loads through ZipFileSource.
 */
#include "engine/core/zip_archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/core/file_test_support.h"

namespace {

using zipwriter::Member;

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { host::headless::Reset(); }
    void TearDown() override {
        // Closes whatever archive is left, including one a test opened itself.
        if (archive_) ZipClose(archive_);
    }

    ZipArchive* Open(const std::string& bytes) {
        // The previous archive is closed before t.zip is overwritten, so each Open replaces the
        // last; a failed open leaves archive_ null.
        if (archive_) ZipClose(archive_);
        file_test::WriteProgramFile("t.zip", bytes);
        archive_ = ZipOpen(u"t.zip");
        return archive_;
    }

    struct Result {
        int32_t code;  // of the locate or open, else 0; the first negative read result
        std::string bytes;
    };

    // Reads a member in requests of `chunk` bytes until a read delivers nothing.
    Result Read(const char* name, uint32_t chunk = 1u << 20) {
        // A failing locate or open ends the read with its code and no bytes; once opened, the
        // reader is closed whether or not a read failed.
        Result r{ZipLocateEntry(archive_, name), {}};
        if (r.code != kZipOk) return r;
        ZipEntryReader* reader = nullptr;
        r.code = ZipOpenEntry(archive_, &reader);
        if (r.code != kZipOk) return r;
        std::vector<char> buffer(chunk);
        for (;;) {
            int32_t got = ZipReadEntry(reader, buffer.data(), chunk);
            // A negative read ends the loop and becomes the code; a zero read ends it with the
            // code unchanged.
            if (got < 0) r.code = got;
            if (got <= 0) break;
            r.bytes.append(buffer.data(), static_cast<size_t>(got));
        }
        EXPECT_EQ(ZipCloseEntry(reader), kZipOk);
        return r;
    }

    ZipArchive* archive_ = nullptr;
};

TEST_F(ZipArchiveTest, StoredAndDeflatedMembersReadBackInAnyChunkSize) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + " of the track table\n";
    const std::string noise = file_test::NoiseBytes(100 * 1024, 7);  // many 8 KB chunks
    ASSERT_NE(Open(zipwriter::BuildZip({
                  Member{"stored.txt", "ten bytes!", false},
                  Member{"text.txt", text, true},
                  Member{"noise.bin", noise, true},
                  Member{"empty.txt", "", true},
              })),
              nullptr);
    // entryCount counts the directory records, the empty member included.
    EXPECT_EQ(archive_->entryCount, 4);
    // From one byte to 1 MiB, with 8192 and 8193 on either side of the 8 KB chunk size.
    for (uint32_t chunk : {1u, 7u, 4096u, 8192u, 8193u, 1u << 20}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(Read("stored.txt", chunk).bytes, "ten bytes!");
        EXPECT_TRUE(Read("text.txt", chunk).bytes == text);
        if (chunk >= 4096) {
            EXPECT_TRUE(Read("noise.bin", chunk).bytes == noise);
        }
        Result empty = Read("empty.txt", chunk);
        EXPECT_EQ(empty.code, kZipOk);
        EXPECT_EQ(empty.bytes, "");
    }
}

TEST_F(ZipArchiveTest, ReadStopsAtTheMemberEnd) {
    ASSERT_NE(Open(zipwriter::BuildZip({Member{"a.txt", "0123456789", false}})), nullptr);
    ASSERT_EQ(ZipLocateEntry(archive_, "a.txt"), kZipOk);
    ZipEntryReader* reader = nullptr;
    ASSERT_EQ(ZipOpenEntry(archive_, &reader), kZipOk);
    char buffer[100];
    // The first read stops at the member's 10 bytes though 100 were asked; later reads, and a
    // zero-length read, return 0.
    EXPECT_EQ(ZipReadEntry(reader, buffer, 100), 10);
    EXPECT_EQ(ZipReadEntry(reader, buffer, 100), 0);
    EXPECT_EQ(ZipReadEntry(reader, buffer, 0), 0);
    EXPECT_EQ(ZipCloseEntry(reader), kZipOk);
}

TEST_F(ZipArchiveTest, LookupIgnoresCaseAndSlashKind) {
    const std::string long255(255, 'n');
    const std::string long256(256, 'n');
    ASSERT_NE(Open(zipwriter::BuildZip({
                  Member{"menu/title.bmp", "title", false},
                  Member{"Twin.txt", "first", false},
                  Member{"twin.TXT", "second", false},
                  Member{"a", "one", false},
                  Member{"ab", "two", false},
                  Member{"abc", "three", false},
                  Member{"a/b", "slash", false},
                  Member{"race\\old.txt", "back", false},
                  Member{long255, "long", false},
              })),
              nullptr);
    struct Case {
        std::string name;
        int32_t code;
        std::string bytes;
    };
    // Case and slash kind are ignored, but lengths must match exactly, so abcd and menu/title.bm
    // find nothing; a 255-character name is accepted and a 256-character one is a bad argument.
    const Case cases[] = {
        {"MENU\\TITLE.BMP", kZipOk, "title"},
        {"menu/title.bmp", kZipOk, "title"},
        {"TWIN.txt", kZipOk, "first"},  // the first in directory order
        {"A", kZipOk, "one"},
        {"ab", kZipOk, "two"},
        {"ABC", kZipOk, "three"},
        {"abcd", kZipNoEntry, ""},
        {"race/old.txt", kZipOk, "back"},
        {"menu/title.bm", kZipNoEntry, ""},
        {"aOb", kZipNoEntry, ""},  // 'O' and '/' agree under the filter mask only
        {"a/b", kZipOk, "slash"},
        {"", kZipNoEntry, ""},
        {long255, kZipOk, "long"},
        {long256, kZipBadArgument, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Read(c.name.c_str());
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.bytes, c.bytes);
    }
    // A null archive is a bad argument.
    EXPECT_EQ(ZipLocateEntry(nullptr, "a"), kZipBadArgument);
}

TEST_F(ZipArchiveTest, StoredNamesAreCutAfter256Characters) {
    ASSERT_NE(Open(zipwriter::BuildZip({Member{std::string(300, 'x'), "cut", false}, Member{"b", "b", false}})),
              nullptr);
    // The 300-character stored name does not match its 255-character prefix, and the next record
    // is still found, so the directory walk stays in step past a long name.
    EXPECT_EQ(ZipLocateEntry(archive_, std::string(255, 'x').c_str()), kZipNoEntry);
    EXPECT_EQ(Read("b").bytes, "b");
}

// A member whose bytes differ from its CRC-32 fails the read that reaches its end, in any chunk
// size, and the debug output names it.
TEST_F(ZipArchiveTest, DamagedMembersFailTheirCheck) {
    const std::string noise = file_test::NoiseBytes(1000, 5);  // deflates into a stored block
    zipwriter::Layout layout;
    std::string zip = zipwriter::BuildZip(
        {
            Member{"race/setup.txt", "flipped byte, stored", false},
            Member{"sound/noise.wav", noise, true},
            Member{"ui/crc.ini", "a wrong CRC field", true},
            Member{"empty.txt", "", false},
            Member{"good.txt", "good", true},
        },
        {}, &layout);
    // A local header is 30 fixed bytes plus the name; these members carry no local extra, so data
    // starts right after the name.
    auto dataAt = [&](int member, const std::string& name) { return layout.localOffsets[member] + 30 + name.size(); };
    // Flips a bit in the stored member's data.
    zip[dataAt(0, "race/setup.txt") + 3] ^= 0x20;
    // Five bytes: the stored block's header byte plus its 2-byte length and 2-byte complement.
    zip[dataAt(1, "sound/noise.wav") + 5 + 600] ^= 0x01;  // past the stored block's header
    // Central header +16 is the CRC-32 field, so ui/crc.ini keeps intact data but a wrong recorded
    // CRC.
    zip[layout.centralOffsets[2] + 16] ^= 0x40;
    // The empty member gets a nonzero CRC, so even its zero-byte read must fail the check.
    zipwriter::PutLe32(zip, layout.centralOffsets[3] + 16, 0x12345678);
    ASSERT_NE(Open(zip), nullptr);
    for (uint32_t chunk : {1u, 7u, 4096u, 1u << 20}) {
        SCOPED_TRACE(chunk);
        for (const char* name : {"race/setup.txt", "sound/noise.wav", "ui/crc.ini", "empty.txt"}) {
            SCOPED_TRACE(name);
            size_t logged = host::headless::DebugLog().size();
            // Every chunk size must report kZipBadCrc and log exactly one line naming the member.
            EXPECT_EQ(Read(name, chunk).code, kZipBadCrc);
            EXPECT_EQ(host::headless::DebugLog().substr(logged),
                      std::string("Damaged archive member (CRC-32 mismatch): ") + name + "\n");
        }
        // Read after the damaged members, good.txt still checks out.
        Result good = Read("good.txt", chunk);
        EXPECT_EQ(good.code, kZipOk);
        EXPECT_EQ(good.bytes, "good");
    }
}

TEST_F(ZipArchiveTest, DataIsFoundThroughTheLocalHeader) {
    // Zip tools write timestamp extras of different lengths in the two headers.
    Member m{"ship.txt", "engine at full thrust", true};
    // Local and central extras differ in length, so the data offset must come from the local
    // header's own name and extra lengths.
    m.localExtra = std::string("UT\x09\x00\x03\x01\x02\x03\x04\x05\x06\x07\x08", 13);
    m.centralExtra = std::string("UT\x05\x00\x03\x01\x02\x03\x04", 9);
    Member stored{"plain.txt", "stored bytes", false};
    // A 40-byte local extra on a stored member, absent from its central header.
    stored.localExtra = std::string(40, 'e');
    ASSERT_NE(Open(zipwriter::BuildZip({m, stored})), nullptr);
    EXPECT_EQ(Read("ship.txt").bytes, "engine at full thrust");
    EXPECT_EQ(Read("plain.txt").bytes, "stored bytes");
}

TEST_F(ZipArchiveTest, ReadsAnArchiveMadeByTheZipTool) {
    // Skipped where no zip command exists; the archive is built from files under the program
    // folder.
    if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no zip command";
    std::string text;
    for (int i = 0; i < 500; ++i) text += "entry " + std::to_string(i) + "\n";
    file_test::WriteProgramFile("src/race/setup.txt", text);
    file_test::WriteProgramFile("src/Menu/Logo.bin", file_test::NoiseBytes(20000, 3));
    file_test::WriteProgramFile("src/tiny", "x");
    std::string base = host::headless::ProgramFolderPath();
    ASSERT_EQ(std::system(("cd '" + base + "src' && zip -q -r ../tool.zip race Menu tiny").c_str()), 0);
    archive_ = ZipOpen(u"tool.zip");
    ASSERT_NE(archive_, nullptr);
    // Queries use backslashes and other letter cases than the stored names.
    EXPECT_TRUE(Read("race\\setup.txt").bytes == text);
    EXPECT_TRUE(Read("menu/logo.bin").bytes == file_test::NoiseBytes(20000, 3));
    EXPECT_EQ(Read("TINY").bytes, "x");
}

TEST_F(ZipArchiveTest, EndRecordSearchWindow) {
    // The 22-byte end record plus 65513 comment bytes spans 65535 bytes from the file end, the
    // farthest the search reaches.
    const std::string members = zipwriter::BuildZip({Member{"a", "A", false}}, std::string(65513, 'c'));
    EXPECT_NE(Open(members), nullptr);
    EXPECT_EQ(Read("a").bytes, "A");
    // One more comment byte puts the end record out of reach.
    EXPECT_EQ(Open(zipwriter::BuildZip({Member{"a", "A", false}}, std::string(65514, 'c'))), nullptr);
    // An end record alone lies at position 0, which counts as none.
    EXPECT_EQ(Open(zipwriter::BuildZip({})), nullptr);
}

TEST_F(ZipArchiveTest, LeadingBytesAreRefused) {
    const std::string zip = zipwriter::BuildZip({Member{"a.txt", "A", false}});
    EXPECT_NE(Open(zip), nullptr);
    // Prepended bytes shift every member away from the offsets the directory records, and the
    // archive is refused.
    EXPECT_EQ(Open(std::string(100, 'L') + zip), nullptr);
}

// A damaged directory: no archive at all.
TEST_F(ZipArchiveTest, DamagedDirectoriesGiveNoArchive) {
    zipwriter::Layout L;
    const std::string good = zipwriter::BuildZip(
        {Member{"first.txt", "one", false}, Member{"second.txt", "two", true}}, {}, &L);
    ASSERT_NE(Open(good), nullptr);
    // End record fields: +4 this disk, +6 directory disk, +8 and +10 entry counts, +12 directory
    // size, +16 directory offset; central header +28, +30 and +32 hold the name, extra and comment
    // lengths.
    const uint32_t end = L.endRecordOffset;
    const uint32_t second = L.centralOffsets[1];
    struct Patch {
        const char* what;
        uint32_t at;
        uint32_t value;
        int bytes;
        // Also writes the value into the total count at end + 10, so both counts agree on 3 while
        // only 2 records exist.
        bool bothCounts = false;
    };
    const Patch patches[] = {
        {"this disk", end + 4, 1, 2},
        {"directory disk", end + 6, 1, 2},
        {"entry counts disagree", end + 8, 1, 2},
        {"more entries than records", end + 8, 3, 2, true},
        {"directory size too big", end + 12, L.directorySize + 1, 4},
        {"directory size huge", end + 12, 0xFFFFFFFF, 4},
        {"directory offset huge", end + 16, 0xFFFFFFFF, 4},
        {"directory offset past the end record", end + 16, end + 1, 4},
        {"central signature", second, 0x02014b51, 4},
        {"name length past the directory", second + 28, 0xFFFF, 2},
        {"extra length past the directory", second + 30, 200, 2},
        {"comment length past the directory", second + 32, 1, 2},
    };
    // Each patch goes to a fresh copy of the good archive, so one field is damaged per case.
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.what);
        std::string bad = good;
        if (p.bothCounts) zipwriter::PutLe16(bad, end + 10, static_cast<uint16_t>(p.value));
        if (p.bytes == 2)
            zipwriter::PutLe16(bad, p.at, static_cast<uint16_t>(p.value));
        else
            zipwriter::PutLe32(bad, p.at, p.value);
        EXPECT_EQ(Open(bad), nullptr);
    }
    // Cut inside the directory, or inside the end record.
    EXPECT_EQ(Open(good.substr(0, second + 10)), nullptr);
    EXPECT_EQ(Open(good.substr(0, end + 10)), nullptr);
    // A bare end-record signature and an empty file are too short to hold an end record.
    EXPECT_EQ(Open("PK\x05\x06"), nullptr);
    EXPECT_EQ(Open(""), nullptr);
}

// A damaged member: the archive opens, the member cannot be read completely.
TEST_F(ZipArchiveTest, DamagedMembersCannotBeRead) {
    zipwriter::Layout L;
    const std::string payload = "the member that the patches damage, long enough to deflate well well well well";
    const std::string good = zipwriter::BuildZip(
        {Member{"x.bin", payload, true}, Member{"s.bin", payload, false}, Member{"ok.txt", "fine", false}}, {}, &L);
    // Central and local header offsets of the deflated x.bin and the stored s.bin.
    const uint32_t cx = L.centralOffsets[0];
    const uint32_t cs = L.centralOffsets[1];
    const uint32_t lx = L.localOffsets[0];
    struct Patch {
        const char* what;
        const char* member;
        uint32_t at;
        uint32_t value;
        int bytes;
        int32_t openCode;  // of ZipOpenEntry; kZipOk: the read must come up short or fail
    };
    // Reads the little-endian uncompressed size at central header +24.
    auto declaredSize = [](const std::string& zip, uint32_t central) {
        const auto* p = reinterpret_cast<const unsigned char*>(zip.data()) + central + 24;
        return static_cast<size_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
    };
    // Central +8 is the flag word, whose bit 0 marks encryption; +10 the method; +20 and +24 the
    // compressed and uncompressed sizes; +42 the local header offset; local +28 the extra length.
    // lx + 30 + 5 is x.bin's first data byte: 30 fixed bytes plus its 5-letter name. All but the
    // last two patches fail at ZipOpenEntry.
    const Patch patches[] = {
        {"method 12", "x.bin", cx + 10, 12, 2, kZipBadEntry},
        {"encrypted", "x.bin", cx + 8, 1, 2, kZipBadEntry},
        {"uncompressed size huge", "x.bin", cx + 24, 0xFFFFFFFF, 4, kZipBadEntry},
        {"compressed size past the data", "x.bin", cx + 20, 0x7FFFFFFF, 4, kZipBadEntry},
        {"compressed size huge", "x.bin", cx + 20, 0xFFFFFFFF, 4, kZipBadEntry},
        {"local offset past the file", "x.bin", cx + 42, 0xFFFFFFF0, 4, kZipBadEntry},
        {"local offset into the directory", "x.bin", cx + 42, L.directoryOffset, 4, kZipBadEntry},
        {"local signature", "x.bin", lx, 0x04034b51, 4, kZipBadEntry},
        {"local extra runs past the data", "x.bin", lx + 28, 0xFFFF, 2, kZipBadEntry},
        {"stored size above its data", "s.bin", cs + 24, static_cast<uint32_t>(payload.size() + 1), 4, kZipBadEntry},
        {"deflated size above what the data gives", "x.bin", cx + 24, static_cast<uint32_t>(payload.size() + 5), 4,
         kZipOk},
        {"deflate data damaged", "x.bin", lx + 30 + 5, 0xFFFFFFFF, 4, kZipOk},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.what);
        std::string bad = good;
        if (p.bytes == 2)
            zipwriter::PutLe16(bad, p.at, static_cast<uint16_t>(p.value));
        else
            zipwriter::PutLe32(bad, p.at, p.value);
        ASSERT_NE(Open(bad), nullptr);
        Result r = Read(p.member);
        if (p.openCode != kZipOk) {
            EXPECT_EQ(r.code, p.openCode);
        } else {
            // For the last two patches the open succeeds, so the damage must show as an error code
            // or fewer bytes than the declared size.
            EXPECT_TRUE(r.code < 0 || r.bytes.size() < declaredSize(bad, cx)) << r.code;
        }
        // The undamaged ok.txt reads back after every patch.
        EXPECT_EQ(Read("ok.txt").bytes, "fine");
    }
}

TEST_F(ZipArchiveTest, DeclaredSizeSmallerThanTheDataDeliversTheDeclaredBytes) {
    zipwriter::Layout L;
    std::string zip = zipwriter::BuildZip({Member{"d", "0123456789", true}, Member{"s", "0123456789", false}}, {}, &L);
    // Uncompressed size 4 on both members, smaller than their 10 bytes of data.
    zipwriter::PutLe32(zip, L.centralOffsets[0] + 24, 4);
    zipwriter::PutLe32(zip, L.centralOffsets[1] + 24, 4);
    // The CRC-32 of the declared bytes, which the reader checks.
    zipwriter::PutLe32(zip, L.centralOffsets[0] + 16, zipwriter::Crc32("0123"));
    zipwriter::PutLe32(zip, L.centralOffsets[1] + 16, zipwriter::Crc32("0123"));
    ASSERT_NE(Open(zip), nullptr);
    // The reader stops at the declared 4 bytes for deflated and stored data alike.
    EXPECT_EQ(Read("d").bytes, "0123");
    EXPECT_EQ(Read("s").bytes, "0123");
}

TEST_F(ZipArchiveTest, OpenMembersKeepTheirOwnReadState) {
    const std::string a = file_test::NoiseBytes(30000, 1);
    const std::string b = file_test::NoiseBytes(30000, 2);
    ASSERT_NE(Open(zipwriter::BuildZip({Member{"a", a, true}, Member{"b", b, false}})), nullptr);
    ZipEntryReader* ra = nullptr;
    ZipEntryReader* rb = nullptr;
    ASSERT_EQ(ZipLocateEntry(archive_, "a"), kZipOk);
    ASSERT_EQ(ZipOpenEntry(archive_, &ra), kZipOk);
    ASSERT_EQ(ZipLocateEntry(archive_, "b"), kZipOk);
    ASSERT_EQ(ZipOpenEntry(archive_, &rb), kZipOk);
    std::string gotA, gotB;
    char buffer[5000];
    for (;;) {
        // Interleaved reads of 3001 and 4999 bytes on one deflated and one stored member; the loop
        // ends only when both are exhausted.
        int32_t na = ZipReadEntry(ra, buffer, 3001);
        if (na > 0) gotA.append(buffer, static_cast<size_t>(na));
        int32_t nb = ZipReadEntry(rb, buffer, 4999);
        if (nb > 0) gotB.append(buffer, static_cast<size_t>(nb));
        if (na <= 0 && nb <= 0) break;
    }
    EXPECT_TRUE(gotA == a);
    EXPECT_TRUE(gotB == b);
    EXPECT_EQ(ZipCloseEntry(rb), kZipOk);
    EXPECT_EQ(ZipCloseEntry(ra), kZipOk);
}

TEST_F(ZipArchiveTest, MembersOutliveTheirArchiveSafely) {
    ASSERT_NE(Open(zipwriter::BuildZip({Member{"a", "abc", true}})), nullptr);
    ASSERT_EQ(ZipLocateEntry(archive_, "a"), kZipOk);
    ZipEntryReader* reader = nullptr;
    ASSERT_EQ(ZipOpenEntry(archive_, &reader), kZipOk);
    EXPECT_EQ(ZipClose(archive_), kZipOk);
    archive_ = nullptr;
    char buffer[4];
    // With the archive closed, a read on its reader answers kZipBadArgument, while closing the
    // reader still succeeds.
    EXPECT_EQ(ZipReadEntry(reader, buffer, 4), kZipBadArgument);
    EXPECT_EQ(ZipCloseEntry(reader), kZipOk);
    // A null archive and a null reader are bad arguments.
    EXPECT_EQ(ZipClose(nullptr), kZipBadArgument);
    EXPECT_EQ(ZipCloseEntry(nullptr), kZipBadArgument);
}

TEST_F(ZipArchiveTest, FirstEntryIsCurrentAfterOpening) {
    ASSERT_NE(Open(zipwriter::BuildZip({Member{"a", "A", false}, Member{"b", "B", false}})), nullptr);
    ZipEntryReader* reader = nullptr;
    // No ZipLocateEntry call: the open reads the first member in directory order.
    ASSERT_EQ(ZipOpenEntry(archive_, &reader), kZipOk);
    char c = 0;
    EXPECT_EQ(ZipReadEntry(reader, &c, 1), 1);
    EXPECT_EQ(c, 'A');
    ZipCloseEntry(reader);
    EXPECT_EQ(ZipOpenEntry(nullptr, &reader), kZipBadArgument);
    // A failing open writes null to the out pointer, replacing the value left from the closed
    // reader.
    EXPECT_EQ(reader, nullptr);
}

}  // namespace

namespace {

// Bytes that deflate hardly shrinks, so a large claimed size stays within deflate's ratio.
std::string NoiseBytes(size_t n) {
    // A fixed-seed linear congruential generator whose state's top 8 bits become each byte, so the
    // output repeats from run to run.
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

}  // namespace

TEST_F(ZipArchiveTest, WholeMemberLoadsTakeMemoryForWhatInflatesNotForTheClaim) {
    const std::string honest = NoiseBytes(1200 * 1024);  // past the first buffer, so it grows
    const std::string small = NoiseBytes(64 * 1024);
    zipwriter::Layout L;
    std::string zip = zipwriter::BuildZip({Member{"honest.bin", honest, true}, Member{"claims.bin", small, true}}, {}, &L);
    // 64 KB that claims about 64 MB: within deflate's largest ratio, so only inflating shows the lie.
    const auto* c = reinterpret_cast<const unsigned char*>(zip.data()) + L.centralOffsets[1] + 20;
    // Reads the compressed size at central header +20 and writes 1000 times it as the uncompressed
    // size at +24.
    const uint32_t compressed = c[0] | (c[1] << 8) | (c[2] << 16) | (static_cast<uint32_t>(c[3]) << 24);
    zipwriter::PutLe32(zip, L.centralOffsets[1] + 24, compressed * 1000);
    file_test::WriteProgramFile("t.zip", zip);
    ZipFileSource source;
    // ZipFileSource loads whole members into one buffer.
    ASSERT_EQ(source.OpenArchive(u"t.zip"), kFileOk);

    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(source.LoadFile(u"honest.bin", &data, &size), kFileOk);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), honest);
    // Two zero bytes follow the loaded data.
    EXPECT_EQ(data[size], 0);
    EXPECT_EQ(data[size + 1], 0);
    MemoryManager::Free(data);

    host::headless::ResetHeapPeak();
    const int64_t before = host::headless::HeapBytesInUse();
    // The claim is refused as unreadable once inflating comes up short, and the heap peak during
    // the attempt stays under 1 MiB, far below the claimed size.
    EXPECT_EQ(source.LoadFile(u"claims.bin", &data, &size), kFileUnreadable);
    EXPECT_LT(host::headless::HeapBytesPeak() - before, 1 << 20);
}
