#pragma once
// A small world for change-script tests: a fresh state, a platform whose
// files live in memory under one folder, and scripts written as UTF-8 source
// and run as CP932 bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/scripted_platform.h"
#include "base/char_tables.h"
#include "catalogue/editor_state.h"
#include "script/change_script.h"
#include "support/test_support.h"

namespace zelm::test {

inline std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// An IPS patch of plain records; the header is "PATCH" unless told.
struct PatchRecord {
    std::int32_t offset;
    std::vector<std::uint8_t> data;
};
inline std::vector<std::uint8_t> ipsPatch(std::initializer_list<PatchRecord> records,
                                          std::string_view header = "PATCH") {
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    for (const PatchRecord& record : records) {
        bytes.push_back(static_cast<std::uint8_t>(record.offset >> 16));
        bytes.push_back(static_cast<std::uint8_t>(record.offset >> 8));
        bytes.push_back(static_cast<std::uint8_t>(record.offset));
        bytes.push_back(static_cast<std::uint8_t>(record.data.size() >> 8));
        bytes.push_back(static_cast<std::uint8_t>(record.data.size()));
        bytes.insert(bytes.end(), record.data.begin(), record.data.end());
    }
    for (char c : std::string_view("EOF")) bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() {
        initCharTables(state.charTables);
        platform.setMemoryOnly(true);
    }

    // A file beside the scripts, named in UTF-8.
    void putFile(std::string_view name, std::vector<std::uint8_t> bytes) {
        platform.putFile(folder / std::string(name), std::move(bytes));
    }

    // Runs script text given as UTF-8 source (converted to CP932).
    Status run(std::string_view utf8Script) { return runBytes(bytesOf(sjis(utf8Script))); }
    Status runBytes(const std::vector<std::uint8_t>& script) { return runScript(state, platform, script, folder).status(); }

    // Both the returned Status and the way the run reports: exactly one message.
    void expectRefused(const Status& status, const std::string& message) {
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.message(), message);
    }

    const std::filesystem::path folder = "/scripts";
    EditorState state;
    ScriptedPlatform platform;
};

}  // namespace zelm::test
