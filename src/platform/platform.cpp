#include "platform/platform.h"

#include <unistd.h>

#include <cstdio>
#include <random>
#include <system_error>

#include "base/messages.h"
#include "base/cp932.h"

namespace zelm {
namespace {

class StdioFile final : public BinaryFile {
public:
    explicit StdioFile(std::FILE* file) : file_(file) {}
    ~StdioFile() override { close(); }

    std::size_t read(std::span<std::uint8_t> buffer) override {
        if (!file_ || buffer.empty()) return 0;
        return std::fread(buffer.data(), 1, buffer.size(), file_);
    }
    bool write(std::span<const std::uint8_t> bytes) override {
        if (!file_) return false;
        return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    }
    bool seekForward(std::int64_t count) override {
        return file_ && std::fseek(file_, static_cast<long>(count), SEEK_CUR) == 0;
    }
    std::int64_t length() override {
        if (!file_) return 0;
        const long here = std::ftell(file_);
        std::fseek(file_, 0, SEEK_END);
        const long end = std::ftell(file_);
        std::fseek(file_, here, SEEK_SET);
        return end;
    }
    bool close() override {
        if (!file_) return true;
        const bool ok = std::fclose(file_) == 0;
        file_ = nullptr;
        return ok;
    }

private:
    std::FILE* file_;
};

}  // namespace

FileDialogRequest fileDialogRequest(std::string_view extension, std::string_view filterUtf8) {
    FileDialogRequest request;
    request.defaultExtension = std::string(extension);
    request.initialName = "*." + std::string(extension);
    request.filter = cp932FromUtf8(filterUtf8);
    return request;
}

Status writeWholeFile(Platform& platform, const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (platform.writeFileAtomically(path, bytes)) return Status::success();
    return Failure{cannotWriteMessage(path.filename().string())};
}

void reportStatus(Platform& platform, const Status& status) {
    if (!status) platform.messageBox(status.message());
}

ChosenFile chosenFileFromPath(const std::filesystem::path& path) {
    ChosenFile chosen;
    chosen.fullPath = std::filesystem::absolute(path).lexically_normal();
    chosen.name = chosen.fullPath.filename().string();
    chosen.title = chosen.fullPath.stem().string();
    return chosen;
}

std::filesystem::path companionFile(const ChosenFile& chosen, std::string_view suffix) {
    return chosen.fullPath.parent_path() / (chosen.title + std::string(suffix));
}

std::unique_ptr<BinaryFile> Platform::createForWriting(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return nullptr;
    return std::make_unique<StdioFile>(file);
}

std::unique_ptr<BinaryFile> Platform::openForReading(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return nullptr;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    return std::make_unique<StdioFile>(file);
}

std::vector<std::filesystem::path> Platform::filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) files.push_back(it->path());
    }
    return files;
}

bool Platform::writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::random_device seed;
    const std::filesystem::path temporary =
        folder / ("." + path.filename().string() + ".tmp" + std::to_string(seed() % 1000000));
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = ::fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    std::error_code error;
    if (ok) {
        std::filesystem::rename(temporary, path, error);
        ok = !error;
    }
    if (!ok) std::filesystem::remove(temporary, error);
    return ok;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(Platform& platform, const std::filesystem::path& path) {
    auto file = platform.openForReading(path);
    if (!file) return std::nullopt;
    const std::int64_t length = file->length();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length > 0 ? length : 0));
    bytes.resize(file->read(bytes));
    file->close();
    return bytes;
}

}  // namespace zelm
