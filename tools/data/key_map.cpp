// QLkeymap.txt: key rules per device, chosen by a fragment of the device's OEM name. The desktop
// build has no OEM name unless started with --oem, so the rules below apply to "--oem VORNPAD".
#include "tools/data/bytes.h"
#include "tools/data/content.h"
#include "tools/writers/ini_writer.h"

namespace data {

void AddKeyMap(DataFiles& files, const Variant&) {
    iniwriter::Text t;
    t.Comment("Key map. A section applies when its name is part of the device's OEM name.");
    t.Comment("key = condition, previous key, key, result key, 0");
    t.Comment("  condition 0 always, 1 only right after a key-down, 2 only right after a key-up");
    t.Comment("  previous key 0 for any; result 0 drops the key");
    t.Section("VORNPAD");
    t.Comment("W A S D steer like the arrow keys");
    t.Line("key", {"0", "0", "87", "38", "0"});
    t.Line("key", {"0", "0", "65", "37", "0"});
    t.Line("key", {"0", "0", "83", "40", "0"});
    t.Line("key", {"0", "0", "68", "39", "0"});
    t.Comment("Q and E are application keys 1 and 2");
    t.Line("key", {"0", "0", "81", "193", "0"});
    t.Line("key", {"0", "0", "69", "194", "0"});
    t.Comment("a pad that sends Return twice per press: drop the second one");
    t.Line("key", {"1", "13", "13", "0", "0"});
    Put(files, "QLkeymap.txt", t.Str());
}

}  // namespace data
