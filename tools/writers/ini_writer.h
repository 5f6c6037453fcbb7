// Text in the engine's sectioned data-file format (layouts, sprite and font descriptions, page
// scripts, the key map): lines of `key = value, value`, sections in brackets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace iniwriter {

// A quoted string value. Paths should use '/': a backslash starts an escape in these files.
inline std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            (out += '\\') += c;
        else
            out += c;
    }
    return out + "\"";
}

class Text {
public:
    Text& Comment(const std::string& text) {
        text_ += "; " + text + "\n";
        return *this;
    }
    Text& Section(const std::string& name) {
        if (!text_.empty()) text_ += "\n";
        text_ += "[" + name + "]\n";
        return *this;
    }
    // values are written as given: numbers, keywords, or Quote()d strings.
    Text& Line(const std::string& key, const std::vector<std::string>& values) {
        text_ += key + " =";
        for (size_t i = 0; i < values.size(); ++i) text_ += (i ? ", " : " ") + values[i];
        text_ += "\n";
        return *this;
    }
    Text& Int(const std::string& key, int64_t value) { return Line(key, {std::to_string(value)}); }
    Text& String(const std::string& key, const std::string& value) { return Line(key, {Quote(value)}); }
    Text& Raw(const std::string& line) {
        text_ += line + "\n";
        return *this;
    }

    const std::string& Str() const { return text_; }

private:
    std::string text_;
};

}  // namespace iniwriter
