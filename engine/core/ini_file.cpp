/*
 * Parses the engine's sectioned text format into an in-memory document and answers typed lookups
 * on it. Load reads a file through the file system and hands the bytes to Parse. Parse's Parser
 * walks the text line by line, tracking the current section name and key, and stores each value
 * through Intern, AddSection and AddEntry, which keep the pool, section index and entry index in
 * step with the owned arrays. Readers go from FindSection to IniSection::FindBlock, then the entry
 * index, then IniEntry::GetValue, and return the caller's default at any missing step. Keywords
 * are resolved to integers as they are parsed, so they must be installed before parsing.
 */
#include "engine/core/ini_file.h"

#include <cstring>

#include "engine/core/ascii_case.h"
#include "engine/core/file_system.h"
#include "engine/core/fixed_math.h"
#include "engine/core/strings.h"

namespace {

// ASCII-only character classes; unlike <cctype> they take plain char, including negative values,
// without casting.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Expects c to have passed IsHexDigit, as every caller checks first; for example 'b' gives 11 and
// 'F' gives 15.
uint32_t HexDigitValue(char c) {
    if (IsDigit(c)) return static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
    return static_cast<uint32_t>(c - 'A' + 10);
}

// Returns a new zero-terminated copy of length bytes, owned by the caller and released with
// MemoryManager::Free; text may be null only when length is 0, since memcpy is skipped then.
char* CopyString(const char* text, size_t length) {
    auto* copy = static_cast<char*>(MemoryManager::Alloc(static_cast<int32_t>(length + 1)));
    if (length) std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Growable byte buffer for assembling string values; strings have no length limit.
class TextBuffer {
public:
    TextBuffer() = default;
    ~TextBuffer() { MemoryManager::Free(data_); }
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Keeps the allocation, so the next string reuses it.
    void Clear() { size_ = 0; }
    void Push(char c) { Append(&c, 1); }
    void Append(const char* text, size_t length) {
        if (size_ + length > capacity_) {
            // Grows geometrically from 256: appending 300 bytes to an empty buffer doubles 256 to
            // 512.
            size_t capacity = capacity_ ? capacity_ : 256;
            while (capacity < size_ + length) capacity *= 2;
            data_ = static_cast<char*>(MemoryManager::Realloc(data_, static_cast<int32_t>(capacity)));
            capacity_ = capacity;
        }
        if (length) std::memcpy(data_ + size_, text, length);
        size_ += length;
    }
    // The copy is independent of the buffer, so the buffer can be cleared for the next string; an
    // empty buffer gives a fresh empty string.
    char* TakeCopy() const { return CopyString(data_, size_); }

private:
    // Allocated on the first Append and released by the destructor.
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// A view into the parsed text, not zero-terminated, valid only while the text given to Parse
// lives.
struct Span {
    const char* text = nullptr;
    size_t length = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Keywords

uint32_t IniKeyword::Hash(const char* name, size_t length) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i)
        h = h * 13u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name[i])));
    return h;
}

uint32_t IniKeyword::Hash(const char* name) { return Hash(name, std::strlen(name)); }

void IniFile::FreeKeyword::operator()(IniKeyword* k) const {
    // Added keywords own both the row and its name, so both are released.
    MemoryManager::Free(const_cast<char*>(k->name));
    MemoryManager::Free(k);
}

void IniFile::SetKeywordTable(IniKeyword* table) {
    if (table) {
        // Rows are hashed once, in place; a row already holding a hash other than kUnhashed keeps
        // it. The table stays the caller's; only its pointer is kept.
        for (IniKeyword* row = table; row->name; ++row)
            if (row->hash == IniKeyword::kUnhashed) row->hash = IniKeyword::Hash(row->name);
    }
    staticTable_ = table;
}

void IniFile::AddKeyword(const char* name, int32_t code) {
    auto* k = static_cast<IniKeyword*>(MemoryManager::Alloc(sizeof(IniKeyword)));
    k->name = MemoryManager::StrDup(name);
    k->code = code;
    k->hash = IniKeyword::Hash(name);
    keywords_.Add(k);
}

int32_t IniFile::LookupKeyword(const char* name, size_t length) const {
    // The first row with an equal hash wins, so a static row shadows an added keyword with the
    // same hash, and names themselves are never compared.
    uint32_t h = IniKeyword::Hash(name, length);
    if (staticTable_) {
        for (const IniKeyword* row = staticTable_; row->name; ++row)
            if (row->hash == h) return row->code;
    }
    for (int32_t i = 0; i < keywords_.Count(); ++i)
        if (keywords_[i]->hash == h) return keywords_[i]->code;
    return 0;
}

int32_t IniFile::LookupKeyword(const char* name) const {
    // A null name gives 0, the same as an unknown keyword.
    if (!name) return 0;
    return LookupKeyword(name, std::strlen(name));
}

// ---------------------------------------------------------------------------------------------
// Values, entries, blocks, sections

const char16_t* IniValue::GetWide(const char16_t* def) {
    // Non-string values never allocate a wide copy.
    if (type != kString) return def;
    // The previous wide copy is freed here, so a pointer returned by an earlier call on this value
    // is no longer valid.
    MemoryManager::Free(wide);
    wide = NarrowToWideAlloc(value.string);
    return wide;
}

IniEntry::~IniEntry() {
    for (int32_t i = 0; i < count; ++i) {
        // Only string values own value.string. wide is freed for every value, since it starts null
        // and only GetWide fills it.
        if (values[i].type == IniValue::kString) MemoryManager::Free(values[i].value.string);
        MemoryManager::Free(values[i].wide);
    }
    MemoryManager::Free(values);
}

IniValue* IniEntry::GetValue(int32_t index) const {
    // Matches the stored index, not the array position; linear in the number of values.
    for (int32_t i = 0; i < count; ++i)
        if (values[i].index == index) return &values[i];
    return nullptr;
}

bool IniEntry::AddValue(const IniValue& value) {
    // A duplicate index is refused without copying, so the caller still owns any string in value.
    if (GetValue(value.index)) return false;
    if (count + 1 > capacity) {
        // Grows by a quarter plus two: capacity goes 0, 2, 4, 7, 10.
        int32_t grown = capacity + capacity / 4 + 2;
        values = static_cast<IniValue*>(MemoryManager::Realloc(values, grown * static_cast<int32_t>(sizeof(IniValue))));
        capacity = grown;
    }
    // A bitwise copy, so ownership of a string pointer moves into the array.
    values[count++] = value;
    return true;
}

int32_t IniEntry::GetInt(int32_t def, int32_t position) const {
    if (position < 0 || position >= count || values[position].type != IniValue::kInteger) return def;
    return values[position].value.integer;
}

const char* IniEntry::GetString(const char* def, int32_t position) const {
    if (position < 0 || position >= count || values[position].type != IniValue::kString) return def;
    return values[position].value.string;
}

const char16_t* IniEntry::GetWString(const char16_t* def, int32_t position) {
    // Unlike GetString there is no type check here; GetWide gives the default for non-strings.
    if (position < 0 || position >= count) return def;
    return values[position].GetWide(def);
}

int32_t IniEntry::GetInt(const IniEntry* entry, int32_t def, int32_t position) {
    return entry ? entry->GetInt(def, position) : def;
}

const char* IniEntry::GetString(const IniEntry* entry, const char* def, int32_t position) {
    return entry ? entry->GetString(def, position) : def;
}

const char16_t* IniEntry::GetWString(IniEntry* entry, const char16_t* def, int32_t position) {
    return entry ? entry->GetWString(def, position) : def;
}

IniEntry* IniBlock::FindEntry(const char* key) const {
    if (!key) return nullptr;
    // A linear, case-insensitive scan; the document's own lookups go through the entry index
    // instead.
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (EqualIgnoringCase(entries[i]->key, key)) return entries[i];
    return nullptr;
}

IniBlock* IniSection::FindBlock(uint32_t number) const {
    // Block n is made only once blocks 0 .. n-1 exist (a line goes to block n only when the
    // blocks before hold its key), so block n sits at position n.
    if (number >= static_cast<uint32_t>(blocks.Count())) return nullptr;
    IniBlock* block = blocks[static_cast<int32_t>(number)];
    return block->number == number ? block : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The document

IniFile::~IniFile() { Reset(); }

void IniFile::Reset() {
    // Each index holds views into pool strings or pointers to sections, so it is emptied before
    // the array it refers to.
    MemoryManager::Free(fileName_);
    fileName_ = nullptr;
    ClearSections();
    ClearKeywords();
    poolIndex_.clear();
    pool_.Clear();
    // The static table belongs to the caller and is only forgotten, not freed.
    staticTable_ = nullptr;
}

void IniFile::ClearSections() {
    // The indexes key on block addresses and interned names, so they are emptied with the
    // sections. pool_ keeps its strings, so a later parse reuses them.
    entryIndex_.clear();
    sectionIndex_.clear();
    unnamedSection_ = nullptr;
    sections_.Clear();
}

void IniFile::ClearKeywords() { keywords_.Clear(); }

size_t IniFile::FoldedHash::operator()(std::string_view name) const {
    size_t h = 14695981039346656037u;
    // Xors in each lowercased byte, then multiplies, so names that differ only in ASCII case hash
    // alike, matching FoldedEqual.
    for (char c : name) h = (h ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211u;
    return h;
}

bool IniFile::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
    // Unequal lengths fail at once; the per-character loop runs only for equal sizes.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

size_t IniFile::EntryNameHash::operator()(const EntryName& name) const {
    // Mixes the block address into the folded key hash, so one key in two blocks takes separate
    // slots; blocks are compared by address, not by number.
    return FoldedHash()(name.key) ^ (std::hash<const void*>()(name.block) * 31u);
}

bool IniFile::EntryNameEqual::operator()(const EntryName& a, const EntryName& b) const {
    return a.block == b.block && FoldedEqual()(a.key, b.key);
}

const char* IniFile::Intern(const char* text, size_t length) {
    // The pool matches case exactly, unlike section and entry lookups, so "Key" and "key" become
    // two pool strings.
    auto found = poolIndex_.find(std::string_view(text, length));
    if (found != poolIndex_.end()) return found->second;
    char* copy = CopyString(text, length);
    pool_.Add(copy);
    // The map key views the new copy rather than the caller's text, so it stays valid while pool_
    // holds the copy.
    poolIndex_.emplace(std::string_view(copy, length), copy);
    return copy;
}

IniSection* IniFile::FindSection(const char* name) const {
    // Null asks for the section of values before any section line, which is null until such a
    // value is stored.
    if (!name) return unnamedSection_;
    return FindSection(name, std::strlen(name));
}

IniSection* IniFile::FindSection(const char* name, size_t length) const {
    if (!name) return unnamedSection_;
    // Case-insensitive through FoldedHash and FoldedEqual.
    auto found = sectionIndex_.find(std::string_view(name, length));
    return found == sectionIndex_.end() ? nullptr : found->second;
}

IniSection* IniFile::AddSection(const char* name) {
    // The section and the index both keep the name pointer, so name must outlive the document; the
    // parser passes interned names. emplace keeps the first section of an equal name in the index.
    IniSection* section = new IniSection(name);
    sections_.Add(section);
    if (!name)
        unnamedSection_ = section;
    else
        sectionIndex_.emplace(std::string_view(name), section);
    return section;
}

IniEntry* IniFile::FindEntry(const IniBlock* block, std::string_view key) const {
    // The temporary EntryName only views key; the map compares the block address and the folded
    // key.
    auto found = entryIndex_.find(EntryName{block, key});
    return found == entryIndex_.end() ? nullptr : found->second;
}

IniEntry* IniFile::AddEntry(IniBlock* block, const char* key) {
    // The entry keeps key, so the key must outlive it; the parser passes interned keys.
    IniEntry* entry = new IniEntry(key);
    block->entries.Add(entry);
    entryIndex_.emplace(EntryName{block, std::string_view(key)}, entry);
    return entry;
}

IniEntry* IniFile::FindEntry(const char* section, uint32_t block, const char* key) const {
    IniSection* s = FindSection(section);
    if (!s) return nullptr;
    IniBlock* b = s->FindBlock(block);
    // A missing block or a null key gives null without reaching the index.
    return b && key ? FindEntry(b, std::string_view(key)) : nullptr;
}

IniValue* IniFile::FindValue(const char* section, uint32_t block, const char* key, int32_t index) const {
    IniEntry* e = FindEntry(section, block, key);
    return e ? e->GetValue(index) : nullptr;
}

int32_t IniFile::GetInt(int32_t def, const char* key, const char* section, uint32_t block, int32_t index) const {
    IniValue* v = FindValue(section, block, key, index);
    // A value of another type, such as a real or a string, gives the default.
    return (v && v->type == IniValue::kInteger) ? v->value.integer : def;
}

const char* IniFile::GetString(const char* def, const char* key, const char* section, uint32_t block,
                               int32_t index) const {
    IniValue* v = FindValue(section, block, key, index);
    return (v && v->type == IniValue::kString) ? v->value.string : def;
}

const char16_t* IniFile::GetWString(const char16_t* def, const char* key, const char* section, uint32_t block,
                                    int32_t index) {
    IniValue* v = FindValue(section, block, key, index);
    return v ? v->GetWide(def) : def;
}

bool IniFile::HasValue(const char* key, const char* section, uint32_t block, int32_t index) const {
    return FindValue(section, block, key, index) != nullptr;
}

bool IniFile::Load(const char16_t* name) {
    if (!TheFileSystem || !name) return false;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // A nonzero result from LoadFile is failure; fileName_ and the document are then left as they
    // were.
    if (TheFileSystem->LoadFile(name, &data, &size) != 0) return false;
    MemoryManager::Free(fileName_);
    fileName_ = MemoryManager::WcsDup(name);
    // Parse is bounded by size, so the data need not be zero-terminated. Keys, names and strings
    // are copied into the document, so the data can be freed right after.
    Parse(reinterpret_cast<const char*>(data), size);
    MemoryManager::Free(data);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Parsing

class IniFile::Parser {
public:
    // Holds only a view of the text; whatever the document keeps is copied through Intern or the
    // buffer.
    Parser(IniFile& doc, const char* text, size_t length) : doc_(doc), text_(text), length_(length) {}

    void Run() {
        Span line;
        while (ReadLine(line)) {
            // Empty lines and lines starting with ';' are skipped. A leading blank makes a line
            // neither a comment nor a section line.
            if (line.length == 0 || line.text[0] == ';') continue;
            if (line.text[0] == '[') {
                SectionLine(line);
                continue;
            }
            // Any other line needs an '='; without one it is dropped.
            const void* eq = std::memchr(line.text, '=', line.length);
            if (!eq) continue;
            // Text ending inside braces stops the whole parse; values already stored remain.
            if (!KeyLine(line, static_cast<size_t>(static_cast<const char*>(eq) - line.text))) return;
        }
    }

private:
    // A line ends at a carriage return, line feed or zero byte; the line breaks after it are
    // skipped, so only a text that starts with one gives an empty line.
    bool ReadLine(Span& line) {
        // A zero byte at the start of a line ends the text, which is how Parse(text, length) stops
        // early.
        if (pos_ >= length_ || text_[pos_] == '\0') return false;
        size_t start = pos_;
        while (pos_ < length_ && text_[pos_] != '\r' && text_[pos_] != '\n' && text_[pos_] != '\0') ++pos_;
        line = Span{text_ + start, pos_ - start};
        while (pos_ < length_ && (text_[pos_] == '\r' || text_[pos_] == '\n')) ++pos_;
        return true;
    }

    void SectionLine(const Span& line) {
        // Without a closing ']' the rest of the line is the name; "[]" gives an empty name, which
        // selects the unnamed section.
        size_t end = 1;
        while (end < line.length && line.text[end] != ']') ++end;
        sectionName_ = Span{line.text + 1, end - 1};
        // The lookup is left to Section(), so a section line followed by no values creates
        // nothing.
        section_ = nullptr;
        sectionKnown_ = false;
    }

    // The current section, or null when it has no value yet.
    IniSection* Section() {
        if (!sectionKnown_) {
            // An empty name passes null, which selects the unnamed section. The result is cached
            // until the next section line; Store updates section_ when it creates the section.
            section_ = doc_.FindSection(sectionName_.length ? sectionName_.text : nullptr, sectionName_.length);
            sectionKnown_ = true;
        }
        return section_;
    }

    IniEntry* FindEntry(IniSection* section, uint32_t block) const {
        IniBlock* b = section->FindBlock(block);
        return b ? doc_.FindEntry(b, std::string_view(key_.text, key_.length)) : nullptr;
    }

    // The first block without an index-0 value of this key. Each key line stores its index-0
    // value first, in the first block lacking one, so the blocks that have it always form the
    // run 0 .. n-1: a binary search finds n as a scan from 0 would.
    uint32_t OccurrenceBlock() {
        IniSection* section = Section();
        // No section yet means no values, so the line goes to block 0.
        if (!section) return 0;
        uint32_t low = 0;
        // high starts at the block count, so when every block holds the key the result is a new
        // block numbered Count. With blocks 0, 1 and 2 all holding it: mid 1 gives low 2, mid 2
        // gives low 3, and 3 is returned.
        uint32_t high = static_cast<uint32_t>(section->blocks.Count());
        while (low < high) {
            uint32_t mid = low + (high - low) / 2;
            IniEntry* e = FindEntry(section, mid);
            if (e && e->GetValue(0))
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    }

    // Adds a value to the line's entry, creating section, block and entry when missing.
    void Store(IniValue value) {
        // Parsed values start with no wide copy.
        value.wide = nullptr;
        // The entry is resolved on the first stored value of a key line; a line that stores
        // nothing creates no section, block or entry.
        if (!entry_) {
            IniSection* section = Section();
            if (!section) {
                // Interned before AddSection, since the span points into text that is freed after
                // the parse.
                const char* name = sectionName_.length ? doc_.Intern(sectionName_.text, sectionName_.length) : nullptr;
                section = doc_.AddSection(name);
                section_ = section;
            }
            IniBlock* block = section->FindBlock(block_);
            // block_ never exceeds the block count, so a new block lands at position block_, as
            // FindBlock requires.
            if (!block) {
                block = new IniBlock(block_);
                section->blocks.Add(block);
            }
            entry_ = FindEntry(section, block_);
            // The key is interned only here, when an entry is first made.
            if (!entry_) entry_ = doc_.AddEntry(block, doc_.Intern(key_.text, key_.length));
        }
        // A refused duplicate index leaves the string with this function, so it is released here.
        if (!entry_->AddValue(value) && value.type == IniValue::kString) MemoryManager::Free(value.value.string);
    }

    void StoreInt(uint32_t index, int32_t v) {
        IniValue value{};
        value.index = static_cast<uint8_t>(index);
        value.type = IniValue::kInteger;
        value.value.integer = v;
        Store(value);
    }

    void StoreString(uint32_t index, char* s) {
        IniValue value{};
        value.index = static_cast<uint8_t>(index);
        value.type = IniValue::kString;
        value.value.string = s;
        Store(value);
    }

    void StoreReal(uint32_t index, double d) {
        IniValue value{};
        value.index = static_cast<uint8_t>(index);
        value.type = IniValue::kReal;
        value.value.real = d;
        Store(value);
    }

    // Hexadecimal digits from p up to the first other character, keeping the low 32 bits.
    static uint32_t ReadHex(const char* p, const char* end) {
        uint32_t v = 0;
        // Extra leading digits are shifted out: "123456789" keeps 0x23456789.
        for (; p < end && IsHexDigit(*p); ++p) v = (v << 4) | HexDigitValue(*p);
        return v;
    }

    // Where the value list of a key line is read: the line (or, after a braced string, the line
    // that closed it) and the position in it.
    struct ValueText {
        const char* s;
        size_t n;
        size_t p;
    };
    enum class AfterValue { Next, LineEnds, TextEnds };

    // Returns false when the text ended inside a multi-line string (the parse ends there).
    bool KeyLine(Span line, size_t eq) {
        StartEntry(line, eq);
        // Values start just after the '='.
        ValueText at{line.text, line.length, eq + 1};
        for (uint32_t index = 0;; ++index) {
            const AfterValue after = ReadValue(at, index);
            if (after == AfterValue::TextEnds) return false;
            if (after == AfterValue::LineEnds) return true;
            // Anything between a value and the next comma is skipped, so "5 junk, 6" gives 5 and
            // 6; with no further comma the line is done.
            const void* comma = at.p < at.n ? std::memchr(at.s + at.p, ',', at.n - at.p) : nullptr;
            if (!comma) return true;
            // After a braced string, at.s is the closing line, so the list continues after its
            // '}'.
            at.p = static_cast<size_t>(static_cast<const char*>(comma) - at.s) + 1;
        }
    }

    // The key before the '=' (blanks before it dropped) and the block its values go to.
    void StartEntry(Span line, size_t eq) {
        size_t keyEnd = eq;
        while (keyEnd > 0 && IsBlank(line.text[keyEnd - 1])) --keyEnd;
        key_ = Span{line.text, keyEnd};
        // Cleared so Store resolves the entry for this key on its first value.
        entry_ = nullptr;
        // Chosen before any value is stored, so every value of the line goes to the same block.
        block_ = OccurrenceBlock();
    }

    // One value of the list, its kind told by its first character.
    AfterValue ReadValue(ValueText& at, uint32_t index) {
        while (at.p < at.n && IsBlank(at.s[at.p])) ++at.p;
        // At the end of the line c is zero and falls to the last branch: "key =" stores integer 0
        // at index 0, and "a=1," stores 1 and then 0.
        const char c = at.p < at.n ? at.s[at.p] : '\0';
        // Only a lowercase x starts a hexadecimal value; "0X1F" reads as decimal 0, and the rest
        // is skipped up to the next comma.
        if (c == '0' && at.p + 1 < at.n && at.s[at.p + 1] == 'x') {
            StoreInt(index, HexValue(at));
        } else if (c == '#') {
            StoreInt(index, ColourValue(at));
        } else if (IsDigit(c) || c == '-') {
            StoreInt(index, DecimalValue(at));
        } else if (c == '\'') {
            StoreInt(index, CharacterValue(at));
        } else if (c == '_') {
            StoreReal(index, FixedValue(at));
        } else if (c == '"') {
            // An unclosed quote still stores what was read and ends the list: "\"ab, 5" stores the
            // string ab, 5.
            const bool closed = QuotedValue(at);
            StoreString(index, buffer_.TakeCopy());
            if (!closed) return AfterValue::LineEnds;
        } else if (c == '{') {
            // Text ending inside the braces stores nothing for this value and stops the parse.
            if (!BracedValue(at)) return AfterValue::TextEnds;
            StoreString(index, buffer_.TakeCopy());
        } else if (IsLetter(c)) {
            StoreInt(index, KeywordValue(at));
        } else if (c == ';') {
            return AfterValue::LineEnds;
        } else {
            // Any other first character, such as '+' or '.', stores 0, and the characters up to
            // the next comma are skipped.
            StoreInt(index, 0);
        }
        return AfterValue::Next;
    }

    // "0x" and hexadecimal digits, read as "0x%x" would: an optional second "0x" before them.
    static int32_t HexValue(ValueText& at) {
        const char* s = at.s;
        const size_t start = at.p;
        while (at.p < at.n && (IsHexDigit(s[at.p]) || s[at.p] == 'x')) ++at.p;
        const char* digits = s + start + 2;
        // A second "0x" is skipped only when a hex digit follows: "0x0x1F" gives 31, while "0x0x"
        // reads just the digit 0 and gives 0.
        if (digits + 2 < s + at.p && digits[0] == '0' && digits[1] == 'x' && IsHexDigit(digits[2])) digits += 2;
        return static_cast<int32_t>(ReadHex(digits, s + at.p));
    }

    // '#' and hexadecimal digits.
    static int32_t ColourValue(ValueText& at) {
        const size_t start = at.p;
        while (at.p < at.n && (IsHexDigit(at.s[at.p]) || at.s[at.p] == '#')) ++at.p;
        // A later '#' is consumed by the scan, but ReadHex stops at it: "#FF#00" gives 255.
        return static_cast<int32_t>(ReadHex(at.s + start + 1, at.s + at.p));
    }

    // An optional '-' and decimal digits, wrapping at 32 bits.
    static int32_t DecimalValue(ValueText& at) {
        const char* s = at.s;
        const size_t start = at.p;
        while (at.p < at.n && (IsDigit(s[at.p]) || s[at.p] == '-')) ++at.p;
        size_t q = start;
        const bool negative = s[q] == '-';
        if (negative) ++q;
        uint32_t v = 0;
        for (; q < at.p && IsDigit(s[q]); ++q) v = v * 10u + static_cast<uint32_t>(s[q] - '0');
        // Negation wraps in unsigned arithmetic: "-2147483648" gives the smallest int32_t and
        // "4294967295" gives -1.
        return static_cast<int32_t>(negative ? 0u - v : v);
    }

    // The quote, the character and its closing quote; never past the line.
    static int32_t CharacterValue(ValueText& at) {
        // The character is sign-extended, so a byte above 127 gives a negative code. The position
        // then moves three characters on, whatever they are, and KeyLine skips the rest up to the
        // next comma.
        const int32_t code = at.p + 1 < at.n ? static_cast<int32_t>(static_cast<signed char>(at.s[at.p + 1])) : 0;
        at.p = at.p + 3 < at.n ? at.p + 3 : at.n;
        return code;
    }

    // '_' and a fixed-point number.
    static double FixedValue(ValueText& at) {
        const size_t start = at.p;
        while (at.p < at.n && (IsDigit(at.s[at.p]) || at.s[at.p] == '-' || at.s[at.p] == '.' || at.s[at.p] == '_'))
            ++at.p;
        // Takes ParseFixed's result as 16.16 fixed point: a result of 98304 gives 1.5.
        return ParseFixed(at.s + start + 1, at.p - start - 1) / 65536.0;
    }

    // A quoted string with the escapes \n, \\ and \" into the buffer; false when the line ends
    // before the closing quote.
    bool QuotedValue(ValueText& at) {
        const char* s = at.s;
        buffer_.Clear();
        // Steps over the opening quote.
        ++at.p;
        while (at.p < at.n) {
            const char ch = s[at.p];
            if (ch == '"') {
                ++at.p;
                return true;
            }
            // Other backslash pairs are kept as written: "\t" stays two characters.
            if (ch == '\\' && at.p + 1 < at.n && (s[at.p + 1] == 'n' || s[at.p + 1] == '\\' || s[at.p + 1] == '"')) {
                buffer_.Push(s[at.p + 1] == 'n' ? '\n' : s[at.p + 1]);
                at.p += 2;
                continue;
            }
            buffer_.Push(ch);
            ++at.p;
        }
        return false;
    }

    // A string over the following lines up to one starting with '}': each line's quoted text
    // joined into the buffer. The list goes on after the '}'; false when the text ends first.
    bool BracedValue(ValueText& at) {
        buffer_.Clear();
        Span next;
        for (;;) {
            // Lines inside the braces are not checked for comments or sections: only lines
            // starting with '"' add text, other lines are ignored, and a line starting with '}'
            // ends the string.
            if (!ReadLine(next)) return false;
            if (next.length == 0) continue;
            if (next.text[0] == '}') break;
            if (next.text[0] == '"') {
                size_t end = 1;
                while (end < next.length && next.text[end] != '"') ++end;
                buffer_.Append(next.text + 1, end - 1);
            }
        }
        // The list resumes one past the '}' on the closing line; pos_ is already past that line,
        // so Run never sees it.
        at = ValueText{next.text, next.length, 1};
        return true;
    }

    // Keywords joined by '|' (or blanks), their values or'ed together.
    int32_t KeywordValue(ValueText& at) {
        const char* s = at.s;
        int32_t v = 0;
        do {
            const size_t start = at.p;
            while (at.p < at.n && (IsLetter(s[at.p]) || IsDigit(s[at.p]) || s[at.p] == '_')) ++at.p;
            // Looked up by hash only, so case matters, and an unknown name adds 0.
            v |= doc_.LookupKeyword(s + start, at.p - start);
            while (at.p < at.n && (IsBlank(s[at.p]) || s[at.p] == '|')) ++at.p;
        } while (at.p < at.n && IsLetter(s[at.p]));
        return v;
    }

    IniFile& doc_;
    const char* text_;
    size_t length_;
    // Read position shared by Run and BracedValue, so lines consumed by a braced string are not
    // read again by Run.
    size_t pos_ = 0;

    Span sectionName_;  // empty: the unnamed section
    // Meaningful only while sectionKnown_ is true.
    IniSection* section_ = nullptr;
    bool sectionKnown_ = false;

    // Points into the text and is interned only when an entry is created.
    Span key_;
    uint32_t block_ = 0;
    // Null until the first value of a key line is stored.
    IniEntry* entry_ = nullptr;

    // Reused for every string, so its allocation only grows to the longest string.
    TextBuffer buffer_;
};

bool IniFile::Parse(const char* text, size_t length) {
    // A null text counts as empty; both Parse overloads return true, even when the text ends
    // inside braces.
    if (!text) return true;
    Parser parser(*this, text, length);
    parser.Run();
    return true;
}

bool IniFile::Parse(const char* text) {
    if (!text) return true;
    // The length stops at the first zero byte.
    return Parse(text, std::strlen(text));
}
