// The two text exchange files end to end on the demo image, through the same
// dispatch the buttons use: export, edit, import, save, reload, export again.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "front/dispatch.h"
#include "support/scripted_platform.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "base/cp932.h"

namespace zelm {
namespace {

using Codes = std::vector<std::uint8_t>;

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The file split after each occurrence of `end`; each piece keeps its end.
std::vector<std::string> piecesOf(const std::string& file, const std::string& end) {
    // With \r\n as the end, "a\r\nb\r\n" gives "a\r\n" and "b\r\n". Since each piece keeps its
    // end, joined gives the file back unchanged. After the loop start lies just past the last end,
    // so any text left over fails the check.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = file.find(end, start)) != std::string::npos; start = at + end.size()) {
        pieces.push_back(file.substr(start, at + end.size() - start));
    }
    EXPECT_EQ(start, file.size()) << "nothing follows the last piece";
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string all;
    for (const auto& piece : pieces) all += piece;
    return all;
}

// "[F1 A3:(" for name 0x1A3, as a message shows a reference to it.
std::string referenceOpening(int name) {
    char text[16];
    std::snprintf(text, sizeof text, "[F%X %02X:(", static_cast<unsigned>(name / 256), static_cast<unsigned>(name % 256));
    return text;
}

std::string nameLinePrefix(int name) {
    char text[16];
    std::snprintf(text, sizeof text, "[F%X %02X] ", static_cast<unsigned>(name / 256), static_cast<unsigned>(name % 256));
    return text;
}

std::string messageHeader(int message) {
    char text[16];
    // Message 100 gives "##No.00 64" and a bare line feed, without the carriage return that ends a
    // line of the name list.
    std::snprintf(text, sizeof text, "##No.%02X %02X\n", static_cast<unsigned>(message / 256),
                  static_cast<unsigned>(message % 256));
    return text;
}

class TextExchangeRoundTrip : public ::testing::Test {
protected:
    // Keeps the files in the scripted platform: run reads exports back through platform.file, and
    // the edited files go in through putFile.
    void SetUp() override { platform.setMemoryOnly(true); }

    // Presses one button. The answer for the file dialog has to be in place before the operation
    // runs. Any message shown counts as a failure, and front() is evaluated only then, when the
    // list has an entry. The result is the content of the file at the path, which for an import is
    // the input itself, or an empty string if there is no such file.
    std::string run(Operation operation, const char* path) {
        platform.answer(path);
        EXPECT_TRUE(runOperation(operation, state, platform)) << operationName(operation);
        EXPECT_TRUE(platform.messages().empty()) << platform.messages().front();
        const auto* file = platform.file(path);
        return file ? textOf(*file) : std::string{};
    }

    EditorState state = test::loadedDemoState();
    ScriptedPlatform platform;
};

TEST_F(TextExchangeRoundTrip, EditsSurviveASaveAndNothingElseChanges) {
    // A copy, taken before the imports and the reload change the state; the untouched names,
    // messages and other blocks are compared with it at the end.
    const BlockCatalogue original = state.catalogue;
    const std::string nameFile = run(Operation::ExportNameList, "/work/names.txt");
    const std::string messageFile = run(Operation::ExportMessageTexts, "/work/texts.txt");

    // Name edits: display text as typed, the text a fresh decoding shows, and the codes.
    struct NameEdit {
        // The typed and the shown text differ where the export has its own spelling: ?1a 05? is
        // accepted in lower case and comes back as ?1A 05?, with 1A 05 as its codes. The other two
        // rows cover an emptied name and the last number.
        int name;
        const char* typed;
        const char* shown;
        Codes codes;
    };
    const NameEdit nameEdits[] = {
        {0x1A3, "(主人公)の?1a 05?", "(主人公)の?1A 05?", {0x18, 0x0D, 0x4E, 0x1A, 0x05}},
        {7, "", "", {}},
        {kNameCount - 1, "おわり", "おわり", {0x2A, 0x6E, 0x6A}},
    };
    // Message 3 refers to name 0x1A3 with a made-up text in the parentheses. Its codes end in F1
    // A3 all the same, because the number alone counts. The other rows cover an emptied message
    // and the last one.
    struct MessageEdit {
        int message;
        std::string typed;
        Codes codes;
    };
    const std::vector<MessageEdit> messageEdits = {
        {3, "あたらしい\r\nことば" + referenceOpening(0x1A3) + "なんでも)]",
         {0x22, 0x3F, 0x69, 0x37, 0x24, 0x16, 0x33, 0x48, 0x50, 0xF1, 0xA3}},
        {100, "", {}},
        {kTextCount - 1, "(旗)!11!ア／", {0x01, 0x1E, 0x11, 0x72, 0xD9}},
    };

    auto lines = piecesOf(nameFile, "\r\n");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kNameCount));
    // Two copies are edited side by side: lines gets the text as typed and is imported,
    // expectedLines gets the text as the next export should show it. The position in the list is
    // the name's number.
    auto expectedLines = lines;
    for (const NameEdit& edit : nameEdits) {
        lines[static_cast<std::size_t>(edit.name)] = nameLinePrefix(edit.name) + test::sjis(edit.typed) + "\r\n";
        expectedLines[static_cast<std::size_t>(edit.name)] = nameLinePrefix(edit.name) + test::sjis(edit.shown) + "\r\n";
    }
    auto entries = piecesOf(messageFile, "//\r\n\r");
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kTextCount));
    for (const MessageEdit& edit : messageEdits) {
        // Replaces the whole entry, so the header and the end mark have to be written again with
        // the text.
        entries[static_cast<std::size_t>(edit.message)] = messageHeader(edit.message) + test::sjis(edit.typed) + "//\r\n\r";
    }
    const std::string editedNames = joined(lines);
    platform.putFile("/work/names-edited.txt", Codes(editedNames.begin(), editedNames.end()));
    const std::string editedMessages = joined(entries);
    platform.putFile("/work/texts-edited.txt", Codes(editedMessages.begin(), editedMessages.end()));

    // The reload comes after the save and reads the saved file, so the second pair of exports
    // shows what reached the image and not what was left in memory.
    run(Operation::ImportNameList, "/work/names-edited.txt");
    run(Operation::ImportMessageTexts, "/work/texts-edited.txt");
    run(Operation::SaveRom, "/work/saved.smc");
    run(Operation::ReloadRom, "/work/saved.smc");
    const std::string nameFileAgain = run(Operation::ExportNameList, "/work/names-again.txt");
    const std::string messageFileAgain = run(Operation::ExportMessageTexts, "/work/texts-again.txt");

    // The names: the edits are there, everything else as exported first.
    EXPECT_EQ(nameFileAgain, joined(expectedLines));
    // The map holds pointers into nameEdits, which stays unchanged for the rest of the test.
    std::map<int, const NameEdit*> nameEditsByNumber;
    for (const NameEdit& edit : nameEdits) nameEditsByNumber[edit.name] = &edit;
    for (int n = 0; n < kNameCount; ++n) {
        const auto edit = nameEditsByNumber.find(n);
        // An edited name must have exactly the codes listed with it, and the others the packed
        // codes of the copy made at the start.
        const Codes& expected =
            edit != nameEditsByNumber.end() ? edit->second->codes : original.nameBlocks[static_cast<std::size_t>(n)].packed;
        EXPECT_EQ(state.catalogue.nameBlocks[static_cast<std::size_t>(n)].packed, expected) << "name " << n;
    }

    // The messages: a reference to an edited name shows that name's new text.
    auto expectedEntries = entries;
    // Starts from the edited entries and corrects each reference to an edited name, including
    // those in messages that were not edited themselves.
    for (auto& entry : expectedEntries) {
        for (const NameEdit& edit : nameEdits) {
            const std::string opening = referenceOpening(edit.name);
            const std::string shown = test::sjis(edit.shown) + ")]";
            for (std::size_t at = entry.find(opening); at != std::string::npos; at = entry.find(opening, at + 1)) {
                const std::size_t close = entry.find(")]", at);
                ASSERT_NE(close, std::string::npos);
                // Replaces everything from the end of the opening through the closing pair. In
                // message 3, "[F1 A3:(なんでも)]" turns into "[F1 A3:(" followed by the new text of
                // name 0x1A3 and ")]". The opening itself stays, so the next search starts one
                // byte further on to avoid finding it again.
                entry.replace(at + opening.size(), close + 2 - (at + opening.size()), shown);
            }
        }
    }
    EXPECT_EQ(messageFileAgain, joined(expectedEntries));
    std::map<int, const MessageEdit*> messageEditsByNumber;
    for (const MessageEdit& edit : messageEdits) messageEditsByNumber[edit.message] = &edit;
    // Taken after the reload, so these are the texts read from the saved image.
    const auto texts = state.catalogue.textBlocks();
    const auto originalTexts = original.textBlocks();
    for (int i = 0; i < kTextCount; ++i) {
        const auto edit = messageEditsByNumber.find(i);
        const Codes& expected = edit != messageEditsByNumber.end() ? edit->second->codes
                                                                    : originalTexts[static_cast<std::size_t>(i)].unpacked;
        EXPECT_EQ(texts[static_cast<std::size_t>(i)].unpacked, expected) << "message " << i;
    }

    // The other categories were never touched.
    for (std::size_t k = 0; k < original.paletteBlocks.size(); ++k) {
        EXPECT_EQ(state.catalogue.paletteBlocks[k].unpacked, original.paletteBlocks[k].unpacked) << "palette " << k;
    }
    // Stops at kFirstTextSerial, so the comparison covers only the entries before that index; the
    // messages have their own check above.
    for (std::size_t k = 0; k < static_cast<std::size_t>(kFirstTextSerial); ++k) {
        EXPECT_EQ(state.catalogue.catalogueRun2[k].unpacked, original.catalogueRun2[k].unpacked) << "item " << k;
    }
}

// The exported files go back in unedited. Names are compared both packed and unpacked, so a
// different packing of the same text would show too.
TEST_F(TextExchangeRoundTrip, ExportThenImportChangesNoCodeOfTheDemo) {
    const BlockCatalogue original = state.catalogue;
    const std::string nameFile = run(Operation::ExportNameList, "/work/names.txt");
    const std::string messageFile = run(Operation::ExportMessageTexts, "/work/texts.txt");
    run(Operation::ImportNameList, "/work/names.txt");
    run(Operation::ImportMessageTexts, "/work/texts.txt");
    for (std::size_t n = 0; n < original.nameBlocks.size(); ++n) {
        EXPECT_EQ(state.catalogue.nameBlocks[n].packed, original.nameBlocks[n].packed) << "name " << n;
        EXPECT_EQ(state.catalogue.nameBlocks[n].unpacked, original.nameBlocks[n].unpacked) << "name " << n;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(kTextCount); ++i) {
        EXPECT_EQ(state.catalogue.textBlocks()[i].unpacked, original.textBlocks()[i].unpacked) << "message " << i;
    }
}

}  // namespace
}  // namespace zelm
