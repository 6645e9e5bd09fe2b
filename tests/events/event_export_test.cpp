/*
 * Builds a ROM image of 426 generated events and checks that the event export unpacks each of them
 * into its own numbered file. eventBytes defines the expected content: eventImage packs it behind
 * the pointer table, and the tests compare what unpackEvent or the export gives back with it. The
 * fixture hands each test a fresh copy of the shared image and a platform that keeps its files in
 * memory. The dialog's answer must be queued before the command runs, and a refusal shows up as a
 * platform message through reportStatus. The last test writes to a real folder instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/dispatch.h"
#include "codec/dictionaries.h"
#include "codec/flag_group.h"
#include "codec/match_index.h"
#include "commands/operations.h"
#include "events/event_export.h"
#include "support/scripted_platform.h"
#include "base/lorom.h"
#include "sample/sample_image.h"
#include "support/test_support.h"
#include "base/cp932.h"

namespace zelm {
namespace {

using test::sjis;

// Event k's bytes; every 37th event is empty.
std::vector<std::uint8_t> eventBytes(int k) {
    if (k % 37 == 0) return {};
    // Lengths run from 1 to 300 bytes: event 300 gets 1 byte, since 300 * 29 is a multiple of 300,
    // and event 425 gets 26.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(1 + (k * 29) % 300));
    // A ramp that repeats every 11 bytes and wraps at 256 through the cast; the single byte of
    // event 300 is 300 - 256 = 44.
    for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<std::uint8_t>((b % 11) * 3 + k);
    return bytes;
}

// An image holding the 426 events, packed with their size header behind the
// pointer table; event 0 lies at 0x208000 (pointer bytes 00 80 C1). Built once.
const RomImage& eventImage() {
    static const RomImage image = [] {
        RomImage rom;
        // Filled before any event is packed, because the streams can refer to it. It holds the
        // events' own ramp with starts 0 to 11, so event 5 finds its bytes between positions 3500
        // and 4199.
        for (int k = 0; k < 8192; ++k) rom[kEventDictionaryBase + k] = static_cast<std::uint8_t>((k % 11) * 3 + k / 700);
        MatchIndexCache cache;
        std::int32_t at = 0x208000;
        for (int k = 0; k < kEventCount; ++k) {
            RomBlock block;
            block.unpacked = eventBytes(k);
            EXPECT_EQ(packFlagGroup(rom, block, kEventDictionaryBase, block.unpackedSize(), 3, true, &cache),
                      CodecError::None);
            std::copy(block.packed.begin(), block.packed.end(), rom.bytes().begin() + at);
            writeLoromPointer(rom, kEventPointerTable + 3 * k, offsetToLorom(at));
            at += block.packedSize();
            // Tested after the block is placed, so a block begun just below 0x20C000 may run past
            // it; 3456 bytes remain before the table at 0x20CD80.
            if (at >= 0x20C000 && at < 0x220000) at = 0x220000;  // keep clear of the table
        }
        return rom;
    }();
    return image;
}

std::unique_ptr<EditorState> eventState() {
    auto state = std::make_unique<EditorState>();
    // A copy, so that a test can damage its own image without touching the shared one.
    state->rom = eventImage();
    return state;
}

class EventExport : public ::testing::Test {
protected:
    std::unique_ptr<EditorState> state = eventState();
    ScriptedPlatform platform;
    const std::filesystem::path folder = "/zelm-memory/events";

    EventExport() { platform.setMemoryOnly(true); }
    const std::vector<std::uint8_t>* eventFile(int k) const {
        // Null means that no such file was written, which differs from the empty vector of an
        // empty event.
        return platform.file(folder / formatText("ev%d.vev", k));
    }
    void exportAs(const char* name) {
        platform.answer(folder / name);
        reportStatus(platform, commandFor(Operation::ExportEvents)(*state, platform));
    }
};

TEST_F(EventExport, ReadsPointersLoFirst) {
    EXPECT_EQ(state->rom[0x20CD80], 0x00);
    EXPECT_EQ(state->rom[0x20CD81], 0x80);
    EXPECT_EQ(state->rom[0x20CD82], 0xC1);
    auto event = unpackEvent(state->rom, 0);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->romOffset, 0x208000);
    auto later = unpackEvent(state->rom, 300);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->serial, 300);
    EXPECT_EQ(later->index, 300);
    EXPECT_EQ(later->unpacked, eventBytes(300));
}

TEST_F(EventExport, WritesEveryEventUnpackedToItsNumberedFile) {
    exportAs("ev.vev");
    EXPECT_TRUE(platform.messages().empty());
    EXPECT_EQ(platform.saveRequests().size(), 1u);
    for (int k = 0; k < kEventCount; ++k) {
        const auto* file = eventFile(k);
        ASSERT_NE(file, nullptr) << k;
        ASSERT_EQ(*file, eventBytes(k)) << k;
    }
    EXPECT_TRUE(eventFile(0)->empty()) << "an empty event gives an empty file";
    EXPECT_EQ(eventFile(426), nullptr);
    EXPECT_EQ(platform.file(folder / "ev.vev"), nullptr) << "the chosen file itself is not written";
    EXPECT_EQ(platform.file(folder / "ev000.vev"), nullptr);
}

TEST_F(EventExport, ExistingEventFilesAreOverwrittenWithoutAQuestion) {
    // Event 5 has 146 bytes, so the equality below also proves that the tail of the longer old
    // file is gone.
    platform.putFile(folder / "ev5.vev", std::vector<std::uint8_t>(1000, 0xEE));
    exportAs("ev.vev");
    EXPECT_EQ(*eventFile(5), eventBytes(5));
    EXPECT_EQ(platform.saveRequests().size(), 1u);
}

// Files of the events before the broken one must be absent too, so all events have to unpack
// before the first is written.
TEST_F(EventExport, ABrokenEventIsReportedAndNoEventIsWritten) {
    struct Case {
        int event;
        LoromPointer pointer;
        std::vector<std::uint8_t> stream;  // put where the pointer leads, when inside the image
    };
    const Case cases[] = {
        {5, {0x00, 0x00, 0x00}, {}},                  // before the image
        {9, {0xFF, 0xFF, 0xFF}, {0x20}},              // a size header cut off by the image's end
        {12, {0x00, 0x80, 0xF0}, {0xFF, 0xFF, 0xFF}}, // a size over the working limit
    };
    for (const Case& c : cases) {
        auto broken = eventState();
        writeLoromPointer(broken->rom, kEventPointerTable + 3 * c.event, c.pointer);
        const std::int32_t at = loromToOffset(c.pointer);
        // The first case has no stream, so the loop never indexes the offset before the image.
        for (std::size_t b = 0; b < c.stream.size(); ++b) broken->rom[at + static_cast<std::int32_t>(b)] = c.stream[b];
        ScriptedPlatform local;
        local.setMemoryOnly(true);
        local.answer(folder / "ev.vev");
        reportStatus(local, commandFor(Operation::ExportEvents)(*broken, local));
        ASSERT_EQ(local.messages().size(), 1u) << c.event;
        // Ends at the opening bracket: the reason after it is left unchecked.
        const std::string expectedStart = formatText(("イベント %d のデータが壊れています（"), c.event);
        EXPECT_EQ(local.messages()[0].rfind(expectedStart, 0), 0u) << local.messages()[0];
        // The export writes every file or none.
        for (int k = 0; k < kEventCount; ++k) EXPECT_EQ(local.file(folder / formatText("ev%d.vev", k)), nullptr) << k;
    }
}

TEST_F(EventExport, CancelWritesNothing) {
    platform.cancelNext();
    reportStatus(platform, commandFor(Operation::ExportEvents)(*state, platform));
    EXPECT_EQ(eventFile(0), nullptr);
    EXPECT_TRUE(platform.messages().empty());
}

TEST(EventExportOnDisk, WritesIntoTheChosenFilesFolder) {
    auto state = eventState();
    test::TempDir dir;
    ScriptedPlatform platform;
    platform.answer(dir / "ev.vev");
    reportStatus(platform, commandFor(Operation::ExportEvents)(*state, platform));
    EXPECT_TRUE(platform.messages().empty());
    int count = 0;
    // Looks at the whole folder, so a stray file left beside the events would raise the count or
    // fail the prefix check.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.rfind("ev", 0), 0u) << name;
        ++count;
    }
    EXPECT_EQ(count, kEventCount) << "ev0.vev to ev425.vev and nothing else";
    EXPECT_EQ(std::filesystem::file_size(dir / "ev0.vev"), 0u);
    EXPECT_EQ(std::filesystem::file_size(dir / "ev425.vev"), eventBytes(425).size());
}

}  // namespace
}  // namespace zelm
