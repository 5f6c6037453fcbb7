/*
 * Builds file paths under the program folder and produces the program's error reports.
 * FatalFileError and FatalDataError pass their text to Report with a 511-unit limit and exit code
 * 0, and FatalAssert passes its text with a 1023-unit limit and exit code 1. Report cuts the text,
 * writes a UTF-8 copy to the error file, stops the tick, shows the box and ends the process.
 * ReportDamagedFile only shows a box and returns. Every box takes its owner and title from
 * TheProgramHooks.
 */
#include "engine/core/paths.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/program_hooks.h"
#include "engine/core/strings.h"
#include "host/host.h"

namespace {

constexpr const char* kErrorFileName = "quillon_error.txt";
constexpr size_t kFileErrorLimit = 511;
constexpr size_t kAssertLimit = 1023;

// A null string is shown as "(null)", so a report built from null arguments still has text.
std::u16string Text(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"(null)"); }

// Converts UTF-16 to UTF-8. A high surrogate followed by a low one forms one code point: 0xD83D
// 0xDE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600, which is then written as four bytes.
std::string ToUtf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate
        }
        // The byte count follows the code point: below 0x80 one byte, below 0x800 two, below
        // 0x10000 three, and four above that.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Writes the report to the error file (when it can be created), stops the tick, shows the box
// and ends the program. Nothing is released or saved.
[[noreturn]] void Report(std::u16string text, size_t limit, int exitCode) {
    // The limit counts UTF-16 units. A cut can split a surrogate pair, and the half left over is
    // then written to the file as U+FFFD.
    if (text.size() > limit) text.resize(limit);
    // The file is optional: when it cannot be created, only the write is skipped and the box and
    // exit still follow.
    if (std::FILE* f = host::OpenFile(std::string(kErrorFileName), "wt")) {
        std::string bytes = ToUtf8(text);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // With no hooks installed there is no tick to stop and the box gets owner 0.
    const ProgramHooks& hooks = TheProgramHooks;
    if (hooks.stopTicking) hooks.stopTicking();
    host::MessageBox(hooks.boxOwner ? hooks.boxOwner() : 0, text, hooks.boxTitle, host::kBoxIconExclamation);
    // The device breaks into an attached debugger here; there is none to break into.
    host::ExitProcess(exitCode);
}

}  // namespace

std::u16string MakePath(const char16_t* name, const char16_t* subfolder) {
    std::u16string file = name ? name : u"";
    // A leading '/' or '\' marks an absolute name, which is returned unchanged. A null or empty
    // name yields the folder (plus any subfolder and its '\') on its own.
    if (!file.empty() && (file[0] == u'/' || file[0] == u'\\')) return file;
    std::u16string path = host::ProgramFolder();
    if (subfolder) {
        path += subfolder;
        path += u'\\';
    }
    path += file;
    return path;
}

void FatalFileError(const char16_t* name) { FatalDataError(u"Failed to open file", name); }

void FatalDataError(const char16_t* what, const char16_t* name) {
    // The box reads, for example, "Failed to open file:\nsetup.txt\nexiting application.".
    Report(Text(what) + u":\n" + Text(name) + u"\nexiting application.", kFileErrorLimit, 0);
}

void ReportDamagedFile(const std::string& name, const std::string& why) {
    const ProgramHooks& hooks = TheProgramHooks;
    // No error file and no exit here, and the text has no length limit. The narrow name and reason
    // are widened for the box.
    host::MessageBox(hooks.boxOwner ? hooks.boxOwner() : 0, u"Damaged file:\n" + Widen(name) + u"\n" + Widen(why),
                     hooks.boxTitle, host::kBoxIconExclamation);
}

void FatalAssert(const char16_t* file, int32_t line, const char16_t* message, const char* extra1, const char* extra2) {
    std::u16string first = extra1 ? Widen(extra1) : u"<NULL>";
    std::u16string second = extra2 ? Widen(extra2) : u"<NULL>";
    // The line number goes through std::to_string and is then widened. The text is cut to
    // kAssertLimit in Report.
    std::u16string text = u"In " + Text(file) + u":" + Widen(std::to_string(line)) + u"\n\n" + Text(message) + u"\n" +
                          first + u"\n" + second + u"\n\nexiting application.";
    Report(std::move(text), kAssertLimit, 1);
}
