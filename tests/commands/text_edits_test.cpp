/*
 * Edits names and messages of a demo state through TextEditHistory and checks them against the
 * file imports, which must give the same records for the same text. setText and replaceAll take
 * UTF-8 text and return either a step that lists the entries changed or a failure, after which
 * neither the state nor the history has changed. Undo and redo work on the state passed to them,
 * so a history goes with the one state it edited. An edit that changes nothing succeeds but adds
 * no step. The last tests cover what surrounds an edit: the room left, finding text, progress
 * figures and the comparison with the original.
 */
#include "commands/text_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "catalogue/rom_writer.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "text/message_file.h"
#include "text/name_list.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

// A view, not a copy: the string must outlive its use, so callers should pass a named one.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// These are shown as [F0 07] and ##No.00 05, the labels the refusals below are placed at.
const EntryRef kName7{EntryKind::Name, 7};
const EntryRef kMessage5{EntryKind::Message, 5};

TEST(TextEdits, SettingANameEncodesItAsTheNameListDoesAndUndoGivesTheRecordBack) {
    EditorState state = test::loadedDemoState();
    const RomBlock before = state.catalogue.nameBlocks[7];
    TextEditHistory history;
    auto step = history.setText(state, kName7, "アレス(主人公)");
    ASSERT_TRUE(step) << step.message();
    ASSERT_EQ(step->entries, std::vector<EntryRef>{kName7});
    // A reference to the live record, so it follows the undo and redo further down; the copy taken
    // before the edit does not.
    const RomBlock& name = state.catalogue.nameBlocks[7];
    // Eight characters give five bytes, because the word in brackets is stored as codes of its own
    // and not letter by letter.
    EXPECT_EQ(name.packed, (std::vector<std::uint8_t>{0x72, 0xBC, 0x89, 0x18, 0x0D}));
    EXPECT_EQ(editableText(state, kName7), "アレス(主人公)");

    // The same text as a line of the name list gives the same record.
    EditorState imported = test::loadedDemoState();
    // The whole list goes through the file format into a fresh state, which makes the import an
    // independent check of the edit.
    auto file = nameListBytes(state.catalogue.nameBlocks);
    ASSERT_TRUE(importNameListBytes(imported.charTables, imported.catalogue.nameBlocks, file).status);
    EXPECT_EQ(imported.catalogue.nameBlocks[7], name);

    EXPECT_TRUE(history.canUndo());
    EXPECT_EQ(history.undo(state).entries, std::vector<EntryRef>{kName7});
    // The whole record has to come back, not just its text.
    EXPECT_EQ(state.catalogue.nameBlocks[7], before);
    EXPECT_TRUE(history.canRedo());
    history.redo(state);
    EXPECT_EQ(state.catalogue.nameBlocks[7], name);
}

TEST(TextEdits, AMessageTakesEscapesTypedByHandAndLineBreaks) {
    EditorState state = test::loadedDemoState();
    TextEditHistory history;
    struct Case {
        std::string text;
        std::vector<std::uint8_t> codes;
    };
    // A number between exclamation or question marks stands for the codes themselves, and a line
    // break of either kind is 16. In the fifth case the word inside the square brackets adds no
    // code: only F0 07 is stored, then one code each for the space and ち.
    for (const Case& c : std::initializer_list<Case>{
             {"あ!11!い?14 05?", {0x22, 0x11, 0x24, 0x14, 0x05}},
             {"あ?1a 0b?", {0x22, 0x1A, 0x0B}},  // digits of either case
             {"あ\nい", {0x22, 0x16, 0x24}},
             {"あ\r\nい\n", {0x22, 0x16, 0x24, 0x16}},
             {"[F0 07:(誰でも)]　ち", {0xF0, 0x07, 0x20, 0x41}},
             {"", {}},
         }) {
        // Each text replaces the one before it in the same message, and the last one empties it.
        auto step = history.setText(state, kMessage5, c.text);
        ASSERT_TRUE(step) << c.text << ": " << step.message();
        const RomBlock& message = state.catalogue.textBlocks()[5];
        EXPECT_EQ(message.unpacked, c.codes) << c.text;
        // The packed bytes are what the import would pack.
        EditorState imported = test::loadedDemoState();
        // The entry as a message file holds it: heading, text in CP932 and the end mark, which the
        // text of an edit itself must not contain.
        const std::string entry = messageNumberLabel(5) + "\n" + test::sjis(c.text) + "//";
        auto consumed = encodeMessageText(imported.rom, imported.charTables, imported.catalogue.textBlocks(), 5,
                                          bytesOf(entry));
        ASSERT_TRUE(consumed) << consumed.message();
        EXPECT_EQ(imported.catalogue.textBlocks()[5].packed, message.packed) << c.text;
    }
    // A message's box shows its breaks as LF alone.
    ASSERT_TRUE(history.setText(state, kMessage5, "あ\r\nい"));
    EXPECT_EQ(editableText(state, kMessage5), "あ\nい");
}

TEST(TextEdits, ARefusalIsTheImportsMessagePlacedInTheEntryAndChangesNothing) {
    const test::ScopedEnvironment english("ZELM_LANG", "en");
    EditorState state = test::loadedDemoState();
    const EditorState untouched = test::loadedDemoState();
    TextEditHistory history;
    struct Case {
        EntryRef entry;
        std::string text;
        MessageId id;
        int line;
        int column;
    };
    // Columns count characters within the line, so 鬱 after い on the second line is at 2:2. Some
    // texts are refused only because an entry is edited alone: a line break would end a name's
    // line, and two slashes would end the message.
    for (const Case& c : std::initializer_list<Case>{
             {kName7, "ア鬱", MessageId::NameCharNotUsable, 1, 2},
             {kName7, "(王)", MessageId::WordNotUsable, 1, 1},
             {kName7, "ア\nレス", MessageId::EditNameLineBreak, 1, 2},
             {kName7, "!1x!", MessageId::NameEscapeMalformed, 1, 1},
             {kMessage5, "あ\nい鬱", MessageId::MessageCharNotUsable, 2, 2},
             {kMessage5, "あ/い", MessageId::MessageLoneSlash, 1, 2},
             {kMessage5, "あ//い", MessageId::EditMessageEndMark, 1, 2},
             {kMessage5, "😀", MessageId::MessageCharNotUsable, 1, 1},
             {kMessage5, "(王", MessageId::WordNotUsable, 1, 1},
         }) {
        auto step = history.setText(state, c.entry, c.text);
        ASSERT_FALSE(step) << c.text;
        const Failure& failure = step.failure();
        EXPECT_EQ(failure.message.id, c.id) << c.text << ": " << step.message();
        ASSERT_TRUE(failure.place) << c.text;
        // There is no file here, so the entry's label stands in its place.
        EXPECT_EQ(failure.place->file, c.entry.kind == EntryKind::Name ? "[F0 07]" : "##No.00 05");
        EXPECT_EQ(failure.place->line, c.line) << c.text;
        EXPECT_EQ(failure.place->column, c.column) << c.text;
    }
    EXPECT_FALSE(history.canUndo());
    // The whole catalogue is compared after all the refusals, so a change to any other entry would
    // show as well.
    EXPECT_TRUE(state.catalogue == untouched.catalogue);

    // The message reads as the import's does, after the entry and its place.
    auto step = history.setText(state, kMessage5, "あ\nい鬱");
    ASSERT_FALSE(step);
    // Searching backwards from position 0 can only match at the start, so this tests how the
    // message begins.
    EXPECT_EQ(step.message().rfind("##No.00 05:2:2: 鬱", 0), 0U) << step.message();
}

TEST(TextEdits, EveryEntrySetToItsEditableTextKeepsItsCodes) {
    EditorState state = test::loadedDemoState();
    TextEditHistory history;
    // Steps of 7 and 11 take samples from the whole range and keep the test short.
    for (int n = 0; n < kNameCount; n += 7) {
        auto step = history.setText(state, {EntryKind::Name, n}, editableText(state, {EntryKind::Name, n}));
        ASSERT_TRUE(step) << n << ": " << step.message();
    }
    for (int i = 0; i < kTextCount; i += 11) {
        auto step = history.setText(state, {EntryKind::Message, i}, editableText(state, {EntryKind::Message, i}));
        ASSERT_TRUE(step) << i << ": " << step.message();
        EXPECT_TRUE(step->entries.empty()) << i;
    }
    // Covers the names too: had any of them been encoded differently when read back and set again,
    // there would be a step to undo.
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(state.catalogue == test::loadedDemoState().catalogue);
}

// 300 messages that hold "ぢぽ"; one of them, `broken`, holds it so often
// that replacing it by a longer word runs it over the working limit.
std::vector<int> catMessages(EditorState& state, TextEditHistory& history, int broken) {
    // Returns the numbers edited, 10, 27, 44 and so on up to 5093. The broken one must be among
    // them; any other value, such as -1, gives 300 short messages.
    std::vector<int> numbers;
    for (int k = 0; k < 300; ++k) {
        const int number = 10 + 17 * k;
        numbers.push_back(number);
        std::string text = "ぢぽだ";
        if (number == broken) {
            text.clear();
            // 2000 characters, which grow to 3000 when each pair is replaced by a word of three.
            for (int n = 0; n < 1000; ++n) text += "ぢぽ";
        }
        // Each call is a step of its own, so the history is 300 deep afterwards.
        EXPECT_TRUE(history.setText(state, {EntryKind::Message, number}, text));
    }
    return numbers;
}

TEST(TextEdits, AReplaceThatBreaksOneEntryOf300IsRefusedWholeNamingIt) {
    const test::ScopedEnvironment english("ZELM_LANG", "en");
    EditorState state = test::loadedDemoState();
    TextEditHistory history;
    const int broken = 10 + 17 * 150;
    catMessages(state, history, broken);
    const BlockCatalogue before = state.catalogue;
    // The search word is katakana while the messages hold hiragana; the replace finds them all the
    // same.
    auto step = history.replaceAll(state, {EntryKind::Message}, "ヂポ", "いぬい");
    ASSERT_FALSE(step);
    EXPECT_EQ(step.failure().message.id, MessageId::EditReplaceRefused);
    // The failure as a whole says the replace was refused, and the entries at fault are listed
    // under it, here just one.
    ASSERT_EQ(step.failure().further.size(), 1U);
    ASSERT_TRUE(step.failure().further[0].place);
    EXPECT_EQ(step.failure().further[0].place->file, messageNumberLabel(broken));
    EXPECT_NE(step.message().find(messageNumberLabel(broken) + ":1:"), std::string::npos) << step.message();
    // The other 299 could have been replaced, and must not have been.
    EXPECT_TRUE(state.catalogue == before);
    EXPECT_EQ(history.depth(), 300U);
}

TEST(TextEdits, AReplaceAllIsOneStepOfEveryEntryItChanges) {
    EditorState state = test::loadedDemoState();
    TextEditHistory history;
    const std::vector<int> numbers = catMessages(state, history, -1);
    const BlockCatalogue before = state.catalogue;
    // Every entry the find shows is replaced (the demo's own texts hold the
    // word too). Half-width katakana find the hiragana, as the viewer's
    // search does.
    std::vector<EntryRef> found;
    for (const TextMatch& match : findInEntries(EntryKind::Message, listMessages(state), "ﾁﾞﾎﾟ")) {
        // An entry with several matches gives them one after another, so comparing with the last
        // entry is enough to list it once.
        if (found.empty() || !(found.back() == match.entry)) found.push_back(match.entry);
    }
    ASSERT_GE(found.size(), numbers.size());
    auto step = history.replaceAll(state, {EntryKind::Message}, "ﾁﾞﾎﾟ", "いぬ");
    ASSERT_TRUE(step) << step.message();
    // The step lists the same entries in the same order as the find.
    EXPECT_EQ(step->entries, found);
    for (const int number : numbers) {
        EXPECT_EQ(editableText(state, {EntryKind::Message, number}), "いぬだ") << number;
    }
    // 300 steps from the preparation and one for the whole replace, which a single undo therefore
    // takes back.
    EXPECT_EQ(history.depth(), 301U);
    history.undo(state);
    EXPECT_TRUE(state.catalogue == before);
    history.redo(state);
    EXPECT_EQ(editableText(state, {EntryKind::Message, numbers.back()}), "いぬだ");
    // Nothing to replace is no step.
    auto none = history.replaceAll(state, {EntryKind::Message}, "ぢぽ", "いぬ");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->entries.empty());
    EXPECT_EQ(history.depth(), 301U);
}

TEST(TextEdits, AHundredAndFiftyEditsUndoToTheImageAsLoadedAndANewEditDropsTheRedo) {
    EditorState state = test::loadedDemoState();
    const BlockCatalogue loaded = state.catalogue;
    TextEditHistory history;
    for (int k = 0; k < 150; ++k) {
        // Names and messages in turn, each with a number used once. The highest, 149 times 11 or
        // 1639, is in range for both kinds.
        const EntryRef entry{k % 2 ? EntryKind::Name : EntryKind::Message, k * 11};
        const char* digits[] = {"０", "１", "２", "３", "４", "５", "６"};
        ASSERT_TRUE(history.setText(state, entry, std::string("ことば") + digits[k % 7]));
    }
    // Both edits of one entry in turn undo to what it held.
    ASSERT_TRUE(history.setText(state, kMessage5, "いち"));
    // This step must remember いち and not the text as loaded, or undoing it would skip the first
    // edit.
    ASSERT_TRUE(history.setText(state, kMessage5, "に"));
    while (history.canUndo()) history.undo(state);
    EXPECT_TRUE(state.catalogue == loaded);
    // Redoes only part of the 152 steps, so there is still something left for the new edit to
    // drop.
    for (int k = 0; k < 10; ++k) history.redo(state);
    EXPECT_TRUE(history.canRedo());
    // The undone steps were made on a state that this edit replaces, so they can no longer be
    // redone.
    ASSERT_TRUE(history.setText(state, kName7, "べつ"));
    EXPECT_FALSE(history.canRedo());
}

TEST(TextEdits, TheRoomAfterAnEditIsWhatTheImportOfTheSameTextLeaves) {
    EditorState state = test::loadedDemoState();
    TextEditHistory history;
    const std::string longer = "ながいながいテキスト、ながいながいテキスト\nながいながいテキスト";
    // Messages 0, 3, 6 and so on up to 117 get a long text, so the room needed really changes.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(history.setText(state, {EntryKind::Message, i * 3}, longer));
    ASSERT_TRUE(history.setText(state, kName7, "ながいなまえ"));

    EditorState imported = test::loadedDemoState();
    // Exports the edited state and imports it into a fresh one, so both hold the same text but
    // only one was edited entry by entry.
    auto file = messageFileBytes(state.charTables, state.catalogue.textBlocks(), state.catalogue.nameBlocks);
    ASSERT_TRUE(file);
    ASSERT_TRUE(importMessageFileBytes(imported.rom, imported.charTables, imported.catalogue.textBlocks(), *file).status);
    ASSERT_TRUE(importNameListBytes(imported.charTables, imported.catalogue.nameBlocks,
                                    nameListBytes(state.catalogue.nameBlocks))
                    .status);
    const FillReport edited = measureFill(state);
    const FillReport expected = measureFill(imported);
    EXPECT_EQ(edited.messages.needed, expected.messages.needed);
    EXPECT_EQ(edited.names.needed, expected.names.needed);
    // Guards the two checks above: had the edits not moved the figure, their equality would prove
    // nothing.
    EXPECT_NE(edited.messages.needed, measureFill(test::loadedDemoState()).messages.needed);
}

TEST(TextEdits, FindFoldsWidthKanaAndCaseAndGivesEachMatchsBytes) {
    std::vector<ListedEntry> entries = {{0, "[F0 00]", "ｱﾚｽとアレス", 1}, {1, "[F0 01]", "KING ｋｉｎｇ", 2},
                                        {2, "[F0 02]", "なし", 3}};
    // Matches are byte ranges in the text as it was written, not in its folded form. In the first
    // entry ｱﾚｽ is bytes 0 to 9 and アレス 12 to 21, with the end not included.
    const auto matches = findInEntries(EntryKind::Name, entries, "あれす");
    ASSERT_EQ(matches.size(), 2U);
    EXPECT_EQ(entries[0].text.substr(matches[0].begin, matches[0].end - matches[0].begin), "ｱﾚｽ");
    EXPECT_EQ(entries[0].text.substr(matches[1].begin, matches[1].end - matches[1].begin), "アレス");
    const auto kings = findInEntries(EntryKind::Name, entries, "King");
    ASSERT_EQ(kings.size(), 2U);
    EXPECT_EQ(kings[1].entry, (EntryRef{EntryKind::Name, 1}));
    EXPECT_EQ(entries[1].text.substr(kings[1].begin, kings[1].end - kings[1].begin), "ｋｉｎｇ");
    // An empty search word finds nothing, rather than matching at every position.
    EXPECT_TRUE(findInEntries(EntryKind::Name, entries, "").empty());
    // A voiced mark joins its half-width kana.
    EXPECT_EQ(replacedText("ｶﾞｯｺｳとがっこう", "ガッコウ", "学校"), "学校と学校");
}

TEST(TextEdits, ProgressFiguresAreGroupedByThrees) {
    EXPECT_EQ(groupedFigure(0), "0");
    EXPECT_EQ(groupedFigure(999), "999");
    EXPECT_EQ(groupedFigure(1204), "1,204");
    EXPECT_EQ(groupedFigure(1000000), "1,000,000");
    // The total is the first argument and the changed count the second. The two languages print
    // them in opposite order, so each text picks its arguments by position.
    const Message progress(MessageId::EditMessagesChanged, groupedFigure(5607), groupedFigure(1204));
    EXPECT_EQ(messageText(progress, Language::English), "1,204 of 5,607 messages changed");
    EXPECT_EQ(messageText(progress, Language::Japanese), "テキスト 5,607 件中 1,204 件を変更");
}

TEST(TextEdits, AnEntryDiffersFromTheOriginalByItsCodes) {
    EditorState state = test::loadedDemoState();
    const EditorState original = test::loadedDemoState();
    TextEditHistory history;
    EXPECT_FALSE(entryDiffers(state, original, kMessage5));
    ASSERT_TRUE(history.setText(state, kMessage5, "かえた"));
    EXPECT_TRUE(entryDiffers(state, original, kMessage5));
    EXPECT_FALSE(entryDiffers(state, original, kName7));
    history.undo(state);
    // The comparison goes by contents, so an entry edited and then undone counts as unchanged.
    EXPECT_FALSE(entryDiffers(state, original, kMessage5));
}

}  // namespace
}  // namespace zelm
