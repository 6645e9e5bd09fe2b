#pragma once
// Whether the desktop dialog can open at all, asked before the toolkit starts:
// without a display the toolkit would abort the process.

namespace zelm {

// On X11 and Wayland systems: a chosen platform plugin (QT_QPA_PLATFORM, a
// ";"-separated list, each "name:options") that needs no display, or the
// display that the chosen or default plugin needs. Null or empty values are
// unset variables.
bool displayAvailable(const char* qpaPlatform, const char* display, const char* waylandDisplay);
// The same from this process's environment; always true where the system's
// own window services are used (Windows, macOS).
bool displayAvailable();

}  // namespace zelm
