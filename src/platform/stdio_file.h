#pragma once
// What the file code of every system shares: a C stream as a BinaryFile, and
// where a symbolic link leads. Each system's own calls are in
// native_files_windows.cpp and native_files_posix.cpp; only those files and
// native_files.cpp include this header.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

#include "platform/file_access.h"

namespace zelm::native {

// Positions in files of any size: long has 32 bits on Windows. Each system's
// file code defines these.
int seekTo(std::FILE* file, std::int64_t offset, int origin);
std::int64_t positionOf(std::FILE* file);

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
    bool seekForward(std::int64_t count) override { return file_ && seekTo(file_, count, SEEK_CUR) == 0; }
    std::int64_t length() override {
        if (!file_) return 0;
        const std::int64_t here = positionOf(file_);
        seekTo(file_, 0, SEEK_END);
        const std::int64_t end = positionOf(file_);
        seekTo(file_, here, SEEK_SET);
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

// The file a symbolic link finally names; a path that is no link stands for
// itself. Writing goes there, so that the link stays a link.
std::filesystem::path throughLinks(std::filesystem::path path);

}  // namespace zelm::native
