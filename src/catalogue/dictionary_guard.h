#pragma once
// Every packed record refers into a dictionary inside the image. Commands that
// write straight into the image (patches, graphics areas) can change those
// bytes, and a record packed against the old bytes would then unpack to
// something else from a saved image. The guard notes the windows before such a
// write and afterwards re-packs the records of every window that changed, so
// that each record's packed bytes always unpack to its unpacked bytes against
// the image as it stands.

#include <array>
#include <cstdint>
#include <vector>

#include "catalogue/editor_state.h"
#include "base/status.h"

namespace zelm {

class DictionaryGuard {
public:
    explicit DictionaryGuard(const RomImage& rom);
    // Re-packs the faces, palettes, unit graphics or messages whose window
    // differs from the one noted. A record that no longer packs within the
    // working limit is refused, and then no record changes; the caller puts
    // the image back.
    Status repackChanged(EditorState& state) const;

private:
    std::array<std::vector<std::uint8_t>, 4> windows_;
};

}  // namespace zelm
