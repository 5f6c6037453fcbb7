// Writes the lines of a menu script (.cut): sections of "frame = command" lines.
#pragma once

#include <string>

#include "tools/data/menus.h"
#include "tools/writers/ini_writer.h"

namespace data::menu {

class Script {
public:
    // spaced: a blank line before every section but the first.
    explicit Script(bool spaced = true) : spaced_(spaced) {}

    Script& Section(const std::string& name) {
        if (spaced_ && !text_.empty()) text_ += "\n";
        text_ += "[" + name + "]\n";
        return *this;
    }
    Script& At(int frame, const std::string& command) {
        text_ += std::to_string(frame) + " = " + command + "\n";
        return *this;
    }
    Script& Event(int frame, const std::string& name) { return At(frame, "SET, EVENT, " + Q(name)); }
    Script& Start(int frame, const std::string& label) { return At(frame, "START, SCRIPT, " + Q(label)); }
    Script& End(int frame, const std::string& label) { return At(frame, "END, SCRIPT, " + Q(label)); }
    Script& File(int frame, const std::string& path) { return At(frame, "START, FILE, " + Q(path)); }
    // An element: its kind (SPRITE, BUTTON), art, name and place.
    Script& Element(const std::string& kind, const std::string& art, const std::string& name, int x, int y, int z) {
        At(0, "SET, " + kind + ", " + Q(SpritePath(art)) + ", " + Q(name));
        return At(0, "SET, POS, " + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z));
    }
    // An empty text that only fixes where the code's text will stand.
    Script& TextOffset(int dx, int dy) {
        return At(0, "START, TEXT, \"\", -1, " + std::to_string(dx) + ", " + std::to_string(dy));
    }
    Script& Comment(const std::string& text) {
        text_ += "; " + text + "\n";
        return *this;
    }
    const std::string& Str() const { return text_; }

private:
    static std::string Q(const std::string& s) { return iniwriter::Quote(s); }

    bool spaced_;
    std::string text_;
};

}  // namespace data::menu
