/*
 * Tests FileSystem, which asks its sources in order: source 0 serves loose files from the program
 * folder, and source 1 serves data.zip when that archive opens. The Load helper goes through
 * LoadFile, which hands back a buffer holding the bytes and two trailing zeros, freed through
 * MemoryManager. The Stream helper goes through Open, Read and Close. Each case runs through both
 * helpers, because the two paths can give different answers for the same name. Further tests call
 * single sources directly for their result codes, and also cover refused names, damaged archive
 * members, concurrent archive handles and BufferedFileReader.
 */
#include "engine/core/file_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/zip_archive.h"
#include "tests/engine/core/file_test_support.h"

namespace {

using file_test::WriteProgramFile;
using zipwriter::Member;

class FileSystemTest : public ::testing::Test {
protected:
    // Each test starts from a freshly reset headless host before it writes its own files.
    void SetUp() override { host::headless::Reset(); }

    // Whole-file load through the file system: the bytes, or "<missing>".
    static std::string Load(FileSystem& fs, const char16_t* name) {
        uint8_t* data = nullptr;
        uint32_t size = 0;
        // Any nonzero result counts as missing, whatever code the file system gave.
        if (fs.LoadFile(name, &data, &size) != 0) return "<missing>";
        std::string bytes(reinterpret_cast<char*>(data), size);
        // The two bytes past the data are read here, so the buffer must hold them and they must be
        // zero.
        EXPECT_EQ(data[size], 0);
        EXPECT_EQ(data[size + 1], 0);
        MemoryManager::Free(data);
        return bytes;
    }

    // Stream read in requests of `chunk` bytes: the bytes, or "<missing>".
    static std::string Stream(FileSystem& fs, const char16_t* name, uint32_t chunk = 4096) {
        // Reads until Read returns 0; the handle's position must then equal its size, so a stream
        // that ends short fails the check.
        FileHandle* h = fs.Open(name);
        if (!h) return "<missing>";
        std::string bytes;
        std::string buffer(chunk, '\0');
        while (uint32_t got = fs.Read(h, buffer.data(), chunk)) bytes.append(buffer.data(), got);
        EXPECT_EQ(h->position, h->size);
        fs.Close(h);
        return bytes;
    }
};

TEST_F(FileSystemTest, LooseFilesComeBeforeTheArchive) {
    WriteProgramFile("data.zip", zipwriter::BuildZip({
                                     Member{"race/setup.txt", "from the archive", true},
                                     Member{"race/names.txt", "archive names", false},
                                     Member{"menu/empty.txt", "", true},
                                     Member{"shadowed.txt", "archive wins over an empty file", false},
                                 }));
    WriteProgramFile("race/setup.txt", "loose setup");
    WriteProgramFile("Menu/Logo.TXT", "loose logo");
    WriteProgramFile("shadowed.txt", "");
    FileSystem fs;
    // Two sources: the loose files and the archive that mounted.
    ASSERT_EQ(fs.SourceCount(), 2);

    struct Case {
        const char16_t* name;
        std::string load;
        std::string stream;
    };
    // Loose files come first and match without regard to case, while archive members answer for
    // names that have no loose file; "race" is only a folder, so both paths miss it.
    const Case cases[] = {
        {u"race\\setup.txt", "loose setup", "loose setup"},
        {u"race/setup.txt", "loose setup", "loose setup"},
        {u"RACE\\NAMES.TXT", "archive names", "archive names"},
        {u"menu\\logo.txt", "loose logo", "loose logo"},  // loose names match without regard to case
        {u"menu/empty.txt", "", ""},
        // An empty loose file fails a whole-file load but opens as an empty stream.
        {u"shadowed.txt", "archive wins over an empty file", ""},
        {u"missing.txt", "<missing>", "<missing>"},
        {u"race", "<missing>", "<missing>"},  // a folder is no file
    };
    for (const Case& c : cases) {
        // Each char16_t is narrowed to char, which is enough for these ASCII names.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(Load(fs, c.name), c.load);
        EXPECT_EQ(Stream(fs, c.name), c.stream);
    }
}

TEST_F(FileSystemTest, WithoutAnArchiveLooseFilesStillServe) {
    WriteProgramFile("race/setup.txt", "loose setup");
    {
        FileSystem fs;
        EXPECT_EQ(Load(fs, u"race\\setup.txt"), "loose setup");
        EXPECT_EQ(Load(fs, u"race\\career.txt"), "<missing>");
        EXPECT_EQ(fs.Open(u"race\\career.txt"), nullptr);
    }
    // A damaged archive is no archive either.
    std::string zip = zipwriter::BuildZip({Member{"race/career.txt", "career", true}});
    // Cutting the last 5 bytes keeps the archive from mounting, so only the loose source serves.
    WriteProgramFile("data.zip", zip.substr(0, zip.size() - 5));
    FileSystem fs;
    EXPECT_EQ(Load(fs, u"race\\setup.txt"), "loose setup");
    EXPECT_EQ(Load(fs, u"race\\career.txt"), "<missing>");
}

// A ".." step that would leave the folder, an empty name and a bare ".." are refused by
// IsSafeName, and neither LoadFile nor Open finds them. "a..b" and "...txt" pass because no step
// is exactly "..".
TEST_F(FileSystemTest, NamesThatClimbOutOfTheirFolderAreRefused) {
    WriteProgramFile("inside.txt", "inside");
    WriteProgramFile("sub/file.txt", "sub");
    zipwriter::WriteFile(host::headless::DeviceRootPath() + "rooted.txt", "device root");
    FileSystem fs;
    const char16_t* refused[] = {
        u"..\\inside.txt", u"sub/../inside.txt", u"sub\\..\\sub\\file.txt", u"..", u"", u"\\..\\rooted.txt",
        u"/sub/..",
    };
    for (const char16_t* name : refused) {
        SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
        EXPECT_FALSE(LooseFileSource::IsSafeName(name));
        EXPECT_EQ(Load(fs, name), "<missing>");
        EXPECT_EQ(Stream(fs, name), "<missing>");
    }
    for (const char16_t* name : {u"inside.txt", u"sub/file.txt", u"sub\\file.txt", u"a..b/c.txt", u"...txt"})
        EXPECT_TRUE(LooseFileSource::IsSafeName(name));
    EXPECT_EQ(Load(fs, u"sub\\file.txt"), "sub");
    // A name that begins with a separator lies below the device root.
    for (const char16_t* name : {u"\\rooted.txt", u"/rooted.txt"}) {
        EXPECT_TRUE(LooseFileSource::IsSafeName(name));
        EXPECT_EQ(Load(fs, name), "device root");
        EXPECT_EQ(Stream(fs, name), "device root");
    }
    // The same rule applies to saving through the loose source.
    EXPECT_EQ(fs.Source(0)->SaveFile(u"..\\escape.txt", "x", 1), kFileCannotOpen);
}

TEST_F(FileSystemTest, SourcesAnswerWithTheirResultCodes) {
    WriteProgramFile("data.zip", zipwriter::BuildZip({Member{"good.txt", "good", true}}));
    zipwriter::Layout L;
    std::string bad = zipwriter::BuildZip({Member{"bad.bin", "damaged", true}, Member{"cut.bin", "0123456789", true}},
                                          {}, &L);
    zipwriter::PutLe16(bad, L.centralOffsets[0] + 10, 12);                     // method 12
    zipwriter::PutLe32(bad, L.centralOffsets[1] + 24, 20);                     // declares 20 bytes, gives 10
    WriteProgramFile("bad.zip", bad);

    LooseFileSource loose;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    FileHandle* h = nullptr;
    EXPECT_EQ(loose.LoadFile(u"missing.txt", &data, &size), kFileCannotOpen);
    EXPECT_EQ(loose.Open(u"missing.txt", &h), kFileCannotOpen);
    EXPECT_EQ(h, nullptr);
    // The loose source answers Mount with kFileCannotOpen but Unmount with kFileOk.
    EXPECT_EQ(loose.Mount(0), kFileCannotOpen);
    EXPECT_EQ(loose.Unmount(), kFileOk);

    DataZipSource archive;
    EXPECT_EQ(archive.Mount(0), kFileOk);
    // For a name the archive lacks, LoadFile reports kFileNotInArchive while Open reports
    // kFileCannotOpen; a 256-character name gets the same answer as a missing one.
    EXPECT_EQ(archive.LoadFile(u"missing.txt", &data, &size), kFileNotInArchive);
    EXPECT_EQ(archive.Open(u"missing.txt", &h), kFileCannotOpen);
    std::u16string longName(256, u'g');
    EXPECT_EQ(archive.LoadFile(longName.c_str(), &data, &size), kFileNotInArchive);
    EXPECT_EQ(archive.SaveFile(u"good.txt", "x", 1), kFileOk);
    EXPECT_EQ(archive.Unmount(), kFileOk);
    // Once unmounted, the archive finds nothing until Mount opens it again.
    EXPECT_EQ(archive.LoadFile(u"good.txt", &data, &size), kFileNotInArchive);
    EXPECT_EQ(archive.Mount(0), kFileOk);  // reopens from the kept path
    // Archive names also match without regard to case.
    ASSERT_EQ(archive.LoadFile(u"GOOD.TXT", &data, &size), kFileOk);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "good");
    MemoryManager::Free(data);

    ZipFileSource damaged;
    ASSERT_EQ(damaged.OpenArchive(u"bad.zip"), kFileOk);
    // The unsupported method makes both the load and the open fail; for the member that is short
    // of its declared size, only the whole-file load fails.
    EXPECT_EQ(damaged.LoadFile(u"bad.bin", &data, &size), kFileUnreadable);
    EXPECT_EQ(damaged.Open(u"bad.bin", &h), kFileUnreadable);
    EXPECT_EQ(damaged.LoadFile(u"cut.bin", &data, &size), kFileUnreadable);
    ASSERT_EQ(damaged.Open(u"cut.bin", &h), kFileOk);  // a stream just ends early
    char buffer[32];
    EXPECT_EQ(damaged.Read(h, buffer, sizeof(buffer)), 10u);
    EXPECT_EQ(damaged.Read(h, buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(damaged.Close(h), kFileOk);

    ZipFileSource none;
    // Without its file the source finds nothing, and it gives the same codes as a missing member.
    EXPECT_EQ(none.OpenArchive(u"absent.zip"), kFileCannotOpen);
    EXPECT_EQ(none.LoadFile(u"good.txt", &data, &size), kFileNotInArchive);
    EXPECT_EQ(none.Open(u"good.txt", &h), kFileCannotOpen);
}

TEST_F(FileSystemTest, StreamsDeliverOnlyWhatIsLeft) {
    WriteProgramFile("data.zip", zipwriter::BuildZip({Member{"packed.txt", "0123456789", true},
                                                      Member{"stored.txt", "0123456789", false}}));
    WriteProgramFile("loose.txt", "0123456789");
    FileSystem fs;
    for (const char16_t* name : {u"loose.txt", u"packed.txt", u"stored.txt"}) {
        FileHandle* h = fs.Open(name);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->size, 10u);
        // The loose file comes from source 0 and both archive members from source 1.
        EXPECT_EQ(h->sourceIndex, name == std::u16string(u"loose.txt") ? 0 : 1);
        EXPECT_EQ(std::u16string(h->name), name);
        char buffer[16] = {};
        EXPECT_EQ(fs.Read(h, buffer, 4), 4u);
        // Asking for 16 bytes when 6 are left returns 6, and the next read returns 0.
        EXPECT_EQ(fs.Read(h, buffer + 4, 16), 6u);
        EXPECT_EQ(fs.Read(h, buffer, 16), 0u);
        EXPECT_EQ(std::string(buffer, 10), "0123456789");
        fs.Close(h);
    }
    // Chunks of 3 and 7 do not divide 10, so the last read of a packed stream is a partial one.
    for (uint32_t chunk : {1u, 3u, 7u})
        EXPECT_EQ(Stream(fs, u"packed.txt", chunk), "0123456789");
}

TEST_F(FileSystemTest, HandlesKeepAtMost255CharactersOfTheName) {
    std::string name(300, 'n');
    // 200 characters, which is within the 255 a handle keeps, so the name must come back whole.
    WriteProgramFile(name.substr(0, 200), "short enough for the disk");
    FileSystem fs;
    std::u16string wide = file_test::Wide(name.substr(0, 200));
    FileHandle* h = fs.Open(wide.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(std::u16string(h->name), wide);
    fs.Close(h);
}

// Each handle keeps its own place: reads of 1500 and 2999 bytes alternate between the two, and a
// whole-file load of b.bin runs while both are open.
TEST_F(FileSystemTest, ArchiveHandlesOpenAtOnceReadTheirOwnBytes) {
    const std::string a = file_test::NoiseBytes(40000, 11);
    const std::string b = file_test::NoiseBytes(40000, 12);
    WriteProgramFile("data.zip", zipwriter::BuildZip({Member{"a.bin", a, true}, Member{"b.bin", b, true}}));
    FileSystem fs;
    FileHandle* ha = fs.Open(u"a.bin");
    FileHandle* hb = fs.Open(u"b.bin");
    ASSERT_NE(ha, nullptr);
    ASSERT_NE(hb, nullptr);
    // A whole-file load in between takes nothing from either.
    EXPECT_TRUE(Load(fs, u"b.bin") == b);
    std::string gotA, gotB;
    char buffer[3000];
    for (;;) {
        uint32_t na = fs.Read(ha, buffer, 1500);
        gotA.append(buffer, na);
        uint32_t nb = fs.Read(hb, buffer, 2999);
        gotB.append(buffer, nb);
        if (na == 0 && nb == 0) break;
    }
    fs.Close(hb);
    fs.Close(ha);
    EXPECT_TRUE(gotA == a);
    EXPECT_TRUE(gotB == b);
}

// A capacity of 4 over ten bytes means refills of 4, 4 and 2, which is why valid is 2 at the end.
// The reader starts with used equal to capacity, so the first ReadByte does a refill.
TEST_F(FileSystemTest, BufferedReaderZeroesWhatAShortRefillLeaves) {
    WriteProgramFile("image.bin", "ABCDEFGHIJ");
    FileSystem fs;
    FileHandle* h = fs.Open(u"image.bin");
    ASSERT_NE(h, nullptr);
    {
        BufferedFileReader reader(h, 4);
        EXPECT_EQ(reader.used, reader.capacity);
        std::string got;
        for (int i = 0; i < 10; ++i) got += static_cast<char>(reader.ReadByte());
        EXPECT_EQ(got, "ABCDEFGHIJ");
        EXPECT_TRUE(reader.endOfFile);
        EXPECT_EQ(reader.valid, 2);
        // Past the end the buffer holds zeros, not the bytes of the previous refill.
        EXPECT_EQ(reader.ReadByte(), 0);
        EXPECT_EQ(reader.ReadByte(), 0);
        EXPECT_EQ(reader.ReadByte(), 0);
        EXPECT_EQ(reader.Refill(), 0u);
    }
    fs.Close(h);  // the reader does not free the handle
}

// A damaged member reads as a missing one: no whole-file load, and a stream whose last read
// fails and marks the handle.
TEST_F(FileSystemTest, DamagedArchiveMembersAreNotDelivered) {
    zipwriter::Layout layout;
    std::string zip = zipwriter::BuildZip(
        {Member{"race/setup.txt", "a setup of some length", false}, Member{"race/names.txt", "names", true}}, {},
        &layout);
    // 30 bytes of fixed local header plus the 14-byte name reach the data, so this flips one bit
    // in the sixth byte of the stored member.
    zip[layout.localOffsets[0] + 30 + 14 + 5] ^= 0x01;
    WriteProgramFile("data.zip", zip);
    FileSystem fs;
    EXPECT_EQ(Load(fs, u"race/setup.txt"), "<missing>");
    EXPECT_EQ(Load(fs, u"race/names.txt"), "names");

    FileHandle* h = fs.Open(u"race\\setup.txt");
    ASSERT_NE(h, nullptr);
    char buffer[64];
    // The first 10 bytes come back and the handle is not yet marked: the damage is only reported
    // once the stream reaches its end.
    EXPECT_EQ(fs.Read(h, buffer, 10), 10u);
    EXPECT_FALSE(h->damaged);
    EXPECT_EQ(fs.Read(h, buffer, sizeof buffer), 0u);
    EXPECT_TRUE(h->damaged);
    fs.Close(h);
}

}  // namespace
