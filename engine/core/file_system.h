// Every data file is read through one FileSystem: an ordered list of sources asked in turn,
// loose files below the program's folder first, then the members of data.zip. Two ways to read:
// a whole-file load into one buffer, and open/read/close over a FileHandle.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/core/memory_manager.h"
#include "engine/core/ptr_array.h"

class FileSource;
struct ZipEntryReader;

// Answers of the sources.
enum : int32_t {
    kFileOk = 0,
    kFileNotInArchive = 1,  // whole-file load: the archive lacks the name, or there is no archive
    kFileCannotOpen = 2,    // cannot be opened, not there, or not supported by the source
    kFileUnreadable = 3,    // the archive holds the member but it cannot be read completely
};

// Longest name a handle keeps; longer names are cut in the copy.
constexpr int32_t kFileHandleNameLength = 255;

// One open file or archive member. Made by a source's Open, freed by its Close.
struct FileHandle : Managed {
    uint32_t position = 0;  // bytes already read
    uint32_t size = 0;      // length of the file, or the member's uncompressed size
    int32_t sourceIndex = -1;
    FileSource* source = nullptr;     // the source that made the handle
    std::FILE* file = nullptr;        // loose file
    ZipEntryReader* entry = nullptr;  // archive member: this handle's own read state
    bool damaged = false;             // a read found the member damaged: what it gave is not the file
    char16_t name[kFileHandleNameLength + 1] = {};
};

class FileSource : public Managed {
public:
    virtual ~FileSource();
    virtual int32_t Mount(int32_t kind);
    // On success the caller owns *data (size + 2 bytes, the last two zero; MemoryManager::Free).
    virtual int32_t LoadFile(const char16_t* name, uint8_t** data, uint32_t* size);
    virtual int32_t SaveFile(const char16_t* name, const void* data, uint32_t size);
    virtual int32_t Unmount();
    virtual int32_t Open(const char16_t* name, FileHandle** handle) = 0;
    // Bytes delivered; never more than what is left of the file.
    virtual uint32_t Read(FileHandle* handle, void* buffer, uint32_t count);
    virtual int32_t Close(FileHandle* handle);
};

// Plain files below the program's folder; a name that begins with a separator lies below the
// device's root folder. Names that hold a ".." component are refused: data files never climb
// out of either folder.
class LooseFileSource : public FileSource {
public:
    int32_t Mount(int32_t kind) override;
    int32_t Unmount() override;
    int32_t LoadFile(const char16_t* name, uint8_t** data, uint32_t* size) override;
    int32_t SaveFile(const char16_t* name, const void* data, uint32_t size) override;
    int32_t Open(const char16_t* name, FileHandle** handle) override;
    uint32_t Read(FileHandle* handle, void* buffer, uint32_t count) override;
    int32_t Close(FileHandle* handle) override;

    // False for names that must not reach the disk (see above).
    static bool IsSafeName(const char16_t* name);
};

class FileSystem : public Managed {
public:
    // The loose source first, then data.zip from the program's folder; both stay in the list
    // whatever their mount answered.
    FileSystem();
    // Unmounts every source in list order, then deletes them.
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // 0 when a source delivered the whole file (the caller then owns *data: size + 2 bytes, the
    // last two zero, released with MemoryManager::Free); 1 when none did.
    int32_t LoadFile(const char16_t* name, uint8_t** data, uint32_t* size);
    // Null when no source opens the name.
    FileHandle* Open(const char16_t* name);
    uint32_t Read(FileHandle* handle, void* buffer, uint32_t count);
    void Close(FileHandle* handle);

    int32_t SourceCount() const { return sources_.Count(); }
    FileSource* Source(int32_t index) const { return sources_[index]; }

private:
    PtrArray<FileSource> sources_;
};

// The one file system of the running program (null before the engine starts and after it stops).
extern FileSystem* TheFileSystem;

// Reads a stream through a fixed buffer. The consumer takes buffer[used] and adds 1 to used,
// calling Refill first whenever used equals capacity (so at creation).
class BufferedFileReader : public Managed {
public:
    BufferedFileReader(FileHandle* handle, int32_t capacity);
    ~BufferedFileReader();  // frees the buffer, not the handle
    BufferedFileReader(const BufferedFileReader&) = delete;
    BufferedFileReader& operator=(const BufferedFileReader&) = delete;

    // Bytes delivered. After a short refill the rest of the buffer reads as zeros and
    // endOfFile is set, so a truncated file never shows stale bytes.
    uint32_t Refill();
    uint8_t ReadByte() {
        if (used >= capacity) Refill();
        return buffer[used++];
    }

    FileHandle* handle;
    uint8_t* buffer;
    int32_t used;
    int32_t capacity;
    int32_t valid = 0;  // bytes of the buffer that came from the file
    bool endOfFile = false;
};
