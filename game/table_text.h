// One game table read value by value. The first value that cannot be read ends the table: an
// integer or decimal target of that read becomes 0, and every later read leaves its target alone.
#pragma once

#include <cstddef>
#include <cstdint>

class TableText {
public:
    // Over text the caller keeps.
    TableText(const char* text, int32_t size) : text_(text), size_(size) {}
    // Loads "race\" + name; a missing file is a table that ends at once.
    explicit TableText(const char* name);
    ~TableText();
    TableText(const TableText&) = delete;
    TableText& operator=(const TableText&) = delete;

    bool Int(int32_t& target);
    bool Fixed(int32_t& target);
    // Cut to fit (capacity includes the terminator); false leaves the target as it was.
    bool String(char* target, size_t capacity);
    template <size_t N>
    bool String(char (&target)[N]) {
        return String(target, N);
    }
    // prefix + the next value, cut to fit.
    bool Path(const char* prefix, char* target, size_t capacity);
    bool Ended() const { return ended_; }

private:
    bool Failed(int32_t* target);

    const char* text_ = nullptr;
    int32_t size_ = 0;
    int32_t position_ = 0;
    char* owned_ = nullptr;
    bool ended_ = false;   // no value is left to read
    bool failed_ = false;  // the failing read has happened
};
