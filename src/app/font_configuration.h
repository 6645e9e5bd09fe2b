#pragma once
// The system's font configuration, read on a thread of its own while the
// toolkit starts. The toolkit reads it (fontconfig: its configuration files
// and font caches) at the first font it looks up, which is a good part of a
// window's start; read beforehand, that lookup finds it there.

#include <thread>

namespace zelm {

class FontConfigurationReading {
public:
    FontConfigurationReading();
    ~FontConfigurationReading();
    FontConfigurationReading(const FontConfigurationReading&) = delete;
    FontConfigurationReading& operator=(const FontConfigurationReading&) = delete;

    // Waits until it is read: call it before the first font is looked up,
    // so that the toolkit never reads a second one beside it.
    void finish();

private:
    std::thread reader_;
};

}  // namespace zelm
