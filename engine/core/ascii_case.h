// Comparison of names without regard to ASCII case: only 'A' to 'Z' fold, so bytes and
// characters past 127 must match exactly. For narrow and wide names alike.
#pragma once

#include <cstddef>

template <class Char>
constexpr Char LowerAscii(Char c) {
    return (c >= Char('A') && c <= Char('Z')) ? static_cast<Char>(c + (Char('a') - Char('A'))) : c;
}

// Both zero-terminated; equal to the end.
template <class Char>
bool EqualIgnoringCase(const Char* a, const Char* b) {
    for (;; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
        if (*a == Char(0)) return true;
    }
}

// A zero-terminated name against the first `length` characters of text.
template <class Char>
bool EqualIgnoringCase(const Char* name, const Char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (name[i] == Char(0) || LowerAscii(name[i]) != LowerAscii(text[i])) return false;
    return name[length] == Char(0);
}
