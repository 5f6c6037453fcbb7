// Tables of quoted values (the game's race\ files): every value in double quotes, read in order;
// whatever stands outside the quotes is comment for the person reading the file.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace quotedwriter {

class Table {
public:
    // A remark line (no quotes allowed in it).
    Table& Note(const std::string& text) {
        Check(text);
        text_ += "; " + text + "\n";
        return *this;
    }
    Table& Str(const std::string& value) { return Value(value); }
    Table& Int(int64_t value) { return Value(std::to_string(value)); }
    // A 16.16 value with few digits: the reader gathers every digit of the token into one
    // 16-bit number before it places the point, so "60.000" would wrap.
    Table& Fixed(double value, int decimals = 2) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        std::string s = buffer;
        while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
        int64_t joined = 0;
        for (char c : s)
            if (c >= '0' && c <= '9') joined = joined * 10 + (c - '0');
        if (joined >= 32768) throw std::invalid_argument("16.16 value has too many digits: " + s);
        return Value(s);
    }
    // Ends the current line of values.
    Table& Break(const std::string& remark = {}) {
        Check(remark);
        if (!remark.empty()) text_ += (lineOpen_ ? "  ; " : "; ") + remark;
        text_ += "\n";
        lineOpen_ = false;
        return *this;
    }

    const std::string& Text() const { return text_; }

private:
    static void Check(const std::string& s) {
        if (s.find('"') != std::string::npos) throw std::invalid_argument("a quote inside a table text: " + s);
    }
    Table& Value(const std::string& value) {
        Check(value);
        std::string escaped;
        for (char c : value) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        text_ += (lineOpen_ ? " \"" : "\"") + escaped + "\"";
        lineOpen_ = true;
        return *this;
    }

    std::string text_;
    bool lineOpen_ = false;
};

}  // namespace quotedwriter
