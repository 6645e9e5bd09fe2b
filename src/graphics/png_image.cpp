#include "graphics/png_image.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "base/messages.h"
#include "graphics/parallel_deflate.h"
#include "base/cp932.h"

namespace zelm {
namespace {

// libpng reports errors through a callback that must not return; it jumps
// back to the setjmp of the function that drives it. Everything that lives
// across that jump is plain data owned by the caller, so nothing is left
// half-destroyed.
struct ErrorSink {
    // Fixed storage, so recording an error needs no allocation; snprintf cuts longer messages to
    // 159 characters and a terminator.
    char text[160] = {};
};

// Keeps the text first, because the jump abandons this call; setjmp then returns 1 in the function
// that was driving libpng.
void onError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->text, sizeof sink->text, "%s", message ? message : "");
    png_longjmp(png, 1);
}

// Warnings are dropped, and passing this callback also keeps libpng from printing them to the
// error stream.
void onWarning(png_structp, png_const_charp) {}

// libpng's own writing fills an IDAT chunk with each 8192 bytes of its
// deflate buffer (PNG_ZBUF_SIZE) and ends with what is left.
constexpr std::size_t kIdatChunkSize = PNG_ZBUF_SIZE;

// A read position over bytes owned by the caller, which must outlive the decoding; `at` never
// passes `size`.
struct MemorySource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // Subtracting keeps the test free of overflow, which at + count could suffer. png_error does
    // not return, so the copy below runs only when enough bytes are left.
    if (count > source->size - source->at) png_error(png, "file cut short");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

void writeToMemory(png_structp png, png_bytep bytes, png_size_t count) {
    auto* sink = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    sink->insert(sink->end(), bytes, bytes + count);
}

// Nothing is buffered on the way to the vector, so there is nothing to flush.
void flushMemory(png_structp) {}

enum class Outcome { Read, Damaged, Interlaced, WrongSize };

// What one read found; filled by decodePng and owned by its caller.
struct Decoded {
    // Set before the size is checked, so that a WrongSize message can quote what the file really
    // has.
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool indexed = false;
    std::vector<std::uint8_t> samples;  // one byte a pixel when indexed, else four (RGBA)
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> alpha;
};

// Sets libpng's transforms so that rows come out as one palette number a
// pixel, or as 8-bit RGBA. Returns the bytes a pixel takes.
int requestTransforms(png_structp png, png_infop info) {
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // Numbers of 1, 2 or 4 bits are spread to one a byte; their values stay the same.
        if (depth < 8) png_set_packing(png);
        return 1;
    }
    // Keeps the high byte of each 16-bit sample, so 0x1234 becomes 0x12.
    if (depth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // A file with neither an alpha channel nor a transparent colour gets 255 as its fourth byte,
    // which makes every pixel opaque. Where a tRNS chunk exists, the transform requested above
    // supplies that byte instead.
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    return 4;
}

void takePalette(png_structp png, png_infop info, Decoded& out) {
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) == PNG_INFO_PLTE) {
        for (int k = 0; k < count; ++k) out.palette.push_back(Rgb{colours[k].red, colours[k].green, colours[k].blue});
    }
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    // This list may be shorter than the palette; PNG regards the entries it lacks as opaque.
    if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) == PNG_INFO_tRNS && alpha) {
        out.alpha.assign(alpha, alpha + alphaCount);
    }
}

Outcome runDecoder(png_structp png, png_infop info, MemorySource& source, Decoded& out, png_uint_32 width,
                   png_uint_32 height) {
    // Must come before the libpng calls below, as any of them may jump here. The jump is valid
    // only while this function is running.
    if (setjmp(png_jmpbuf(png))) return Outcome::Damaged;
    png_set_read_fn(png, &source, readFromMemory);
    // A checksum error in any chunk, critical or ancillary, ends the read instead of being passed
    // over with a warning.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    // With 0, faults that libpng could tolerate are raised as errors too, so they end in Damaged.
    png_set_benign_errors(png, 0);
    // A palette shorter than the numbers used is allowed: the importers keep
    // their present colours for the entries it lacks.
    png_set_check_for_invalid_index(png, 0);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    // Comes before the size test, so an interlaced picture of the wrong size is reported as
    // interlaced.
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return Outcome::Interlaced;
    // Checked before the samples are allocated, so the buffer's size follows from what the caller
    // expects and not from the file.
    if (out.width != width || out.height != height) return Outcome::WrongSize;
    out.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    const int pixelBytes = requestTransforms(png, info);
    png_read_update_info(png, info);
    // png_read_row writes a full row as libpng counts it, so that count must match the stride used
    // below. A face 32 pixels wide takes 32 bytes a row when indexed and 128 as RGBA.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(pixelBytes) * width) {
        png_error(png, "unexpected row layout");
    }
    // A true-colour file may carry a suggested palette as well; that one is not taken.
    if (out.indexed) takePalette(png, info, out);
    out.samples.assign(static_cast<std::size_t>(pixelBytes) * width * height, 0);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, out.samples.data() + static_cast<std::size_t>(pixelBytes) * width * y, nullptr);
    }
    // Reads on to the end chunk, so a file cut short or damaged after its last row still counts as
    // Damaged.
    png_read_end(png, nullptr);
    return Outcome::Read;
}

Message damagedMessage(std::string_view fileName, const char* why) {
    return Message(MessageId::PngDamaged, fileNameText(fileName), why);
}

// Writes one file through libpng. `rows` are the finished rows; given
// `idat`, the finished stream of their filtered rows, libpng writes the
// signature and the chunks before it, and the stream goes into IDAT chunks of
// the size libpng's own writing gives them.
std::vector<std::uint8_t> encodePng(int width, int height, int colourType, const std::vector<png_color>& palette,
                                    const std::vector<std::uint8_t>& alpha, std::vector<png_bytep>& rows,
                                    std::span<const std::uint8_t> idat = {}) {
    std::vector<std::uint8_t> file;
    ErrorSink sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &file, writeToMemory, flushMemory);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!alpha.empty()) png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    png_write_info(png, info);
    if (idat.empty()) {
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
    } else {
        static constexpr png_byte kIdat[5] = "IDAT";
        static constexpr png_byte kIend[5] = "IEND";
        for (std::size_t at = 0; at < idat.size(); at += kIdatChunkSize) {
            png_write_chunk(png, kIdat, idat.data() + at, std::min(kIdatChunkSize, idat.size() - at));
        }
        png_write_chunk(png, kIend, nullptr, 0);
    }
    png_destroy_write_struct(&png, &info);
    return file;
}

// The deflated rows of an 8-bit picture libpng writes with filter none (as
// it writes every indexed one), made on all processors; empty where that
// does not pay or cannot be done, and libpng deflates them itself.
std::vector<std::uint8_t> parallelIdat(int width, int height, std::span<const std::uint8_t> pixels) {
    const auto rowBytes = static_cast<std::size_t>(width);
    const std::size_t size = (rowBytes + 1) * static_cast<std::size_t>(height);
    const unsigned threads = std::thread::hardware_concurrency();
    if (threads < 2 || size < 2 * kDeflatePieceSize) return {};
    std::vector<std::uint8_t> filtered(size, 0);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * rowBytes), rowBytes,
                    filtered.begin() + static_cast<std::ptrdiff_t>(y * (rowBytes + 1) + 1));
    }
    return parallelZlibStream(filtered, threads).bytes;
}

}  // namespace

bool pngSupported() { return true; }

Result<PngPicture> readPng(std::span<const std::uint8_t> file, std::string_view fileName, int width, int height) {
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return Failure{damagedMessage(fileName, "not a PNG file")};
    ErrorSink sink;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
    if (!png) return Failure{damagedMessage(fileName, "out of memory")};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Failure{damagedMessage(fileName, "out of memory")};
    }
    MemorySource source{file.data(), file.size(), 0};
    Decoded decoded;
    const Outcome outcome =
        runDecoder(png, info, source, decoded, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height));
    png_destroy_read_struct(&png, &info, nullptr);

    const std::string name = fileNameText(fileName);
    switch (outcome) {
        case Outcome::Damaged: return Failure{damagedMessage(fileName, sink.text)};
        case Outcome::Interlaced:
            return Failure{Message(MessageId::PngInterlaced, name)};
        case Outcome::WrongSize:
            return Failure{Message(MessageId::PngWrongSize, name, static_cast<unsigned>(decoded.width),
                                       static_cast<unsigned>(decoded.height), width, height)};
        case Outcome::Read: break;
    }
    if (decoded.indexed) {
        IndexedImage image{width, height, std::move(decoded.samples), std::move(decoded.palette), std::move(decoded.alpha)};
        return PngPicture{std::move(image)};
    }
    ColourImage image{width, height, {}};
    image.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t at = 0; at + 4 <= decoded.samples.size(); at += 4) {
        const auto* s = decoded.samples.data() + at;
        image.pixels.push_back(Rgba{Rgb{s[0], s[1], s[2]}, s[3]});
    }
    return PngPicture{std::move(image)};
}

std::vector<std::uint8_t> indexedPngFile(const IndexedImage& image, PngDeflate deflate) {
    std::vector<png_color> palette;
    const std::size_t entries = std::min<std::size_t>(image.palette.size(), PNG_MAX_PALETTE_LENGTH);
    for (std::size_t k = 0; k < entries; ++k) {
        palette.push_back(png_color{image.palette[k].red, image.palette[k].green, image.palette[k].blue});
    }
    std::vector<std::uint8_t> alpha(image.alpha.begin(), image.alpha.begin() + static_cast<std::ptrdiff_t>(
                                                                                   std::min(image.alpha.size(), entries)));
    const std::size_t size = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    const std::vector<std::uint8_t> idat = deflate == PngDeflate::AllProcessors && image.pixels.size() == size
                                               ? parallelIdat(image.width, image.height, image.pixels)
                                               : std::vector<std::uint8_t>{};
    if (!idat.empty()) {
        std::vector<png_bytep> noRows;
        return encodePng(image.width, image.height, PNG_COLOR_TYPE_PALETTE, palette, alpha, noRows, idat);
    }
    // libpng deflates the rows itself, from rows of its own to write.
    std::vector<std::uint8_t> pixels = image.pixels;
    pixels.resize(size, 0);
    std::vector<png_bytep> rows;
    for (int y = 0; y < image.height; ++y) rows.push_back(pixels.data() + static_cast<std::size_t>(y) * image.width);
    return encodePng(image.width, image.height, PNG_COLOR_TYPE_PALETTE, palette, alpha, rows, idat);
}

std::vector<std::uint8_t> rgbPngFile(int width, int height, std::span<const Rgb> pixels) {
    std::vector<std::uint8_t> samples(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // Stops at whichever ends first. For a 2 x 1 picture, k = 1 fills samples 3 to 5 and k = 2 is
    // refused; pixels not supplied stay black.
    for (std::size_t k = 0; k < pixels.size() && 3 * k + 2 < samples.size(); ++k) {
        samples[3 * k] = pixels[k].red;
        samples[3 * k + 1] = pixels[k].green;
        samples[3 * k + 2] = pixels[k].blue;
    }
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y) rows.push_back(samples.data() + 3 * static_cast<std::size_t>(y) * width);
    return encodePng(width, height, PNG_COLOR_TYPE_RGB, {}, {}, rows);
}

}  // namespace zelm
