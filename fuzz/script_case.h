#pragma once
// The input of the change-script target: a few files the script may name,
// served from memory, then the script itself.
//
//   u8 flags       bit 0: also save and load the result back
//   u8 fileCount   modulo 6
//   per file:      u8 name length (modulo 16), name bytes (mapped to a-z0-9._),
//                  u16 length, bytes
//   script bytes   the rest

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace zelm::fuzz {

struct NamedFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct ScriptCase {
    bool saveAndReload = false;
    std::vector<NamedFile> files;
    std::vector<std::uint8_t> script;

    static char nameCharacter(std::uint8_t byte) {
        static constexpr char kAllowed[] = "abcdefghijklmnopqrstuvwxyz0123456789._";
        return kAllowed[byte % (sizeof kAllowed - 1)];
    }

    static ScriptCase parse(std::span<const std::uint8_t> data) {
        InputReader in(data);
        ScriptCase c;
        c.saveAndReload = (in.u8() & 1) != 0;
        const int count = in.u8() % 6;
        for (int i = 0; i < count; ++i) {
            NamedFile file;
            for (std::uint8_t byte : in.take(in.u8() % 16)) file.name.push_back(nameCharacter(byte));
            const auto bytes = in.take(in.u16());
            file.bytes.assign(bytes.begin(), bytes.end());
            if (!file.name.empty()) c.files.push_back(std::move(file));
        }
        const auto script = in.rest();
        c.script.assign(script.begin(), script.end());
        return c;
    }

    // Names must already be made of the characters nameCharacter gives.
    std::vector<std::uint8_t> serialize() const {
        static constexpr char kAllowed[] = "abcdefghijklmnopqrstuvwxyz0123456789._";
        InputWriter out;
        out.u8(saveAndReload ? 1 : 0);
        out.u8(static_cast<std::uint8_t>(files.size()));
        for (const NamedFile& file : files) {
            out.u8(static_cast<std::uint8_t>(file.name.size()));
            for (char ch : file.name) {
                std::uint8_t index = 0;
                while (kAllowed[index] != ch) ++index;
                out.u8(index);
            }
            out.u16(static_cast<std::uint16_t>(file.bytes.size()));
            out.bytes(file.bytes);
        }
        out.bytes(script);
        return std::move(out.result());
    }
};

}  // namespace zelm::fuzz
