// The PNG pictures of a build without libpng: every file is refused, and the
// commands refuse the PNG forms before they would write one (pngSupported).

#include "graphics/png_image.h"

#include "base/messages.h"

namespace zelm {

bool pngSupported() { return false; }

Result<PngPicture> readPng(std::span<const std::uint8_t>, std::string_view fileName, int, int) {
    return Failure{Message(MessageId::PngNotBuilt, fileNameText(fileName))};
}

std::vector<std::uint8_t> indexedPngFile(const IndexedImage&, PngDeflate) { return {}; }

std::vector<std::uint8_t> rgbPngFile(int, int, std::span<const Rgb>) { return {}; }

}  // namespace zelm
