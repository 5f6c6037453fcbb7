// The sectioned data-file format of the engine and the document it is parsed into.
//
//   ; comment
//   [section]
//   key = 5, -3, 0x1F, #FF00FF, 'a', _1.5, "text\n", KEYWORD_A | KEYWORD_B
//   key = {            <- a string assembled from the quoted lines up to the '}' line
//   "first part"
//   "second part"
//   }, 7
//
// Values are typed while parsing (integer, string, real). The n-th line with one key in a section
// goes to occurrence block n. Readers ask by key, section, block and value index, with a default.
// Strings handed out stay owned by the document: a narrow string lives until Reset or destruction,
// a wide copy until the next wide read of the same value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "engine/core/memory_manager.h"
#include "engine/core/ptr_array.h"

// A keyword constant. Static tables are arrays of rows ended by a row whose name is null; their
// hashes are filled in place when the table is installed.
struct IniKeyword {
    const char* name;
    int32_t code;
    uint32_t hash = kUnhashed;

    static constexpr uint32_t kUnhashed = 0xFFFFFFFF;
    // h = h * 13 + c over the characters taken as signed bytes, wrapping.
    static uint32_t Hash(const char* name, size_t length);
    static uint32_t Hash(const char* name);
};

struct IniValue {
    static constexpr uint8_t kInteger = 1;
    static constexpr uint8_t kString = 3;
    static constexpr uint8_t kReal = 4;

    uint8_t index;  // position on its line
    uint8_t type;
    union {
        int32_t integer;
        char* string;  // owned
        double real;
    } value;
    char16_t* wide;  // owned; the copy made by the latest GetWide

    // For a string value: replaces the previous wide copy with a new one (each byte widened) and
    // returns it. Otherwise the default.
    const char16_t* GetWide(const char16_t* def);
};

class IniEntry : public Managed {
public:
    explicit IniEntry(const char* key) : key(key) {}
    ~IniEntry();
    IniEntry(const IniEntry&) = delete;
    IniEntry& operator=(const IniEntry&) = delete;

    const char* key;  // interned by the document
    IniValue* values = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    // The value with this index, or null.
    IniValue* GetValue(int32_t index) const;
    // Appends unless a value with the same index is already there; false when dropped.
    bool AddValue(const IniValue& value);

    // By position in the value array (the index, for every parsed line); the default for a
    // position past the values or a value of another kind.
    int32_t GetInt(int32_t def, int32_t position) const;
    int32_t GetInt2(int32_t def, int32_t position) const { return GetInt(def, position); }
    const char* GetString(const char* def, int32_t position) const;
    const char16_t* GetWString(const char16_t* def, int32_t position);

    // The same for an entry that may be missing: a null entry gives the default.
    static int32_t GetInt(const IniEntry* entry, int32_t def, int32_t position);
    static const char* GetString(const IniEntry* entry, const char* def, int32_t position);
    static const char16_t* GetWString(IniEntry* entry, const char16_t* def, int32_t position);
};

class IniBlock : public Managed {
public:
    explicit IniBlock(uint32_t number) : number(number) {}

    uint32_t number;  // occurrence number
    PtrArray<IniEntry> entries;

    // First entry whose key equals the given one ignoring ASCII case.
    IniEntry* FindEntry(const char* key) const;
};

class IniSection : public Managed {
public:
    explicit IniSection(const char* name) : name(name) {}

    const char* name;  // interned; null for the values before the first section line
    PtrArray<IniBlock> blocks;

    IniBlock* FindBlock(uint32_t number) const;
};

class IniFile : public Managed {
public:
    IniFile() = default;
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Reads the whole file through the file system and parses it, adding to what the document
    // holds. False when no file source delivers it; nothing is parsed then.
    bool Load(const char16_t* name);
    // Adds the values of a zero-terminated text.
    bool Parse(const char* text);
    // Adds the values of a text of the given length; a zero byte ends it early.
    bool Parse(const char* text, size_t length);

    // Empties the document: file name, sections, dynamic keywords, pool and the static table.
    void Reset();
    void ClearSections();
    void ClearKeywords();

    // Keywords are resolved while parsing: install them before Load or Parse.
    void SetKeywordTable(IniKeyword* table);
    void AddKeyword(const char* name, int32_t code);
    // Compared by hash only: the static table's rows first, then the added keywords. 0 if none.
    int32_t LookupKeyword(const char* name) const;
    int32_t LookupKeyword(const char* name, size_t length) const;

    // Key and section names match ignoring ASCII case; section null is the section of the values
    // before the first section line.
    int32_t GetInt(int32_t def, const char* key, const char* section = nullptr, uint32_t block = 0,
                   int32_t index = 0) const;
    const char* GetString(const char* def, const char* key, const char* section = nullptr, uint32_t block = 0,
                          int32_t index = 0) const;
    const char16_t* GetWString(const char16_t* def, const char* key, const char* section = nullptr,
                               uint32_t block = 0, int32_t index = 0);
    bool HasValue(const char* key, const char* section = nullptr, uint32_t block = 0, int32_t index = 0) const;

    IniSection* FindSection(const char* name) const;
    IniSection* GetSection(const char* name) const { return FindSection(name); }
    IniEntry* FindEntry(const char* section, uint32_t block, const char* key) const;
    IniValue* FindValue(const char* section, uint32_t block, const char* key, int32_t index) const;

    // The sections in the order of their first value.
    int32_t SectionCount() const { return sections_.Count(); }
    IniSection* SectionAt(int32_t i) const { return sections_[i]; }
    // Wide copy of the name last loaded, or null.
    const char16_t* FileName() const { return fileName_; }
    // Number of distinct section names and keys held.
    int32_t PoolSize() const { return pool_.Count(); }

private:
    struct FreeString {
        void operator()(char* s) const { MemoryManager::Free(s); }
    };
    struct FreeKeyword {
        void operator()(IniKeyword* k) const;
    };
    class Parser;

    // Names compare ignoring ASCII case; an entry is named by its block and key.
    struct FoldedHash {
        size_t operator()(std::string_view name) const;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    struct EntryName {
        const IniBlock* block;
        std::string_view key;
    };
    struct EntryNameHash {
        size_t operator()(const EntryName& name) const;
    };
    struct EntryNameEqual {
        bool operator()(const EntryName& a, const EntryName& b) const;
    };

    const char* Intern(const char* text, size_t length);
    IniSection* FindSection(const char* name, size_t length) const;
    IniSection* AddSection(const char* name);
    IniEntry* FindEntry(const IniBlock* block, std::string_view key) const;
    IniEntry* AddEntry(IniBlock* block, const char* key);

    // Indexes over what the document holds, so a file parses in time linear in its lines.
    std::unordered_map<std::string_view, const char*> poolIndex_;
    std::unordered_map<std::string_view, IniSection*, FoldedHash, FoldedEqual> sectionIndex_;
    IniSection* unnamedSection_ = nullptr;
    std::unordered_map<EntryName, IniEntry*, EntryNameHash, EntryNameEqual> entryIndex_;

    PtrArray<IniSection> sections_;
    PtrArray<IniKeyword, FreeKeyword> keywords_;
    IniKeyword* staticTable_ = nullptr;
    PtrArray<char, FreeString> pool_;
    char16_t* fileName_ = nullptr;
};
