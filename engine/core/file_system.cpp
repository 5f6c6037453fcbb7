/*
 * Implements the sources and the chain that asks them. The FileSource base refuses everything.
 * LooseFileSource checks a name with IsSafeName, maps it with MakePath and reads or writes it
 * through host::OpenFile. FileSystem lists the loose source before a DataZipSource and stops at
 * the first that answers kFileOk. An opened handle records the index of its source, so Read and
 * Close return to that source, while BufferedFileReader refills through the handle's source
 * directly.
 */
#include "engine/core/file_system.h"

#include <climits>
#include <cstring>
#include <string>

#include "engine/core/paths.h"
#include "engine/core/zip_archive.h"
#include "host/host.h"

FileSystem* TheFileSystem = nullptr;

// ---------------------------------------------------------------------------------------------
// FileSource: the answers of a source that supports nothing.

FileSource::~FileSource() = default;
int32_t FileSource::Mount(int32_t) { return kFileCannotOpen; }
int32_t FileSource::LoadFile(const char16_t*, uint8_t**, uint32_t*) { return kFileCannotOpen; }
int32_t FileSource::SaveFile(const char16_t*, const void*, uint32_t) { return kFileCannotOpen; }
int32_t FileSource::Unmount() { return kFileCannotOpen; }
uint32_t FileSource::Read(FileHandle*, void*, uint32_t) { return 0; }
int32_t FileSource::Close(FileHandle*) { return kFileCannotOpen; }

// ---------------------------------------------------------------------------------------------
// LooseFileSource

namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Length of an open file, or -1 when it cannot be told. Leaves the file at its start.
int64_t FileLength(std::FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    off_t length = ftello(file);
    if (length < 0 || fseeko(file, 0, SEEK_SET) != 0) return -1;
    return static_cast<int64_t>(length);
}

}  // namespace

bool LooseFileSource::IsSafeName(const char16_t* name) {
    if (!name || !name[0]) return false;
    const char16_t* component = name;
    for (const char16_t* p = name;; ++p) {
        if (!*p || IsSeparator(*p)) {
            // Each component is checked at its separator and at the terminator, so "a/../b" and a
            // trailing "data/.." are refused while "..b" and "..." pass.
            if (p - component == 2 && component[0] == u'.' && component[1] == u'.') return false;
            if (!*p) break;
            component = p + 1;
        }
    }
    return true;
}

int32_t LooseFileSource::Mount(int32_t) { return kFileCannotOpen; }
int32_t LooseFileSource::Unmount() { return kFileOk; }

int32_t LooseFileSource::LoadFile(const char16_t* name, uint8_t** data, uint32_t* size) {
    if (!IsSafeName(name)) return kFileCannotOpen;
    std::FILE* file = host::OpenFile(MakePath(name), "rb");
    if (!file) return kFileCannotOpen;
    int64_t length = FileLength(file);
    // An empty file counts as a failed read, so the archive is asked next.
    if (length <= 0 || length > INT32_MAX - 2) {
        std::fclose(file);
        return kFileCannotOpen;
    }
    // The INT32_MAX - 2 bound keeps length + 2 within int32 for Alloc. The two extra bytes, zeroed
    // below, end the data with a zero of either one or two bytes.
    uint8_t* buffer = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<int32_t>(length + 2)));
    // A short read frees the buffer, so the caller gets nothing.
    if (std::fread(buffer, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
        MemoryManager::Free(buffer);
        std::fclose(file);
        return kFileCannotOpen;
    }
    buffer[length] = 0;
    buffer[length + 1] = 0;
    std::fclose(file);
    *data = buffer;
    if (size) *size = static_cast<uint32_t>(length);
    return kFileOk;
}

int32_t LooseFileSource::SaveFile(const char16_t* name, const void* data, uint32_t size) {
    if (!IsSafeName(name)) return kFileCannotOpen;
    std::FILE* file = host::OpenFile(MakePath(name), "wb");
    if (!file) return kFileCannotOpen;
    // A size of 0 still leaves an empty file, since "wb" truncates.
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
    return kFileOk;
}

int32_t LooseFileSource::Open(const char16_t* name, FileHandle** handle) {
    *handle = nullptr;
    if (!IsSafeName(name)) return kFileCannotOpen;
    std::FILE* file = host::OpenFile(MakePath(name), "rb");
    if (!file) return kFileCannotOpen;
    int64_t length = FileLength(file);
    // Unlike LoadFile, an empty file opens here, giving a handle of size 0 whose reads return 0.
    if (length < 0 || length > UINT32_MAX) {
        std::fclose(file);
        return kFileCannotOpen;
    }
    FileHandle* h = new FileHandle;
    h->size = static_cast<uint32_t>(length);
    h->file = file;
    h->source = this;
    *handle = h;
    return kFileOk;
}

uint32_t LooseFileSource::Read(FileHandle* handle, void* buffer, uint32_t count) {
    if (!handle || !handle->file || handle->position >= handle->size) return 0;
    // Reads are cut to what is left: with size 100, position 90 and count 64, 10 bytes are asked
    // for.
    uint32_t want = count < handle->size - handle->position ? count : handle->size - handle->position;
    uint32_t got = static_cast<uint32_t>(std::fread(buffer, 1, want, handle->file));
    handle->position += got;
    return got;
}

int32_t LooseFileSource::Close(FileHandle* handle) {
    if (!handle) return kFileCannotOpen;
    if (handle->file) std::fclose(handle->file);
    delete handle;
    return kFileOk;
}

// ---------------------------------------------------------------------------------------------
// FileSystem

FileSystem::FileSystem() {
    // The loose source comes first, so a loose file wins over an archive member of the same name.
    FileSource* loose = new LooseFileSource;
    loose->Mount(0);
    sources_.Add(loose);
    FileSource* archive = new DataZipSource;
    archive->Mount(0);
    sources_.Add(archive);
}

FileSystem::~FileSystem() {
    for (int32_t i = 0; i < sources_.Count(); ++i) sources_[i]->Unmount();
    sources_.Clear();
}

int32_t FileSystem::LoadFile(const char16_t* name, uint8_t** data, uint32_t* size) {
    for (int32_t i = 0; i < sources_.Count(); ++i)
        if (sources_[i]->LoadFile(name, data, size) == kFileOk) return 0;
    return 1;
}

FileHandle* FileSystem::Open(const char16_t* name) {
    for (int32_t i = 0; i < sources_.Count(); ++i) {
        FileHandle* handle = nullptr;
        if (sources_[i]->Open(name, &handle) != kFileOk || !handle) continue;
        // Read and Close route through this index, not through the pointer.
        handle->sourceIndex = i;
        handle->source = sources_[i];
        int32_t n = 0;
        // At most 255 characters are copied, with the zero at index n; a 300-character name keeps
        // its first 255.
        while (name[n] && n < kFileHandleNameLength) {
            handle->name[n] = name[n];
            ++n;
        }
        handle->name[n] = 0;
        return handle;
    }
    return nullptr;
}

uint32_t FileSystem::Read(FileHandle* handle, void* buffer, uint32_t count) {
    // A handle whose index lies outside the list reads nothing.
    if (!handle || handle->sourceIndex < 0 || handle->sourceIndex >= sources_.Count()) return 0;
    return sources_[handle->sourceIndex]->Read(handle, buffer, count);
}

void FileSystem::Close(FileHandle* handle) {
    if (!handle || handle->sourceIndex < 0 || handle->sourceIndex >= sources_.Count()) return;
    sources_[handle->sourceIndex]->Close(handle);
}

// ---------------------------------------------------------------------------------------------
// BufferedFileReader

BufferedFileReader::BufferedFileReader(FileHandle* h, int32_t size)
    : handle(h), capacity(size > 0 ? size : 1) {
    buffer = static_cast<uint8_t*>(MemoryManager::Alloc(capacity));
    // used starts at capacity, so the first ReadByte refills before taking a byte.
    used = capacity;
}

BufferedFileReader::~BufferedFileReader() { MemoryManager::Free(buffer); }

uint32_t BufferedFileReader::Refill() {
    uint32_t got = 0;
    // With no handle or source, got stays 0, so the whole buffer is zeroed and endOfFile is set.
    if (handle && handle->source) got = handle->source->Read(handle, buffer, static_cast<uint32_t>(capacity));
    if (got > static_cast<uint32_t>(capacity)) got = static_cast<uint32_t>(capacity);
    // With capacity 4096 and 1000 bytes read, bytes 1000 to 4095 become zero, valid is 1000 and
    // endOfFile is set.
    if (got < static_cast<uint32_t>(capacity)) {
        std::memset(buffer + got, 0, static_cast<size_t>(capacity) - got);
        endOfFile = true;
    }
    valid = static_cast<int32_t>(got);
    used = 0;
    return got;
}
