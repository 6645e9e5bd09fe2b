// Reading the image file, at start-up, at a reload and on its own, for files
// of every length. A file that is neither an image's length nor an image's
// with a copier header in front is refused with a message that names the
// file and its length, and leaves the editor as it was; a file of either
// length reads as the image it holds, without the header. Only refused files
// go through the whole start-up and reload (a file that reads goes on to the
// catalogue, which load_catalogue and load_image try).

#include <string>

#include "image_file_case.h"
#include "support/scripted_platform.h"
#include "state_checks.h"

using namespace zelm;
using fuzz::require;

namespace {

bool sameEditor(const EditorState& a, const EditorState& b) {
    return a.rom == b.rom && a.charTables == b.charTables && a.catalogue == b.catalogue &&
           a.loadedImage == b.loadedImage && a.glyphSheetLoaded == b.glyphSheetLoaded &&
           a.copierHeaderSkipped == b.copierHeaderSkipped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const EditorState& base = fuzz::demoState();
    static fuzz::RunState run(base);
    static RomImage read;
    EditorState& state = run.fresh();
    const auto input = fuzz::ImageFileCase::parse({data, size});
    const std::int64_t length = input.length();
    const std::vector<std::uint8_t> file = input.file(base.rom);
    require(static_cast<std::int64_t>(file.size()) == length, "the file is not of the length asked");

    ScriptedPlatform platform;
    platform.setMemoryOnly(true);
    const std::filesystem::path path = "/fuzz/game.smc";
    platform.putFile(path, file);

    read = base.rom;
    bool headered = false;
    const Status status = readRomFile(platform, path, read, &headered);
    const bool imageLength = length == kRomSize || length == kRomSize + kCopierHeaderSize;
    require(status.ok() == imageLength, "a file is read exactly when it has an image's length");
    if (status) {
        require(headered == (length == kRomSize + kCopierHeaderSize), "the copier header not reported as skipped");
        const auto image = std::span(file).subspan(headered ? kCopierHeaderSize : 0);
        require(std::equal(image.begin(), image.end(), read.data()), "the image read is not the file's");
        return 0;
    }
    require(read == base.rom, "a refused file changed the image");
    const std::string& message = status.message();
    require(message.find(std::to_string(length)) != std::string::npos, "the refusal does not name the file's length");
    require(message.find("game.smc") != std::string::npos, "the refusal does not name the file");

    const Status loaded = input.reload ? reloadRomFile(state, platform, path) : openRom(state, platform, path);
    require(!loaded.ok() && loaded.message() == message, "a load does not refuse the file as the reading does");
    require(sameEditor(state, base), "a refused file changed the editor");
    return 0;
}
