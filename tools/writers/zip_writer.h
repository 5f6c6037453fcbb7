// A small zip writer for our tools, tests and fuzz seeds: stored or deflated members, one disk,
// no data descriptors. Tests that need damaged or unusual archives build a valid one and patch
// it through the returned layout.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace zipwriter {

// One archive entry. The name and the data go in as given, and BuildZip compresses the data when
// deflate is set. The two extra fields are written separately, so a test can make the local and
// central headers disagree.
struct Member {
    Member() = default;
    Member(std::string memberName, std::string bytes, bool deflated = true)
        : name(std::move(memberName)), data(std::move(bytes)), deflate(deflated) {}

    std::string name;
    std::string data;
    bool deflate = true;
    std::string localExtra;    // extra field of the local header
    std::string centralExtra;  // extra field of the central header
    std::string comment;
    uint16_t time = 0;
    // Packed as (year-1980)<<9 | month<<5 | day, so 1980-01-01 is (0<<9)|(1<<5)|1 = 33.
    uint16_t date = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
};

// Where the writer put things, for tests that patch an archive.
struct Layout {
    // Offsets from the start of the archive, one per member in input order.
    std::vector<uint32_t> localOffsets;
    // These end up as archive offsets too, because BuildZip adds directoryOffset to each one after
    // the loop.
    std::vector<uint32_t> centralOffsets;
    uint32_t directoryOffset = 0;
    uint32_t directorySize = 0;
    uint32_t endRecordOffset = 0;
};

// Overwrites bytes that already exist, so at+1 must be inside the string. It suits patching a
// field at an offset taken from Layout.
inline void PutLe16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xff);
    s[at + 1] = static_cast<char>(v >> 8);
}

inline void PutLe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

inline void AppendLe16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}

inline void AppendLe32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Seeds with zlib's initial CRC value and hashes the whole string in one call.
inline uint32_t Crc32(const std::string& data) {
    return static_cast<uint32_t>(
        crc32(crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Raw deflate data (no zlib header), as zip members carry it.
inline std::string DeflateRaw(const std::string& data, int level = 9) {
    z_stream s{};
    // The negative window bits make zlib emit raw deflate data, with no zlib header or trailer.
    if (deflateInit2(&s, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound plus a margin is enough room for a single Z_FINISH call to finish the stream.
    std::string out(deflateBound(&s, static_cast<uLong>(data.size())) + 16, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&s, Z_FINISH);
    // The buffer is trimmed to what was produced. Any result other than Z_STREAM_END returns an
    // empty string instead.
    out.resize(s.total_out);
    deflateEnd(&s);
    return result == Z_STREAM_END ? out : std::string{};
}

// Local headers and bodies are written into zip while the central directory grows in a separate
// string. The directory is then appended, followed by the end record, so each offset is known
// before it is written.
inline std::string BuildZip(const std::vector<Member>& members, const std::string& comment = {},
                            Layout* layout = nullptr) {
    std::string zip;
    std::string directory;
    Layout where;
    for (const Member& m : members) {
        // Stored members are copied unchanged.
        std::string body = m.deflate ? DeflateRaw(m.data) : m.data;
        // The CRC covers the uncompressed data for both methods.
        uint32_t crc = Crc32(m.data);
        uint16_t method = m.deflate ? 8 : 0;
        uint32_t localOffset = static_cast<uint32_t>(zip.size());
        where.localOffsets.push_back(localOffset);

        AppendLe32(zip, 0x04034b50);
        AppendLe16(zip, 20);  // version needed
        AppendLe16(zip, 0);   // flags
        AppendLe16(zip, method);
        AppendLe16(zip, m.time);
        AppendLe16(zip, m.date);
        AppendLe32(zip, crc);
        // Compressed size first, then uncompressed size. The two are equal for stored members.
        AppendLe32(zip, static_cast<uint32_t>(body.size()));
        AppendLe32(zip, static_cast<uint32_t>(m.data.size()));
        AppendLe16(zip, static_cast<uint16_t>(m.name.size()));
        AppendLe16(zip, static_cast<uint16_t>(m.localExtra.size()));
        zip += m.name;
        zip += m.localExtra;
        zip += body;

        where.centralOffsets.push_back(static_cast<uint32_t>(directory.size()));
        AppendLe32(directory, 0x02014b50);
        AppendLe16(directory, 20);  // made by
        AppendLe16(directory, 20);  // needed
        AppendLe16(directory, 0);
        AppendLe16(directory, method);
        AppendLe16(directory, m.time);
        AppendLe16(directory, m.date);
        AppendLe32(directory, crc);
        AppendLe32(directory, static_cast<uint32_t>(body.size()));
        AppendLe32(directory, static_cast<uint32_t>(m.data.size()));
        AppendLe16(directory, static_cast<uint16_t>(m.name.size()));
        AppendLe16(directory, static_cast<uint16_t>(m.centralExtra.size()));
        AppendLe16(directory, static_cast<uint16_t>(m.comment.size()));
        AppendLe16(directory, 0);  // disk
        AppendLe16(directory, 0);  // internal attributes
        AppendLe32(directory, 0);  // external attributes
        AppendLe32(directory, localOffset);
        directory += m.name;
        directory += m.centralExtra;
        directory += m.comment;
    }
    where.directoryOffset = static_cast<uint32_t>(zip.size());
    where.directorySize = static_cast<uint32_t>(directory.size());
    // The entries were counted from the start of the directory string. For example, if the local
    // part is 100 bytes long, entry 0 moves from 0 to 100.
    for (uint32_t& offset : where.centralOffsets) offset += where.directoryOffset;
    zip += directory;

    where.endRecordOffset = static_cast<uint32_t>(zip.size());
    AppendLe32(zip, 0x06054b50);
    // This disk number and the directory's start disk are both 0.
    AppendLe16(zip, 0);
    AppendLe16(zip, 0);
    // With one disk, the entries on this disk and the total entries are the same count.
    AppendLe16(zip, static_cast<uint16_t>(members.size()));
    AppendLe16(zip, static_cast<uint16_t>(members.size()));
    AppendLe32(zip, where.directorySize);
    AppendLe32(zip, where.directoryOffset);
    AppendLe16(zip, static_cast<uint16_t>(comment.size()));
    zip += comment;
    // Filled only after everything is written, so a caller never sees a partial layout.
    if (layout) *layout = where;
    return zip;
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write, and the result is true only when the write and the
    // close both succeed.
    return std::fclose(f) == 0 && ok;
}

}  // namespace zipwriter
