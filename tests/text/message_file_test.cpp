/*
 * Checks the text file that carries the 5607 messages out of the editor and back in. Messages are
 * set in the catalogue as codes, exported to CP932 bytes, changed as text and imported again,
 * after which the codes, packed bytes and status are compared. Import gives the entries to the
 * messages in file order and takes either the whole file or nothing, so a test that changes a few
 * entries has to supply the others too. The last tests run the same round trip through the export
 * and import commands on a scripted platform.
 */
#include "front/dispatch.h"
#include "text/message_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "codec/codec_error.h"
#include "commands/operations.h"
#include "support/scripted_platform.h"
#include "support/test_support.h"
#include "base/cp932.h"
#include "text/text_codec.h"

namespace zelm {
namespace {

using Codes = std::vector<std::uint8_t>;

// Literals in these tests are UTF-8 but the importer reads CP932, so text is converted before it
// goes into a file.
std::vector<std::uint8_t> bytesOf(std::string_view utf8) {
    const std::string text = test::sjis(utf8);
    return {text.begin(), text.end()};
}

// "##No.15 E6" and LF for message 0x15E6.
std::string headerLine(int i) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(i));
    const std::string hex(digits);
    return "##No." + hex.substr(0, 2) + " " + hex.substr(2, 2) + "\n";
}

// Export writes these five bytes after each text. Import needs only the two slashes: cases below
// end an entry with "//" alone or with "//" and CR LF.
const std::string kEndMark = "//\r\n\r";

// The tests that loop over cases call SetUp again before each one, so it has to work on a used
// state as well. It resets the messages' codes and name 1, but leaves their packed bytes as the
// previous case left them.
class MessageFile : public ::testing::Test {
protected:
    void SetUp() override {
        initCharTables(state.charTables);
        // Every message starts with codes of its own (ん), so that a test can
        // tell which messages an import replaced.
        for (RomBlock& text : texts()) text.unpacked = {0x70};
        // Name 1 gets a known text because the code pair F0 01 refers to it and shows as [F0
        // 01:(ほし)].
        const auto line = bytesOf("ほし\r\n");
        ASSERT_TRUE(encodeNameString(state.charTables, state.catalogue.nameBlocks, 1, line));
    }

    std::span<RomBlock> texts() { return state.catalogue.textBlocks(); }
    const Codes& codes(int i) { return texts()[static_cast<std::size_t>(i)].unpacked; }

    // A failed export is recorded and yields an empty file; ASSERT cannot be used here because it
    // needs a function that returns void.
    std::vector<std::uint8_t> exported() {
        auto file = messageFileBytes(state.charTables, texts(), state.catalogue.nameBlocks);
        EXPECT_TRUE(file) << file.message();
        return file ? *file : std::vector<std::uint8_t>{};
    }
    ImportOutcome import(const std::vector<std::uint8_t>& file) {
        return importMessageFileBytes(state.rom, state.charTables, texts(), file, &state.matchIndex);
    }
    ImportOutcome import(std::string_view utf8File) { return import(bytesOf(utf8File)); }
    // The first entries of a file (CP932); the others hold the messages as
    // they stand.
    std::vector<std::uint8_t> withTheRest(std::vector<std::uint8_t> entries) {
        std::size_t given = 0;
        // Counts headers by their ##. Writing the bound as at + 1 < size() keeps an empty vector
        // out of the loop, where size() - 1 would wrap. A # byte cannot be half of a CP932
        // character, since second bytes start at 0x40.
        for (std::size_t at = 0; at + 1 < entries.size(); ++at) given += entries[at] == '#' && entries[at + 1] == '#';
        const auto all = exported();
        const std::string allText(all.begin(), all.end());
        // Two given entries stand for messages 0 and 1, so the copy starts at "##No.00 02",
        // whatever numbers the given headers carry. Once all 5607 are given, nothing is appended.
        const std::size_t rest = given < static_cast<std::size_t>(kTextCount) ? allText.find(headerLine(static_cast<int>(given)))
                                                                               : allText.size();
        entries.insert(entries.end(), all.begin() + static_cast<std::ptrdiff_t>(rest), all.end());
        return entries;
    }
    ImportOutcome importFirstEntries(std::string_view utf8Entries) { return import(withTheRest(bytesOf(utf8Entries))); }

    EditorState state;
};

TEST_F(MessageFile, EveryMessageIsAHeaderItsTextAndTheFiveByteEndMark) {
    texts()[0].unpacked = {0x22};
    texts()[1].unpacked = {};
    texts()[2].unpacked = {0x2B, 0x16};
    // F0 01 is a reference and shows its number together with the name's text, while 18 0D shows
    // as one bracketed word. In the message set next, 14 takes a value byte and both come out
    // between question marks; 11 stands alone between exclamation marks.
    texts()[3].unpacked = {0xF0, 0x01, 0x18, 0x0D};
    texts()[0x1A3].unpacked = {0x14, 0x05, 0x11};
    // The expected file is put together without the exporter and covers all messages, so a wrong
    // byte in any entry fails the comparison.
    std::string expected;
    for (int i = 0; i < kTextCount; ++i) {
        std::string text = test::sjis("ん");
        if (i == 0) text = test::sjis("あ");
        if (i == 1) text = "";
        if (i == 2) text = test::sjis("か\r\n");
        if (i == 3) text = test::sjis("[F0 01:(ほし)](主人公)");
        if (i == 0x1A3) text = "?14 05?!11!";
        expected += headerLine(i) + text + kEndMark;
    }
    const auto file = exported();
    EXPECT_EQ(std::string(file.begin(), file.end()), expected);
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 11), "##No.00 00\n");
    EXPECT_EQ(Codes(file.end() - 5, file.end()), (Codes{0x2F, 0x2F, 0x0D, 0x0A, 0x0D}));
}

TEST_F(MessageFile, ExportThenImportKeepsTheCodesExceptWhereTheyHaveAShorterForm) {
    // The two lists differ only where one character has several codes: import sees nothing but the
    // character and has to pick one of them.
    struct Case {
        Codes before;
        Codes after;
    };
    const Case cases[] = {
        {{}, {}},
        {{0x22, 0x16, 0x24}, {0x22, 0x16, 0x24}},
        {{0x18, 0x0D, 0x18, 0x0E, 0x01, 0x0E, 0x01, 0x13, 0x01, 0x1E}, {0x18, 0x0D, 0x18, 0x0E, 0x01, 0x0E, 0x01, 0x13, 0x01, 0x1E}},
        {{0x11, 0x1A, 0x05, 0x15}, {0x11, 0x1A, 0x05, 0x15}},
        {{0xF0, 0x01, 0xF9, 0xCD}, {0xF0, 0x01, 0xF9, 0xCD}},
        {{0x03, 0x80, 0x0A, 0xB3}, {0x03, 0x80, 0x0A, 0xB3}},
        {{0x2B, 0x16}, {0x2B, 0x16}},
        {{0x00, 0x41}, {0x41}},          // a slot 0 table code comes back single-byte
        {{0xCF, 0x01, 0x1A, 0x09, 0x00}, {0xCF, 0x01, 0x1A, 0x09, 0x00}},  // blanks shown as escapes
        {{0x20, 0x08, 0x41}, {0x20, 0x08, 0x41}},  // slot 8 of an image reopened without its glyphs
        {{0x04, 0x89}, {0x03, 0x80}},    // 候 comes back from its first place
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) texts()[k].unpacked = cases[k].before;
    const auto file = exported();
    // 0x71 differs from SetUp's 0x70, so a message that the import skipped can be told from one it
    // read back as ん.
    for (RomBlock& text : texts()) text.unpacked = {0x71};

    const ImportOutcome outcome = import(file);
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(outcome.itemsImported, kTextCount);
    for (std::size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(codes(static_cast<int>(k)), cases[k].after) << k;
    // This message held 0x70 at export and 0x71 before the import, so 0x70 shows that the final
    // entry was reached.
    EXPECT_EQ(codes(kTextCount - 1), Codes{0x70});
    EXPECT_EQ(texts()[0].packed, (Codes{0x00, 0x00})) << "an empty message is its size header alone";
}

TEST_F(MessageFile, EntriesAreTakenInTheOrderOfTheirMarks) {
    struct Case {
        const char* name;
        const char* file;
        std::vector<Codes> messages;
    };
    // The first entry goes to message 0 even when its header says 00 01, hence 0x24 (い) before
    // 0x22 (あ) in the swapped case. In the CR LF case the first line end after "##No.00 01" closes
    // the header and the second belongs to the text, which gives 0x16 and then 0x24. LF and CR LF
    // within a text both become the single code 0x16.
    const Case cases[] = {
        {"swapped entries, numbers ignored", "##No.00 01\nい//\r\n\r##No.00 00\nあ//\r\n\r", {{0x24}, {0x22}}},
        {"header lines ending in CR LF", "##No.00 00\r\nあ//\r\n\r##No.00 01\r\n\r\nい//\r\n", {{0x22}, {0x16, 0x24}}},
        {"the full-width slash does not", "##No.00 00\nあ／い//\r\n\r", {{0x22, 0xD9, 0x24}}},
        {"an empty entry", "##No.00 00\n//\r\n\r##No.00 01\nか//", {{}, {0x2B}}},
        {"notes between entries", "##No.00 00\nあ//\r\n\r\n\r\nメモ\r\n\r\n##No.00 01\nい//", {{0x22}, {0x24}}},
        {"a line end in the text", "##No.00 00\nあ\nい\r\nう//", {{0x22, 0x16, 0x24, 0x16, 0x26}}},
        {"lower-case digits in a header", "##No.0a 0b\nあ//\r\n\r", {{0x22}}},
    };
    for (const Case& c : cases) {
        // Undoes the previous case, whose messages would otherwise be exported again as the rest
        // of this file.
        SetUp();
        const ImportOutcome outcome = importFirstEntries(c.file);
        EXPECT_TRUE(outcome.status) << c.name << ": " << outcome.status.message();
        EXPECT_EQ(outcome.itemsImported, kTextCount) << c.name;
        for (std::size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(codes(static_cast<int>(i)), c.messages[i]) << c.name;
        EXPECT_EQ(codes(static_cast<int>(c.messages.size())), Codes{0x70}) << c.name << ": later messages keep theirs";
    }
}

TEST_F(MessageFile, AFileOfOtherThanEveryMessageOrWithABrokenHeaderIsRefusedWhole) {
    // A deleted or added entry would shift every later message by one, and
    // the numbers of a broken header cannot be trusted: nothing is imported.
    texts()[0].unpacked = {0x22};
    const auto all = exported();
    const std::string whole(all.begin(), all.end());
    // Offset at which entry i starts. The cases add 11 to it to step over a header line, which is
    // 10 characters and LF.
    const auto cut = [&](int i) { return whole.find(headerLine(i)); };
    struct Case {
        std::string name;
        std::string file;  // CP932
        const char* message;  // UTF-8
    };
    const Case cases[] = {
        {"empty", "", "テキストの項目が0個あります（5607個必要です）：##No.00 00の項目がありません"},
        {"notes alone", test::sjis("メモ\r\n#\r\n"), "テキストの項目が0個あります（5607個必要です）：##No.00 00の項目がありません"},
        {"an entry deleted", whole.substr(0, cut(5)) + whole.substr(cut(6)), "テキストの項目が5606個あります（5607個必要です）：##No.00 05の項目がありません"},
        {"an entry added", test::sjis("##No.00 00\nあ//\r\n\r") + whole, "テキストの項目が5608個あります（5607個必要です）：##No.00 00の項目が二つあります"},
        {"a digit that is none", whole.substr(0, cut(2)) + "##No.00 0G\n" + whole.substr(cut(2) + 11),
         "テキストの7行目の見出しが「##No.HH HH」の形ではありません"},
        {"a digit missing", "##No.0 00\n" + whole.substr(11), "テキストの1行目の見出しが「##No.HH HH」の形ではありません"},
        {"a note on the header line", whole.substr(0, cut(1)) + "##No.00 01 メモ\n" + whole.substr(cut(1) + 11),
         "テキストの4行目の見出しが「##No.HH HH」の形ではありません"},
        {"a misspelt header", "##Nr.00 00\n" + whole.substr(11), "テキストの1行目の見出しが「##No.HH HH」の形ではありません"},
        {"a lone # after the last entry", whole + "##", "テキストの16822行目の見出しが「##No.HH HH」の形ではありません"},
    };
    for (const Case& c : cases) {
        SetUp();
        // Taken after SetUp, when message 0 is ん again, while the files cut from `whole` hold あ
        // there. An import that went through in part would show as a difference.
        const auto before = state.catalogue;
        const ImportOutcome outcome = import(std::vector<std::uint8_t>(c.file.begin(), c.file.end()));
        ASSERT_FALSE(outcome.status) << c.name;
        EXPECT_EQ(outcome.status.message(), (c.message)) << c.name << ": " << outcome.status.message();
        EXPECT_EQ(outcome.itemsImported, 0) << c.name;
        EXPECT_EQ(state.catalogue, before) << c.name << ": nothing changes";
    }
}

TEST_F(MessageFile, AnEmptyEntryImportsAsAnEmptyMessage) {
    ASSERT_TRUE(importFirstEntries("##No.00 00\n//\r\n\r").status);
    EXPECT_EQ(texts()[0].unpackedSize(), 0);
    EXPECT_EQ(texts()[0].packed, (Codes{0x00, 0x00}));
}

TEST_F(MessageFile, EveryFaultOfTheFileIsReportedAndNoMessageChanges) {
    const auto before = state.catalogue;
    const ImportOutcome outcome =
        importFirstEntries("##No.00 00\nあ//\r\n\r##No.00 01\n鬱//\r\n\r##No.00 02\nい/う//\r\n\r");
    ASSERT_FALSE(outcome.status);
    // One line per fault, in file order, with the message number in hexadecimal and then in
    // decimal. The position counts from the start of the entry: the header takes bytes 0 to 10, so
    // the first character of the text is at 11.
    EXPECT_EQ(outcome.status.message(),
              "鬱は使用できません（バイト 9F 54、テキスト1（1）、位置 11）\n"
              "テキスト2（2）に半角の/が一つだけあります（文の終わりは//、文中の／は全角で書きます）");
    EXPECT_EQ(outcome.itemsImported, 0);
    EXPECT_EQ(state.catalogue, before);
}

TEST_F(MessageFile, AnEntryEndsOnlyAtItsEndMark) {
    // "Ｙｅｓ/Ｎｏ" would otherwise be stored as "Ｙｅｓ".
    const auto all = exported();
    const std::string whole(all.begin(), all.end());
    struct Case {
        std::string file;  // CP932
        // How many entries come before the refused one, which is also the index of the refused
        // message.
        int imported;
        const char* message;  // UTF-8
    };
    // In the first case a valid entry precedes the fault, so message 0 would turn into あ if
    // entries were stored as they are read. The second case cuts the five bytes of the last end
    // mark, and the entry then runs to the end of the file.
    const Case cases[] = {
        {test::sjis("##No.00 00\nあ//\r\n\r##No.00 01\nＹｅｓ/Ｎｏ//\r\n\r") + whole.substr(whole.find("##No.00 02")), 1,
         "テキスト1（1）に半角の/が一つだけあります（文の終わりは//、文中の／は全角で書きます）"},
        {whole.substr(0, whole.size() - 5), kTextCount - 1, "テキスト15E6（5606）の終わりの//がありません"},
    };
    for (const Case& c : cases) {
        SetUp();
        const ImportOutcome outcome = import(std::vector<std::uint8_t>(c.file.begin(), c.file.end()));
        ASSERT_FALSE(outcome.status) << c.message;
        EXPECT_EQ(outcome.status.message(), c.message);
        EXPECT_EQ(outcome.itemsImported, 0);
        EXPECT_EQ(codes(0), Codes{0x70}) << "no message changes";
        EXPECT_EQ(codes(c.imported), Codes{0x70}) << "the refused message keeps its codes";
    }
}

TEST_F(MessageFile, APackingRefusalRefusesTheFile) {
    // 2047 kanji of two-byte codes that no stretch of the dictionary matches
    // pack to more than the working limit; the entries around it pack well.
    std::string longText;
    // 2047 characters are 4094 bytes of text, just under the limit of 4096 bytes for one message,
    // so the refusal comes from packing and not from the length of the text.
    for (int k = 0; k < 2047; ++k) longText += "候";
    const auto before = texts()[1];
    const ImportOutcome outcome =
        import(withTheRest(bytesOf("##No.00 00\nあ//\r\n\r##No.00 01\n" + longText + "//\r\n\r##No.00 02\nい//\r\n\r")));
    ASSERT_FALSE(outcome.status);
    EXPECT_NE(outcome.status.message().find(test::rendered(codecErrorMessage(CodecError::PackedTooLarge))), std::string::npos)
        << outcome.status.message();
    EXPECT_EQ(outcome.itemsImported, 0);
    EXPECT_EQ(codes(0), Codes{0x70}) << "no message changes";
    // Compares the whole block, so the packed bytes must be unchanged too and not only the codes.
    EXPECT_EQ(texts()[1], before);
    EXPECT_EQ(codes(2), Codes{0x70});
}

TEST_F(MessageFile, EntriesFarIntoALongFileAreImported) {
    // Notes between the entries put the second one past the first 2 MB.
    auto data = bytesOf("##No.00 00\nあ//\r\n\r");
    // The notes hold no #, so withTheRest still counts two entries and continues at message 2.
    const auto note = bytesOf("メモ\r\n");
    while (data.size() < 2'200'000) data.insert(data.end(), note.begin(), note.end());
    const auto last = bytesOf("##No.00 01\nい//\r\n\r");
    data.insert(data.end(), last.begin(), last.end());
    // 2,097,152 is 2 * 1024 * 1024. The check fails if a change to the filler ever leaves the
    // second entry before that mark.
    ASSERT_GT(data.size(), 2'097'152u);
    const ImportOutcome outcome = import(withTheRest(data));
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(outcome.itemsImported, kTextCount);
    EXPECT_EQ(codes(1), Codes{0x24});
}

// The two commands through the platform.
class MessageFileCommands : public MessageFile {
protected:
    void SetUp() override {
        MessageFile::SetUp();
        platform.setMemoryOnly(true);
    }
    ScriptedPlatform platform;
};

TEST_F(MessageFileCommands, ExportWritesTheFileAndImportReadsItBack) {
    texts()[5].unpacked = {0x2B, 0x2D};
    // Supplies the path that the next command works with. Each command run needs an answer of its
    // own, even when the path stays the same.
    platform.answer("/texts/all.txt");
    reportStatus(platform, commandFor(Operation::ExportMessageTexts)(state, platform));
    const auto* file = platform.file("/texts/all.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(*file, exported());

    // The rest of the file is exported from the present state, so message 5 goes in with the codes
    // set above and has to come out with them.
    platform.putFile("/texts/edited.txt", withTheRest(bytesOf("##No.00 00\n(旗)か//\r\n\r")));
    platform.answer("/texts/edited.txt");
    reportStatus(platform, commandFor(Operation::ImportMessageTexts)(state, platform));
    EXPECT_TRUE(platform.messages().empty());
    EXPECT_EQ(codes(0), (Codes{0x01, 0x1E, 0x2B}));
    EXPECT_GE(texts()[0].packed.size(), 2u) << "the message was re-packed";
    EXPECT_EQ(codes(5), (Codes{0x2B, 0x2D}));
}

TEST_F(MessageFileCommands, EveryStoredMessageExportsAndReadsBackWhateverItsNamesShow) {
    // Name 1 grows to 100 characters; message 2 references it 20 times and
    // so shows as 4,200 bytes and more. Messages 3 and 4 show control codes
    // and names past the last one as escapes.
    std::string longName;
    for (int k = 0; k < 100; ++k) longName += "ほ";
    ASSERT_TRUE(encodeNameString(state.charTables, state.catalogue.nameBlocks, 1, bytesOf(longName + "\r\n")));
    texts()[2].unpacked.clear();
    // Each round adds a reference, shown as 8 + 200 + 2 bytes, and あ with 2 more: 20 * 212 = 4240
    // bytes shown. Only 10 bytes of a reference count towards the message's limit, so the import
    // sees 20 * 12 = 240 and accepts it.
    for (int k = 0; k < 20; ++k) texts()[2].unpacked.insert(texts()[2].unpacked.end(), {0xF0, 0x01, 0x22});
    const auto shown = decodeMessageText(state.charTables, texts(), 2, state.catalogue.nameBlocks);
    ASSERT_TRUE(shown);
    EXPECT_GT(shown->size(), 4200u);
    const BlockCatalogue before = state.catalogue;

    platform.answer("/texts/all.txt");
    reportStatus(platform, commandFor(Operation::ExportMessageTexts)(state, platform));
    ASSERT_TRUE(platform.messages().empty()) << platform.messages().front();
    platform.answer("/texts/all.txt");
    reportStatus(platform, commandFor(Operation::ImportMessageTexts)(state, platform));
    EXPECT_TRUE(platform.messages().empty());
    // ASSERT stops at the first difference, where EXPECT could report thousands.
    for (int i = 0; i < kTextCount; ++i) ASSERT_EQ(codes(i), before.textBlocks()[static_cast<std::size_t>(i)].unpacked) << i;
}

TEST_F(MessageFileCommands, AMessageWhoseOwnTextRunsOverTheLimitIsRefused) {
    // 4106 bytes of its own text (the reference counts 10) besides the name it shows.
    std::string entry = "##No.00 00\n[F0 01:(";
    // The name part alone is 6000 bytes, yet the shortened entry below is accepted, so it does not
    // count. Nor does it have to match name 1, which is ほし here.
    for (int k = 0; k < 3000; ++k) entry += "ほ";
    entry += ")]";
    for (int k = 0; k < 2048; ++k) entry += "ん";
    const BlockCatalogue before = state.catalogue;
    const ImportOutcome refused = importFirstEntries(entry + "//\r\n\r");
    ASSERT_FALSE(refused.status.ok());
    EXPECT_EQ(refused.status.message(), "テキスト0（0）の文字列が4096バイトを超えています");
    EXPECT_TRUE(state.catalogue == before);
    // The entry is still UTF-8, where ん takes 3 bytes, so 18 bytes are six whole characters. That
    // leaves 2042 of them: 10 + 2042 * 2 = 4094.
    entry.resize(entry.size() - 3 * 6);  // six characters fewer: 4094 bytes of its own
    EXPECT_TRUE(importFirstEntries(entry + "//\r\n\r").status.ok());
}

// The dialogs, a cancel, a file that cannot be created or read: in
// tests/commands/command_refusals_test.cpp, with every other category's.
TEST_F(MessageFileCommands, AFaultIsReportedOnceWithTheFilesNameAndPlace) {
    const BlockCatalogue before = state.catalogue;
    platform.putFile("/texts/bad.txt", withTheRest(bytesOf("##No.00 00\nあ//\r\n\r##No.00 01\n(王)//\r\n\r")));
    platform.answer("/texts/bad.txt");
    reportStatus(platform, commandFor(Operation::ImportMessageTexts)(state, platform));

    const std::vector<std::string> expected = {("bad.txt:5:1: ##No.00 01: (王)は使用できません")};
    EXPECT_EQ(platform.messages(), expected);
    EXPECT_EQ(state.catalogue, before) << "a refused file changes no message, not even those before the fault";
}

}  // namespace
}  // namespace zelm
