// Device paths onto real folders: the program folder and the device root.
#include <dirent.h>
#include <fcntl.h>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/host_internal.h"
#include "host/host.h"

namespace host::detail {

std::string ToUtf8(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string FromUtf8(const std::string& s) {
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        uint32_t c;
        int extra;
        if (b < 0x80) { c = b; extra = 0; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
        else { c = b; extra = 0; }  // a stray byte stands for itself
        if (extra && i + extra >= s.size()) {
            c = b;
            extra = 0;
        }
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += 1 + extra;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

bool MakeFolders(const std::string& path) {
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty()) mkdir(partial.c_str(), 0755);
        }
        if (i < path.size()) partial += path[i];
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExecutableFolder() {
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "./";
    std::string p(buf.data(), static_cast<size_t>(n));
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? "./" : p.substr(0, slash + 1);
}

static bool EqualNoCase(const std::string& a, const char* b) {
    size_t n = a.size();
    if (std::strlen(b) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The entry of dir that matches name exactly or, failing that, without regard to case; the name
// itself when nothing matches (a file about to be created).
static std::string MatchComponent(const std::string& dir, const std::string& name) {
    struct stat st;
    if (lstat((dir + name).c_str(), &st) == 0) return name;
    DIR* d = opendir(dir.c_str());
    if (!d) return name;
    std::string found = name;
    while (dirent* e = readdir(d)) {
        if (EqualNoCase(name, e->d_name)) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string ResolveDevicePath(const std::u16string& devicePath) {
    std::string path = ToUtf8(devicePath);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.find('\0') != std::string::npos) return {};

    const std::string& program = ProgramFolderReal();
    std::string base;
    std::string rest;
    if (path.compare(0, program.size(), program) == 0) {
        base = program;
        rest = path.substr(program.size());
    } else if (!path.empty() && path[0] == '/') {
        base = DeviceRootReal();
        rest = path;
    } else {
        base = program;
        rest = path;
    }

    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= rest.size()) {
        size_t j = rest.find('/', i);
        if (j == std::string::npos) j = rest.size();
        std::string part = rest.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return {};  // would climb out of its folder
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string real = base;
    for (size_t k = 0; k < parts.size(); ++k) {
        real += MatchComponent(real, parts[k]);
        if (k + 1 < parts.size()) real += '/';
    }
    return real;
}

}  // namespace host::detail

namespace host {

std::u16string ProgramFolder() { return detail::FromUtf8(detail::ProgramFolderReal()); }

std::string NativePath(const std::u16string& devicePath) { return detail::ResolveDevicePath(devicePath); }

std::FILE* OpenFile(const std::u16string& devicePath, const char* mode) {
    std::string real = detail::ResolveDevicePath(devicePath);
    if (real.empty() || !mode) return nullptr;
    std::string m;
    for (const char* p = mode; *p; ++p)
        if (*p != 't') m += *p;  // text and binary are one on this system
    struct stat st;
    if (stat(real.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return nullptr;
    } else if (m[0] == 'r') {
        return nullptr;
    }
    return std::fopen(real.c_str(), m.c_str());
}

std::FILE* OpenFile(const std::string& devicePath, const char* mode) {
    std::u16string wide;
    for (unsigned char c : devicePath) wide += static_cast<char16_t>(c);
    return OpenFile(wide, mode);
}

bool CreateDirectory(const std::u16string& devicePath) {
    std::string real = detail::ResolveDevicePath(devicePath);
    if (real.empty()) return false;
    if (mkdir(real.c_str(), 0755) == 0) return true;
    return false;
}

namespace {

// A new, empty file for writing ("wb"), never opened through a link: whatever holds the name is
// removed first, a folder only when empty. Null when a folder with files in it holds the name or
// the file cannot be made.
std::FILE* CreateNewFile(const std::u16string& devicePath) {
    std::string real = detail::ResolveDevicePath(devicePath);
    if (real.empty()) return nullptr;
    // Writing through a link left at this name would change a file elsewhere, and renaming the
    // link would make it the saved file.
    if (unlink(real.c_str()) != 0 && errno == EISDIR) rmdir(real.c_str());
    int fd = open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) close(fd);
    return file;
}

// Writes out what a file from CreateNewFile holds, puts it on disk and closes it; false when any
// of that fails (the file is closed all the same).
bool CloseNewFile(std::FILE* file) {
    if (!file) return false;
    // Synced through the descriptor that wrote it: a name opened again could by then be another
    // file, and some systems refuse to sync a file opened only for reading.
    bool ok = std::fflush(file) == 0;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// Gives a file closed by CloseNewFile the new name, replacing any file there; a crash at any
// moment leaves either the old file or the whole new one. False on any failure.
bool ReplaceFile(const std::u16string& from, const std::u16string& to) {
    std::string source = detail::ResolveDevicePath(from);
    std::string target = detail::ResolveDevicePath(to);
    if (source.empty() || target.empty()) return false;
    if (std::rename(source.c_str(), target.c_str()) != 0) return false;
    // The new name itself lasts once the folder is on disk.
    size_t slash = target.rfind('/');
    int dir = open(slash == std::string::npos ? "." : target.substr(0, slash + 1).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

bool HoldsExactly(const std::u16string& devicePath, const void* bytes, size_t size) {
    std::FILE* file = OpenFile(devicePath, "rb");
    if (!file) return false;
    const auto* expected = static_cast<const uint8_t*>(bytes);
    uint8_t chunk[4096];
    size_t at = 0, got;
    bool same = true;
    while (same && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        same = got <= size - at && std::memcmp(chunk, expected + at, got) == 0;
        at += got;
    }
    same = same && at == size && !std::ferror(file);
    std::fclose(file);
    return same;
}

}  // namespace

bool WriteWholeFile(const std::u16string& devicePath, const void* bytes, size_t size, WriteCheck check) {
    const std::u16string temporary = devicePath + u".tmp";
    std::FILE* file = CreateNewFile(temporary);
    if (!file) return false;
    bool ok = std::fwrite(bytes, 1, size, file) == size;
    ok = CloseNewFile(file) && ok;
    if (ok && check == WriteCheck::kReadBack) ok = HoldsExactly(temporary, bytes, size);
    if (ok && ReplaceFile(temporary, devicePath)) return true;
    const std::string written = detail::ResolveDevicePath(temporary);
    if (!written.empty()) unlink(written.c_str());
    return false;
}

}  // namespace host
