// Faces 127 to 156 stay where the loaded image had them, but never at the
// cost of an edit: a save writes a changed one back in place when its new
// stream fits the old one's span, or refuses before it writes anything.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "codec/dictionaries.h"
#include "codec/run_ref.h"
#include "base/messages.h"
#include "support/scripted_platform.h"
#include "catalogue/catalogue_loader.h"
#include "base/lorom.h"
#include "catalogue/rom_writer.h"
#include "base/save_layout.h"
#include "script/change_script.h"
#include "support/demo_image.h"
#include "support/test_support.h"

namespace zelm {
namespace {

constexpr int kFirstKept = 127;
using Bytes = std::vector<std::uint8_t>;

std::int32_t streamAt(const EditorState& state, int face) {
    const std::int32_t number = state.catalogue.faceBlocks()[static_cast<std::size_t>(face)].index;
    return loromToOffset(readLoromPointer(state.rom, kFacePointerTable + 3 * number));
}

// The kept face without a partner of its face number whose stream is the
// longest (or the shortest).
int keptFaceBy(const EditorState& state, bool longest) {
    const auto faces = state.catalogue.faceBlocks();
    int chosen = -1;
    for (int j = kFirstKept; j < kFaceCount; ++j) {
        const bool shared = std::count_if(faces.begin(), faces.end(), [&](const RomBlock& f) {
                                return f.index == faces[static_cast<std::size_t>(j)].index;
                            }) > 1;
        if (shared) continue;
        const auto size = faces[static_cast<std::size_t>(j)].packedSize();
        if (chosen < 0 || (longest ? size > faces[static_cast<std::size_t>(chosen)].packedSize()
                                   : size < faces[static_cast<std::size_t>(chosen)].packedSize())) {
            chosen = j;
        }
    }
    return chosen;
}

// Gives face `j` a new picture, packed as the face import packs it.
void setPicture(EditorState& state, int j, Bytes picture) {
    RomBlock& face = state.catalogue.faceBlocks()[static_cast<std::size_t>(j)];
    face.unpacked = std::move(picture);
    face.packed.clear();
    ASSERT_EQ(packRunRef(state.rom, face, kFaceDictionaryBase, face.unpackedSize()), CodecError::None);
}

Bytes noise(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 97 + 13) ^ (i >> 3));
    return bytes;
}

// Lays the save out and loads the image it gives: every face, kept or not,
// must unpack to its record's bytes.
void expectEveryFaceComesBack(EditorState& state, const std::string& name) {
    const Status laidOut = layOutSavedImage(state);
    ASSERT_TRUE(laidOut.ok()) << name << ": " << laidOut.message();
    const Result<BlockCatalogue> reloaded = loadCatalogue(state.rom, state.charTables);
    ASSERT_TRUE(reloaded) << name;
    for (int j = 0; j < kFaceCount; ++j) {
        EXPECT_EQ(reloaded->faceBlocks()[static_cast<std::size_t>(j)].unpacked,
                  state.catalogue.faceBlocks()[static_cast<std::size_t>(j)].unpacked)
            << name << ": face " << j;
    }
}

TEST(KeptFaces, AnEditIsWrittenInPlaceOrTheSaveIsRefusedNamingTheFaceAndBothSizes) {
    struct Case {
        std::string name;
        // Changes the state; returns the refusal expected, empty for a save.
        std::function<std::string(EditorState&)> edit;
    };
    const Case cases[] = {
        {"a new picture that packs into the old span",
         [](EditorState& state) {
             const int target = keptFaceBy(state, true);
             const int source = keptFaceBy(state, false);
             setPicture(state, target, state.catalogue.faceBlocks()[static_cast<std::size_t>(source)].unpacked);
             return std::string();
         }},
        {"the same picture imported again",
         [](EditorState& state) {
             const int target = keptFaceBy(state, true);
             setPicture(state, target, state.catalogue.faceBlocks()[static_cast<std::size_t>(target)].unpacked);
             return std::string();
         }},
        {"a new picture longer than the old stream",
         [](EditorState& state) {
             const int target = keptFaceBy(state, false);
             const std::int32_t oldSize = state.catalogue.faceBlocks()[static_cast<std::size_t>(target)].packedSize();
             setPicture(state, target, noise(768));
             const std::int32_t newSize = state.catalogue.faceBlocks()[static_cast<std::size_t>(target)].packedSize();
             return messageText(MessageId::KeptFaceDoesNotFit, target, newSize, oldSize);
         }},
        {"an old stream that lies in a free region",
         [](EditorState& state) {
             // The face's stream is moved, with its pointer, to where a save
             // lays other blocks: writing it back there would overwrite them.
             const int target = keptFaceBy(state, true);
             const RomBlock& face = state.catalogue.faceBlocks()[static_cast<std::size_t>(target)];
             const std::int32_t moved = freeRegionTable.back().start;
             std::copy(face.packed.begin(), face.packed.end(), state.rom.data() + moved);
             writeLoromPointer(state.rom, kFacePointerTable + 3 * face.index, offsetToLorom(moved));
             const int source = keptFaceBy(state, false);
             setPicture(state, target, state.catalogue.faceBlocks()[static_cast<std::size_t>(source)].unpacked);
             const std::int32_t size = state.catalogue.faceBlocks()[static_cast<std::size_t>(target)].packedSize();
             return messageText(MessageId::KeptFaceOverlaps, target, static_cast<unsigned>(moved),
                                static_cast<unsigned>(moved + size));
         }},
    };
    for (const Case& c : cases) {
        EditorState state = test::loadedDemoState();
        const std::string refusal = c.edit(state);
        if (refusal.empty()) {
            expectEveryFaceComesBack(state, c.name);
            continue;
        }
        const EditorState before = state;
        const Status laidOut = layOutSavedImage(state);
        ASSERT_FALSE(laidOut.ok()) << c.name;
        EXPECT_EQ(laidOut.message(), refusal) << c.name;
        EXPECT_TRUE(state.rom == before.rom) << c.name << ": nothing is written";
        EXPECT_EQ(failureText(*measureFill(before).refusal), refusal) << c.name << ": the fill report tells the same";
    }
}

TEST(KeptFaces, TheSameSpanIsRewrittenWhenThePictureChanged) {
    EditorState state = test::loadedDemoState();
    const int target = keptFaceBy(state, true);
    const std::int32_t at = streamAt(state, target);
    const int source = keptFaceBy(state, false);
    setPicture(state, target, state.catalogue.faceBlocks()[static_cast<std::size_t>(source)].unpacked);
    ASSERT_TRUE(layOutSavedImage(state).ok());
    EXPECT_EQ(streamAt(state, target), at) << "the pointer stays";
    const RomBlock& face = state.catalogue.faceBlocks()[static_cast<std::size_t>(target)];
    EXPECT_TRUE(std::equal(face.packed.begin(), face.packed.end(), state.rom.data() + at));
}

TEST(KeptFaces, AWriteIntoTheFaceDictionaryEndsInAnExactSaveOrARefusal) {
    // The faces packed against the window are packed anew in memory; the
    // kept faces' old streams would unpack against the new bytes to something
    // else.
    for (std::int32_t offset : {0x000, 0x100, 0x400, 0x800}) {
        EditorState state = test::loadedDemoState();
        ScriptedPlatform platform;
        platform.setMemoryOnly(true);
        Bytes patch = {'P', 'A', 'T', 'C', 'H'};
        const std::int32_t at = kFaceDictionaryBase + offset;
        patch.insert(patch.end(), {static_cast<std::uint8_t>(at >> 16), static_cast<std::uint8_t>(at >> 8),
                                   static_cast<std::uint8_t>(at), 0x00, 0x40});
        const Bytes bytes = noise(0x40);
        patch.insert(patch.end(), bytes.begin(), bytes.end());
        patch.insert(patch.end(), {'E', 'O', 'F'});
        platform.putFile("/s/window.ips", patch);
        const std::string script = test::sjis(";;IPSパッチ @@window.ips ;;終了");
        ASSERT_TRUE(runScript(state, platform, Bytes(script.begin(), script.end()), "/s").ok());
        const EditorState before = state;
        const Status laidOut = layOutSavedImage(state);
        if (!laidOut.ok()) {
            EXPECT_TRUE(laidOut.message().starts_with(("顔グラフィック"))) << offset;
            EXPECT_TRUE(state.rom == before.rom) << offset;
            continue;
        }
        state = before;
        expectEveryFaceComesBack(state, "window offset " + std::to_string(offset));
    }
}

}  // namespace
}  // namespace zelm
