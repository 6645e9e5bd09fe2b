/*
 * Decides from environment values alone whether a window could open, without contacting a display
 * server. The overload without arguments reads the environment and hands it to the other, which
 * depends only on its arguments.
 */
#include "platform/display_check.h"

#include <cstdlib>
#include <string_view>

namespace zelm {
namespace {

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

bool displayAvailable(const char* qpaPlatform, const char* display, const char* waylandDisplay) {
    if (!isSet(qpaPlatform)) return isSet(display) || isSet(waylandDisplay);
    // The toolkit tries the plugins of the list in turn.
    std::string_view rest = qpaPlatform;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        std::string_view entry = rest.substr(0, end);
        // At the last entry end is npos, and npos + 1 wraps to 0: substr would give the same text
        // again and the loop would never finish.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const std::string_view name = entry.substr(0, entry.find(':'));
        if (name.empty()) continue;
        if (name == "xcb") {
            // A missing display rules out this entry only: "xcb;offscreen" without DISPLAY still
            // succeeds through its second entry.
            if (isSet(display)) return true;
        } else if (name.starts_with("wayland")) {
            if (isSet(waylandDisplay)) return true;
        } else {
            return true;  // offscreen, minimal, vnc, eglfs, linuxfb ...: no display variable needed
        }
    }
    return false;
}

bool displayAvailable() {
#if defined(_WIN32) || defined(__APPLE__)
    return true;
#else
    return displayAvailable(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
#endif
}

}  // namespace zelm
