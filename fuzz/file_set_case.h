#pragma once
// The input of the face and unit import targets: the files an export of the
// demo image wrote, with patches laid over them, the first file cut short or
// drawn out, and one file left out if asked.
//
//   u8  flags      bit 0: also save and load the result back; bit 1: leave a file out
//   u8  leftOut    which file, modulo their count
//   u32 length     the first file's length, modulo 1.25 times its size; 0 keeps it
//   patches to the end:
//     u8 file      modulo the count of files
//     u32 offset   modulo that file's size
//     u8 length    then that many bytes

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "fuzz_support.h"

namespace zelm::fuzz {

struct FilePatch {
    std::uint8_t file = 0;
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

struct FileSetCase {
    bool saveAndReload = false;
    bool leaveOut = false;
    std::uint8_t leftOut = 0;
    std::uint32_t length = 0;
    std::vector<FilePatch> patches;

    // The files stay as the export wrote them.
    bool unchanged() const { return patches.empty() && length == 0 && !leaveOut; }

    static FileSetCase parse(std::span<const std::uint8_t> data) {
        InputReader in(data);
        FileSetCase c;
        const std::uint8_t flags = in.u8();
        c.saveAndReload = (flags & 1) != 0;
        c.leaveOut = (flags & 2) != 0;
        c.leftOut = in.u8();
        c.length = in.u32();
        while (!in.empty()) {
            FilePatch patch;
            patch.file = in.u8();
            patch.offset = in.u32();
            const auto bytes = in.take(in.u8());
            patch.bytes.assign(bytes.begin(), bytes.end());
            c.patches.push_back(std::move(patch));
        }
        return c;
    }

    std::vector<std::uint8_t> serialize() const {
        InputWriter out;
        out.u8(static_cast<std::uint8_t>((saveAndReload ? 1 : 0) | (leaveOut ? 2 : 0)));
        out.u8(leftOut);
        out.u32(length);
        for (const FilePatch& patch : patches) {
            out.u8(patch.file);
            out.u32(patch.offset);
            out.u8(static_cast<std::uint8_t>(patch.bytes.size()));
            out.bytes(patch.bytes);
        }
        return std::move(out.result());
    }

    // The files as this input makes them from `files`, written over `into`,
    // one shared buffer per file that the platform serves without a copy;
    // a left-out file is reported through `present`. The buffers are reused
    // from run to run once nothing else holds them: a fresh copy of a large
    // file each run cost more in page faults than the import's own work.
    void apply(const std::vector<std::vector<std::uint8_t>>& files,
               std::vector<std::shared_ptr<std::vector<std::uint8_t>>>& into, std::vector<bool>& present) const {
        into.resize(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!into[i] || into[i].use_count() > 1) into[i] = std::make_shared<std::vector<std::uint8_t>>();
            // Copied with memcpy: an assignment would go through the
            // sanitizer's memmove, a byte at a time.
            into[i]->resize(files[i].size());
            std::memcpy(into[i]->data(), files[i].data(), files[i].size());
        }
        present.assign(files.size(), true);
        for (const FilePatch& patch : patches) {
            auto& file = *into[patch.file % into.size()];
            if (file.empty()) continue;
            const std::size_t at = patch.offset % file.size();
            const std::size_t n = std::min(patch.bytes.size(), file.size() - at);
            std::copy_n(patch.bytes.begin(), n, file.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (length != 0) {
            auto& first = *into.front();
            first.resize(length % (files.front().size() + files.front().size() / 4 + 1), 0);
        }
        if (leaveOut) present[leftOut % files.size()] = false;
    }
};

}  // namespace zelm::fuzz
