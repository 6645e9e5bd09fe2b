#include "app/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace zelm {

FontConfigurationReading::FontConfigurationReading() {
    try {
        // A configuration that cannot be read is the toolkit's to report.
        reader_ = std::thread([] { (void)FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the toolkit reads it when it needs it.
    }
}

FontConfigurationReading::~FontConfigurationReading() { finish(); }

void FontConfigurationReading::finish() {
    if (reader_.joinable()) reader_.join();
}

}  // namespace zelm
