// Read access to the members of a zip archive (stored or deflated). The whole central directory
// is read once when the archive opens, so lookups never touch the file. Every size and offset
// taken from the file is checked against the file before it is used: an archive that fails a
// check is no archive, and a member that fails one cannot be opened.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/core/file_system.h"
#include "engine/core/memory_manager.h"

// Results of the reader's operations; other negative values are zlib's inflate errors.
enum : int32_t {
    kZipOk = 0,
    kZipFileError = -1,     // the file cannot be positioned or read
    kZipNoEntry = -100,     // no entry of that name
    kZipBadArgument = -102, // no archive, a name of 256 characters or more, no current entry
    kZipBadArchive = -103,  // not a single-disk archive, or its entry counts disagree
    kZipBadEntry = -104,    // the member's method, flags, local header or sizes cannot be read
    kZipBadCrc = -105,      // the member's bytes do not match its CRC-32
};

// Longest name a lookup accepts; stored names are cut after kZipStoredNameLength characters.
constexpr int32_t kZipMaxNameLength = 255;
constexpr int32_t kZipStoredNameLength = 256;

// The fixed fields of a central directory file header, after its signature.
struct ZipEntryInfo {
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t modificationTime = 0;
    uint16_t modificationDate = 0;
    uint32_t crc32 = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
    uint16_t commentLength = 0;
    uint16_t diskNumber = 0;
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    uint32_t localHeaderOffset = 0;
};

struct ZipEntryRecord {
    const char* name;   // '\' turned into '/', zero-padded to at least four bytes
    int32_t index;      // in directory order
    uint32_t position;  // of the central header, from the archive start
};

struct ZipEntryReader;

struct ZipArchive : Managed {
    std::FILE* file = nullptr;
    uint64_t fileSize = 0;
    int32_t entryCount = 0;
    uint16_t commentLength = 0;
    uint64_t endRecordPosition = 0;
    uint32_t directorySize = 0;
    uint32_t directoryOffset = 0;

    int32_t currentIndex = 0;
    uint32_t currentPosition = 0;
    bool currentValid = false;
    ZipEntryInfo current;

    uint8_t* directory = nullptr;  // the central directory as read; never written
    char* names = nullptr;         // the records' names
    ZipEntryRecord* entries = nullptr;
    int32_t recordCount = 0;

    ZipEntryReader* readers = nullptr;  // members open on this archive
};

// Null when the file cannot be opened or is not a well-formed single-disk archive that starts
// at byte 0 of the file.
ZipArchive* ZipOpen(const char16_t* path);
// The same over a file already open for reading; the archive takes the file (also on failure).
ZipArchive* ZipOpenFile(std::FILE* file);
// Members still open stay valid to close; their reads then fail.
int32_t ZipClose(ZipArchive* archive);
// Makes the entry current. Case is ignored and '\' equals '/'; the first match in directory
// order wins.
int32_t ZipLocateEntry(ZipArchive* archive, const char* name);
// Opens the current entry with a read state of its own; any number may be open at once.
int32_t ZipOpenEntry(ZipArchive* archive, ZipEntryReader** reader);
// Bytes delivered (0 to count, never past the uncompressed size) or a negative result. The read
// that reaches the member's end compares the CRC-32 of all its bytes: a mismatch answers
// kZipBadCrc (and names the member in the debug output) instead of the last bytes.
int32_t ZipReadEntry(ZipEntryReader* reader, void* buffer, uint32_t count);
int32_t ZipCloseEntry(ZipEntryReader* reader);

// Reads the members of one archive file.
class ZipFileSource : public FileSource {
public:
    ~ZipFileSource() override;
    // Reopens the archive from the kept path.
    int32_t Mount(int32_t kind) override;
    int32_t Unmount() override;
    int32_t LoadFile(const char16_t* name, uint8_t** data, uint32_t* size) override;
    int32_t SaveFile(const char16_t* name, const void* data, uint32_t size) override;
    int32_t Open(const char16_t* name, FileHandle** handle) override;
    uint32_t Read(FileHandle* handle, void* buffer, uint32_t count) override;
    int32_t Close(FileHandle* handle) override;

    // Keeps a copy of the path and opens the archive there: 0, or 2 when there is none.
    int32_t OpenArchive(const char16_t* path);

    ZipArchive* archive = nullptr;
    char16_t* path = nullptr;
};

// "data.zip" in the program's folder.
class DataZipSource : public ZipFileSource {
public:
    int32_t Mount(int32_t kind) override;
};
