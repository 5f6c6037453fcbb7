/*
 * Reads ZIP archives through stdio. ZipOpenFile finds the end record near the file's end, loads
 * the whole central directory into memory, and builds a table of normalized names with each
 * record's position. ZipLocateEntry makes one record current. ZipOpenEntry then checks that
 * record's local header and returns a reader that streams stored or raw-deflate data in 8 KB reads
 * and checks the CRC-32 when the last byte arrives. Readers are chained on their archive so that
 * ZipClose can detach them, and each must still be ended with ZipCloseEntry. ZipFileSource wraps
 * all this as a file source for whole loads and handle reads.
 */
#include "engine/core/zip_archive.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/core/ascii_case.h"
#include "engine/core/byte_cursor.h"
#include "engine/core/paths.h"
#include "host/host.h"

namespace {

constexpr uint32_t kEndRecordSignature = 0x06054b50;      // "PK\5\6"
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;  // "PK\1\2"
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;    // "PK\3\4"
constexpr uint32_t kEndRecordSize = 22;
constexpr uint32_t kCentralHeaderSize = 46;
constexpr uint32_t kLocalHeaderSize = 30;
constexpr uint64_t kEndRecordSearch = 65535;
constexpr uint32_t kSearchStep = 1024;
// Each block reads 4 bytes more than one step, so a signature that straddles two steps is still
// seen whole in one block.
constexpr uint32_t kSearchBlock = kSearchStep + 4;
constexpr uint32_t kReadBufferSize = 8192;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kFlagEncrypted = 1;
// Deflate cannot expand a byte into more than 1032; a bigger claim is damage.
constexpr uint64_t kMaxDeflateRatio = 1032;
// The first buffer of a whole-member load; it doubles while the member inflates further.
constexpr uint32_t kFirstLoadCapacity = 256 * 1024;

// Positions above INT64_MAX are refused before the seek. A short read counts as failure, so
// callers get either all count bytes or false.
bool ReadAt(std::FILE* file, uint64_t position, void* buffer, size_t count) {
    if (position > static_cast<uint64_t>(INT64_MAX)) return false;
    if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0) return false;
    return std::fread(buffer, 1, count, file) == count;
}

}  // namespace

// The read state of one open member.
struct ZipEntryReader : Managed {
    ZipArchive* archive = nullptr;  // null once the archive was closed under it
    ZipEntryReader* next = nullptr;
    uint8_t* buffer = nullptr;
    z_stream stream{};
    uint64_t filePosition = 0;  // of the next compressed byte
    uint32_t compressedLeft = 0;
    uint32_t uncompressedLeft = 0;
    uint16_t method = 0;
    bool inflateReady = false;
    bool streamEnded = false;
    bool damaged = false;
    uint32_t crc = 0;          // of the bytes delivered so far
    uint32_t expectedCrc = 0;  // from the central directory
    const char* name = nullptr;  // the record's, for the report
};

// Writes one line to the debug output and returns kZipBadCrc, so callers can return its result
// directly.
static int32_t ZipReportDamage(const char* name) {
    std::string line = "Damaged archive member (CRC-32 mismatch): ";
    line += name ? name : "?";
    line += '\n';
    host::DebugOutput(line.c_str());
    return kZipBadCrc;
}

// zlib's allocations go through the memory manager.
static voidpf ZipInflateAlloc(voidpf, uInt items, uInt size) {
    // The product is checked for overflow and against INT32_MAX, because MemoryManager::Alloc
    // takes an int32_t. Either failure gives Z_NULL to zlib.
    size_t bytes = static_cast<size_t>(items) * size;
    if (size != 0 && bytes / size != items) return Z_NULL;
    if (bytes > static_cast<size_t>(INT32_MAX)) return Z_NULL;
    void* p = MemoryManager::Alloc(static_cast<int32_t>(bytes));
    std::memset(p, 0, bytes);
    return p;
}

static void ZipInflateFree(voidpf, voidpf p) { MemoryManager::Free(p); }

// Position of the end record: the signature nearest the file's end within the last 65,535
// bytes, searched in overlapping blocks. 0 is "not found".
static uint64_t ZipFindEndRecord(std::FILE* file, uint64_t fileSize) {
    if (fileSize < 5) return 0;
    uint64_t maxBack = fileSize < kEndRecordSearch ? fileSize : kEndRecordSearch;
    uint8_t block[kSearchBlock];
    // back is the distance from the file's end to the current block's start. For a 100,000-byte
    // file the first block covers bytes 98,972 to 99,999 and the next 97,948 to 98,975,
    // overlapping by 4.
    uint64_t back = 4;
    while (back < maxBack) {
        back = (back + kSearchStep > maxBack) ? maxBack : back + kSearchStep;
        uint64_t start = fileSize - back;
        uint64_t size = fileSize - start < kSearchBlock ? fileSize - start : kSearchBlock;
        if (!ReadAt(file, start, block, static_cast<size_t>(size))) return 0;
        ByteCursor in(block, static_cast<size_t>(size));
        // Scans the block backwards, starting at size - 4, the last place a 4-byte value fits, so
        // the match nearest the file's end wins.
        for (uint64_t i = size - 3; i-- > 0;) {
            if (in.U32At(i) == kEndRecordSignature) return start + i;
        }
    }
    return 0;
}

// Reads the fields in order after the 4-byte signature. Callers make sure 46 bytes are readable at
// header.
static void ZipReadEntryInfo(const uint8_t* header, ZipEntryInfo& info) {
    ByteCursor in(header, kCentralHeaderSize);
    in.Seek(4);
    info.versionMadeBy = in.U16();
    info.versionNeeded = in.U16();
    info.flags = in.U16();
    info.method = in.U16();
    info.modificationTime = in.U16();
    info.modificationDate = in.U16();
    info.crc32 = in.U32();
    info.compressedSize = in.U32();
    info.uncompressedSize = in.U32();
    info.nameLength = in.U16();
    info.extraLength = in.U16();
    info.commentLength = in.U16();
    info.diskNumber = in.U16();
    info.internalAttributes = in.U16();
    info.externalAttributes = in.U32();
    info.localHeaderOffset = in.U32();
}

// position is an absolute file offset. It is turned into an offset in the directory image and must
// leave a whole fixed header inside it. currentValid is cleared first, so a failed move leaves no
// current entry.
static int32_t ZipGoToEntry(ZipArchive* archive, int32_t index, uint32_t position) {
    archive->currentValid = false;
    uint64_t at = static_cast<uint64_t>(position) - archive->directoryOffset;
    if (position < archive->directoryOffset || at + kCentralHeaderSize > archive->directorySize)
        return kZipBadArchive;
    archive->currentIndex = index;
    archive->currentPosition = position;
    ZipReadEntryInfo(archive->directory + at, archive->current);
    archive->currentValid = true;
    return kZipOk;
}

static int32_t ZipGoToFirstEntry(ZipArchive* archive) {
    if (archive->recordCount == 0) {
        archive->currentValid = false;
        return kZipNoEntry;
    }
    return ZipGoToEntry(archive, 0, archive->entries[0].position);
}

// Copies the name into a zero-filled key buffer with '\' turned into '/'.
static void ZipNormalizeName(const char* name, char* key, size_t keySize) {
    // Zero filling lets ZipLocateEntry read four bytes even from a name shorter than that. At most
    // keySize - 1 bytes are copied, so the key stays terminated.
    std::memset(key, 0, keySize);
    for (size_t i = 0; name[i] && i + 1 < keySize; ++i) key[i] = name[i] == '\\' ? '/' : name[i];
}

// Serves both ZipClose and the failure path of ZipOpenFile.
static void FreeArchive(ZipArchive* archive) {
    MemoryManager::Free(archive->entries);
    MemoryManager::Free(archive->names);
    MemoryManager::Free(archive->directory);
    if (archive->file) std::fclose(archive->file);
    delete archive;
}

// Builds the entry table. Every record must lie whole inside the directory image and carry
// its signature; the image itself is never written.
static bool ZipBuildTable(ZipArchive* archive) {
    if (archive->entryCount == 0) return true;
    // Each stored name is at most as long as its record, and each copy is followed by 4 zero
    // bytes, hence the size of the directory plus 4 per entry plus 4. E.g. 10 entries in a
    // 2,000-byte directory need 2,044 bytes.
    uint64_t namesSize = static_cast<uint64_t>(archive->directorySize) + 4ull * archive->entryCount + 4;
    if (namesSize > INT32_MAX) return false;
    archive->names = static_cast<char*>(MemoryManager::Alloc(static_cast<int32_t>(namesSize)));
    archive->entries = static_cast<ZipEntryRecord*>(
        MemoryManager::Alloc(static_cast<int32_t>(sizeof(ZipEntryRecord) * archive->entryCount)));
    char* out = archive->names;
    uint64_t at = 0;
    for (int32_t i = 0; i < archive->entryCount; ++i) {
        // The fixed part and the signature are checked first, then the record's name, extra and
        // comment lengths must also fit inside the directory before the name is read.
        if (at + kCentralHeaderSize > archive->directorySize) return false;
        const uint8_t* header = archive->directory + at;
        ByteCursor in(header, kCentralHeaderSize);
        if (in.U32At(0) != kCentralHeaderSignature) return false;
        uint32_t nameLength = in.U16At(28);
        uint64_t recordSize = static_cast<uint64_t>(kCentralHeaderSize) + nameLength + in.U16At(30) + in.U16At(32);
        if (at + recordSize > archive->directorySize) return false;

        const char* stored = reinterpret_cast<const char*>(header + kCentralHeaderSize);
        // Names are cut at kZipStoredNameLength and at any zero byte inside them. '\' becomes '/'
        // as in ZipNormalizeName, so both sides compare alike.
        size_t length = nameLength < static_cast<uint32_t>(kZipStoredNameLength) ? nameLength : kZipStoredNameLength;
        length = strnlen(stored, length);
        for (size_t k = 0; k < length; ++k) out[k] = stored[k] == '\\' ? '/' : stored[k];
        std::memset(out + length, 0, 4);  // short names compare as zero-padded in the filter

        ZipEntryRecord& record = archive->entries[i];
        record.name = out;
        record.index = i;
        // The absolute offset that ZipGoToEntry expects.
        record.position = static_cast<uint32_t>(archive->directoryOffset + at);
        // Advances past the copied name and its 4 zero bytes.
        out += length + 4;
        at += recordSize;
    }
    // Set only after every record has passed its checks.
    archive->recordCount = archive->entryCount;
    return true;
}

ZipArchive* ZipOpen(const char16_t* path) {
    if (!path) return nullptr;
    // The file is opened for binary reading, and ZipOpenFile takes it over.
    std::FILE* file = host::OpenFile(std::u16string(path), "rb");
    if (!file) return nullptr;
    return ZipOpenFile(file);
}

// Reads the end record and the directory image; false when the archive fails a check.
static bool ZipReadDirectory(ZipArchive* archive) {
    std::FILE* file = archive->file;
    // The seek to the end gives the file's size.
    if (fseeko(file, 0, SEEK_END) != 0) return false;
    off_t length = ftello(file);
    if (length < 0) return false;
    archive->fileSize = static_cast<uint64_t>(length);

    uint64_t end = ZipFindEndRecord(file, archive->fileSize);
    uint8_t record[kEndRecordSize];
    if (end == 0 || end + kEndRecordSize > archive->fileSize || !ReadAt(file, end, record, kEndRecordSize))
        return false;
    ByteCursor in(record, kEndRecordSize);
    uint16_t thisDisk = in.U16At(4);
    uint16_t directoryDisk = in.U16At(6);
    uint16_t entriesHere = in.U16At(8);
    uint16_t entriesTotal = in.U16At(10);
    archive->endRecordPosition = end;
    archive->directorySize = in.U32At(12);
    archive->directoryOffset = in.U32At(16);
    archive->commentLength = in.U16At(20);
    archive->entryCount = entriesHere;
    // Only single-disk archives whose two entry counts agree are accepted.
    if (thisDisk != 0 || directoryDisk != 0 || entriesHere != entriesTotal) return false;

    // The directory must end right at the end record: an archive with bytes in front of it
    // (a self-extractor, a prefixed file) is refused rather than read at shifted offsets.
    uint64_t directoryEnd = static_cast<uint64_t>(archive->directoryOffset) + archive->directorySize;
    // The size limit also keeps directorySize + 1 within Alloc's int32_t argument.
    if (directoryEnd != end || archive->directorySize >= static_cast<uint32_t>(INT32_MAX)) return false;

    archive->directory =
        static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<int32_t>(archive->directorySize + 1)));
    archive->directory[archive->directorySize] = 0;
    // A short read of the directory fails the whole open.
    return ReadAt(file, archive->directoryOffset, archive->directory, archive->directorySize);
}

// Takes ownership of file: on any failure FreeArchive closes it together with the partly built
// archive.
ZipArchive* ZipOpenFile(std::FILE* file) {
    if (!file) return nullptr;
    ZipArchive* archive = new ZipArchive;
    archive->file = file;
    if (!ZipReadDirectory(archive) || !ZipBuildTable(archive)) {
        FreeArchive(archive);
        return nullptr;
    }
    // An open archive starts with entry 0 current, or with none when it is empty.
    ZipGoToFirstEntry(archive);
    return archive;
}

int32_t ZipClose(ZipArchive* archive) {
    if (!archive) return kZipBadArgument;
    // Readers still open keep their memory but lose their archive, so ZipReadEntry then answers
    // kZipBadArgument and ZipCloseEntry only frees them.
    for (ZipEntryReader* r = archive->readers; r; r = r->next) r->archive = nullptr;
    FreeArchive(archive);
    return kZipOk;
}

int32_t ZipLocateEntry(ZipArchive* archive, const char* name) {
    // strnlen stops one past kZipMaxNameLength, so a longer name is refused without scanning it to
    // its end.
    if (!archive || !name || strnlen(name, kZipMaxNameLength + 1) > static_cast<size_t>(kZipMaxNameLength))
        return kZipBadArgument;
    if (archive->recordCount == 0) return kZipNoEntry;
    char key[512];
    ZipNormalizeName(name, key, sizeof(key));
    uint32_t keyHead;
    // memcpy reads the four leading bytes of each name, which need no alignment. Both sides are
    // zero-padded.
    std::memcpy(&keyHead, key, 4);
    for (int32_t i = 0; i < archive->recordCount; ++i) {
        const ZipEntryRecord& record = archive->entries[i];
        uint32_t head;
        std::memcpy(&head, record.name, 4);
        // The case bit of letters is masked out: a cheap test before the full comparison.
        if (((head ^ keyHead) & 0x1f1f1f1fu) != 0) continue;
        // The first match in directory order wins and becomes the current entry.
        if (EqualIgnoringCase(record.name, key)) return ZipGoToEntry(archive, record.index, record.position);
    }
    return kZipNoEntry;
}

int32_t ZipOpenEntry(ZipArchive* archive, ZipEntryReader** out) {
    // out is cleared before any check, so every failure leaves it null.
    if (out) *out = nullptr;
    if (!archive || !out || !archive->currentValid) return kZipBadArgument;
    const ZipEntryInfo& info = archive->current;
    if ((info.flags & kFlagEncrypted) || (info.method != kMethodStored && info.method != kMethodDeflated))
        return kZipBadEntry;

    // The data follows the member's own local header, whose name and extra lengths may differ
    // from the central ones. Header and data must lie in front of the central directory.
    uint64_t limit = archive->directoryOffset;
    uint8_t local[kLocalHeaderSize];
    if (static_cast<uint64_t>(info.localHeaderOffset) + kLocalHeaderSize > limit) return kZipBadEntry;
    if (!ReadAt(archive->file, info.localHeaderOffset, local, kLocalHeaderSize)) return kZipFileError;
    ByteCursor in(local, kLocalHeaderSize);
    if (in.U32At(0) != kLocalHeaderSignature) return kZipBadEntry;
    // The local header's own name and extra lengths, at offsets 26 and 28, place the data; e.g. a
    // header at 100 with lengths 8 and 0 puts the data at 138.
    uint64_t data = static_cast<uint64_t>(info.localHeaderOffset) + kLocalHeaderSize + in.U16At(26) + in.U16At(28);
    if (data + info.compressedSize > limit) return kZipBadEntry;
    // Stored data cannot grow, and deflated data may claim at most kMaxDeflateRatio times its
    // input plus 64; e.g. 10 compressed bytes may claim up to 10,384.
    if (info.method == kMethodStored && info.uncompressedSize > info.compressedSize) return kZipBadEntry;
    if (info.method == kMethodDeflated &&
        info.uncompressedSize > kMaxDeflateRatio * info.compressedSize + 64)
        return kZipBadEntry;

    // No read reaches the end of an empty member, so its check is made here.
    if (info.uncompressedSize == 0 && info.crc32 != 0)
        return ZipReportDamage(archive->entries[archive->currentIndex].name);

    ZipEntryReader* reader = new ZipEntryReader;
    reader->method = info.method;
    if (info.method == kMethodDeflated) {
        reader->stream.zalloc = ZipInflateAlloc;
        reader->stream.zfree = ZipInflateFree;
        reader->stream.opaque = Z_NULL;
        // Negative window bits select raw deflate, without a zlib header or trailer.
        if (inflateInit2(&reader->stream, -MAX_WBITS) != Z_OK) {
            delete reader;
            return kZipBadEntry;
        }
        reader->inflateReady = true;
    }
    reader->buffer = static_cast<uint8_t*>(MemoryManager::Alloc(kReadBufferSize));
    reader->filePosition = data;
    reader->compressedLeft = info.compressedSize;
    reader->uncompressedLeft = info.uncompressedSize;
    reader->expectedCrc = info.crc32;
    reader->name = archive->entries[archive->currentIndex].name;
    // The stream starts with no input, so the first ZipReadEntry fills the buffer from
    // filePosition.
    reader->stream.next_in = reader->buffer;
    reader->stream.avail_in = 0;
    reader->archive = archive;
    // Pushed at the head of the archive's list, where ZipClose and ZipCloseEntry look for it.
    reader->next = archive->readers;
    archive->readers = reader;
    *out = reader;
    return kZipOk;
}

// Returns the count delivered, 0 at the member's end or for a count of 0, or an error code. Each
// request is cut to what is left uncompressed, so a member never yields more than the directory
// claims.
int32_t ZipReadEntry(ZipEntryReader* reader, void* buffer, uint32_t count) {
    if (!reader || !reader->archive) return kZipBadArgument;
    if (reader->damaged) return kZipBadCrc;
    if (count == 0) return 0;
    // Caps the count so that the result fits the int32_t return.
    if (count > static_cast<uint32_t>(INT32_MAX)) count = INT32_MAX;
    uint32_t space = count < reader->uncompressedLeft ? count : reader->uncompressedLeft;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t delivered = 0;
    z_stream& s = reader->stream;
    while (space > 0 && !reader->streamEnded) {
        // The 8 KB buffer is refilled only once its bytes are used up and compressed bytes remain.
        if (s.avail_in == 0 && reader->compressedLeft > 0) {
            uint32_t n = reader->compressedLeft < kReadBufferSize ? reader->compressedLeft : kReadBufferSize;
            if (!ReadAt(reader->archive->file, reader->filePosition, reader->buffer, n)) return kZipFileError;
            reader->filePosition += n;
            reader->compressedLeft -= n;
            s.next_in = reader->buffer;
            s.avail_in = n;
        }
        if (reader->method == kMethodStored) {
            // A stored member that runs out of input ends the call early, with fewer bytes
            // delivered.
            if (s.avail_in == 0) break;
            uint32_t n = space < s.avail_in ? space : s.avail_in;
            std::memcpy(out + delivered, s.next_in, n);
            s.next_in += n;
            s.avail_in -= n;
            delivered += n;
            space -= n;
            reader->uncompressedLeft -= n;
            continue;
        }
        // inflate writes straight into the caller's buffer, and produced is the part of space it
        // filled.
        s.next_out = out + delivered;
        s.avail_out = space;
        uInt inBefore = s.avail_in;
        int result = inflate(&s, Z_SYNC_FLUSH);
        uint32_t produced = space - s.avail_out;
        delivered += produced;
        space -= produced;
        reader->uncompressedLeft -= produced;
        if (result == Z_STREAM_END) {
            reader->streamEnded = true;
            break;
        }
        // Any other zlib result is returned unchanged.
        if (result != Z_OK) return result;
        // Without progress the stream is cut short.
        if (produced == 0 && s.avail_in == inBefore) return Z_BUF_ERROR;
    }
    // The CRC accumulates over every delivered byte across calls but is compared only once
    // uncompressedLeft reaches 0. A mismatch marks the reader damaged, so every later read returns
    // kZipBadCrc.
    reader->crc = static_cast<uint32_t>(crc32(reader->crc, out, delivered));
    if (reader->uncompressedLeft == 0 && delivered > 0 && reader->crc != reader->expectedCrc)
    {
        reader->damaged = true;
        return ZipReportDamage(reader->name);
    }
    return static_cast<int32_t>(delivered);
}

// Unlinks the reader only while its archive is still open, then ends inflate and frees the buffer.
int32_t ZipCloseEntry(ZipEntryReader* reader) {
    if (!reader) return kZipBadArgument;
    if (reader->archive) {
        for (ZipEntryReader** link = &reader->archive->readers; *link; link = &(*link)->next) {
            if (*link == reader) {
                *link = reader->next;
                break;
            }
        }
    }
    if (reader->inflateReady) inflateEnd(&reader->stream);
    MemoryManager::Free(reader->buffer);
    delete reader;
    return kZipOk;
}

// ---------------------------------------------------------------------------------------------
// ZipFileSource and DataZipSource

namespace {

// Keeps the low 8 bits of each character. A name too long for a lookup stays too long.
void NarrowName(const char16_t* name, char (&out)[kZipStoredNameLength + 1]) {
    int32_t n = 0;
    if (name)
        while (name[n] && n < kZipStoredNameLength) {
            out[n] = static_cast<char>(name[n] & 0xff);
            ++n;
        }
    // n is at most kZipStoredNameLength, the array's last index, so the terminator always fits.
    out[n] = 0;
}

}  // namespace

ZipFileSource::~ZipFileSource() {
    // ZipClose also detaches any readers still open on the archive.
    if (archive) ZipClose(archive);
    MemoryManager::Free(path);
}

int32_t ZipFileSource::OpenArchive(const char16_t* newPath) {
    if (archive) {
        ZipClose(archive);
        archive = nullptr;
    }
    // The copy is made before the old path is freed, so newPath may be the stored path itself.
    // path stays set when the open fails, so Mount can try again.
    char16_t* copy = MemoryManager::WcsDup(newPath);
    MemoryManager::Free(path);
    path = copy;
    archive = ZipOpen(path);
    return archive ? kFileOk : kFileCannotOpen;
}

int32_t ZipFileSource::Mount(int32_t) {
    if (!path) return kFileCannotOpen;
    // path is detached first so that OpenArchive frees no string it still has to copy from. The
    // old copy is freed afterwards.
    char16_t* old = path;
    path = nullptr;
    int32_t result = OpenArchive(old);
    MemoryManager::Free(old);
    return result;
}

int32_t DataZipSource::Mount(int32_t) {
    // Replaces any archive and path held before with data.zip at the path MakePath builds.
    std::u16string full = MakePath(u"data.zip");
    return OpenArchive(full.c_str());
}

int32_t ZipFileSource::Unmount() {
    if (archive) {
        ZipClose(archive);
        archive = nullptr;
    }
    return kFileOk;
}

// Nothing is written, yet the result reports kFileOk.
int32_t ZipFileSource::SaveFile(const char16_t*, const void*, uint32_t) { return kFileOk; }

int32_t ZipFileSource::LoadFile(const char16_t* name, uint8_t** data, uint32_t* size) {
    char narrow[kZipStoredNameLength + 1];
    NarrowName(name, narrow);
    if (!archive || ZipLocateEntry(archive, narrow) != kZipOk) return kFileNotInArchive;
    uint32_t length = archive->current.uncompressedSize;
    // The limit leaves room for two trailing zero bytes within Alloc's int32_t size.
    if (length > static_cast<uint32_t>(INT32_MAX - 2)) return kFileUnreadable;
    ZipEntryReader* reader = nullptr;
    if (ZipOpenEntry(archive, &reader) != kZipOk) return kFileUnreadable;
    // The directory's size is a claim: the buffer grows with what actually inflates, so a small
    // member claiming gigabytes costs memory only for the bytes it really holds.
    uint32_t capacity = length < kFirstLoadCapacity ? length : kFirstLoadCapacity;
    uint8_t* buffer = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<int32_t>(capacity + 2)));
    uint32_t filled = 0;
    bool failed = false;
    while (filled < length) {
        if (filled == capacity) {
            // Doubles until doubling would pass the claimed length, then takes the length exactly;
            // e.g. 600 KB grows 256, 512, then 600.
            capacity = length - capacity < capacity ? length : capacity * 2;
            buffer = static_cast<uint8_t*>(MemoryManager::Realloc(buffer, static_cast<int32_t>(capacity + 2)));
        }
        int32_t got = ZipReadEntry(reader, buffer + filled, capacity - filled);
        // An error, or a read of 0 before the claimed length is reached, fails the load, so a
        // member shorter than claimed is unreadable.
        if (got <= 0) {
            failed = true;
            break;
        }
        filled += static_cast<uint32_t>(got);
    }
    // The reader is closed on every path before the result is decided.
    if (ZipCloseEntry(reader) != kZipOk || failed || filled != length) {
        MemoryManager::Free(buffer);
        return kFileUnreadable;
    }
    // Two zero bytes follow the data, in the 2 spare bytes the buffer was sized with; the size
    // reported excludes them.
    buffer[length] = 0;
    buffer[length + 1] = 0;
    *data = buffer;
    if (size) *size = length;
    return kFileOk;
}

int32_t ZipFileSource::Open(const char16_t* name, FileHandle** handle) {
    *handle = nullptr;
    char narrow[kZipStoredNameLength + 1];
    NarrowName(name, narrow);
    if (!archive || ZipLocateEntry(archive, narrow) != kZipOk) return kFileCannotOpen;
    ZipEntryReader* reader = nullptr;
    if (ZipOpenEntry(archive, &reader) != kZipOk) return kFileUnreadable;
    FileHandle* h = new FileHandle;
    // The handle owns the reader and reports the directory's uncompressed size; Close ends both.
    h->size = archive->current.uncompressedSize;
    h->entry = reader;
    h->source = this;
    *handle = h;
    return kFileOk;
}

uint32_t ZipFileSource::Read(FileHandle* handle, void* buffer, uint32_t count) {
    if (!handle || !handle->entry || handle->position >= handle->size) return 0;
    // Reads are capped at the bytes left before size.
    uint32_t want = count < handle->size - handle->position ? count : handle->size - handle->position;
    int32_t got = ZipReadEntry(handle->entry, buffer, want);
    // A ZipReadEntry error sets handle->damaged and reads as 0, so a caller can tell damage from
    // an end by that flag.
    if (got < 0) handle->damaged = true;
    if (got <= 0) return 0;
    handle->position += static_cast<uint32_t>(got);
    return static_cast<uint32_t>(got);
}

int32_t ZipFileSource::Close(FileHandle* handle) {
    if (!handle) return kFileCannotOpen;
    if (handle->entry) ZipCloseEntry(handle->entry);
    delete handle;
    return kFileOk;
}
