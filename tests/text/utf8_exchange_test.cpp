// The name list and the message file saved as UTF-8, as a translator's editor
// or the iconv command would save them, import to the same saved image as the
// CP932 files the program exports.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "front/file_dialogs.h"
#include "front/dispatch.h"
#include "support/scripted_platform.h"
#include "support/demo_image.h"
#include "support/test_support.h"
#include "base/cp932.h"
#include "text/text_encoding.h"

namespace zelm {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The file's pieces, each ended by `end`, in reverse order: the imports go by
// the order of the lines and entries, so every name and message changes.
Bytes reversed(const Bytes& file, const std::string& end) {
    const std::string text(file.begin(), file.end());
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size()) {
        pieces.push_back(text.substr(start, at + end.size() - start));
    }
    EXPECT_EQ(start, text.size());
    std::string out;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) out += *piece;
    return Bytes(out.begin(), out.end());
}

Bytes withMark(Bytes bytes) {
    bytes.insert(bytes.begin(), {0xEF, 0xBB, 0xBF});
    return bytes;
}

class Utf8Exchange : public ::testing::Test {
protected:
    // Presses one button with `path` (and the filter entry) as the dialog's answer.
    void run(Operation operation, const std::filesystem::path& path, int filterIndex = 0) {
        platform.answer(path, filterIndex);
        ASSERT_TRUE(runOperation(operation, state, platform)) << operationName(operation);
        ASSERT_TRUE(platform.messages().empty()) << platform.messages().front();
    }

    // The image saved after importing the two files into a fresh demo state.
    Bytes savedAfterImporting(const Bytes& names, const Bytes& texts) {
        state = test::loadedDemoState();
        writeFile(dir / "import-names.txt", names);
        writeFile(dir / "import-texts.txt", texts);
        run(Operation::ImportNameList, dir / "import-names.txt");
        run(Operation::ImportMessageTexts, dir / "import-texts.txt");
        run(Operation::SaveRom, dir / "saved.smc");
        return readFile(dir / "saved.smc");
    }

    // The iconv command's conversion of a CP932 file, as a translator's tools make it.
    Bytes iconvToUtf8(const Bytes& cp932) {
        writeFile(dir / "iconv-in.txt", cp932);
        const std::string command = "iconv -f CP932 -t UTF-8 -o '" + (dir / "iconv-out.txt").string() + "' '" +
                                    (dir / "iconv-in.txt").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return readFile(dir / "iconv-out.txt");
    }

    test::TempDir dir;
    EditorState state = test::loadedDemoState();
    ScriptedPlatform platform;
};

TEST_F(Utf8Exchange, FilesConvertedByIconvImportAsTheCp932FilesDo) {
    run(Operation::ExportNameList, dir / "names.txt");
    run(Operation::ExportMessageTexts, dir / "texts.txt");
    const Bytes unedited = savedAfterImporting(readFile(dir / "names.txt"), readFile(dir / "texts.txt"));
    const Bytes names = reversed(readFile(dir / "names.txt"), "\r\n");
    const Bytes texts = reversed(readFile(dir / "texts.txt"), "//\r\n\r");
    const Bytes utf8Names = iconvToUtf8(names);
    const Bytes utf8Texts = iconvToUtf8(texts);
    ASSERT_NE(utf8Names, names);
    ASSERT_TRUE(readsAsUtf8(utf8Names));
    ASSERT_TRUE(readsAsUtf8(utf8Texts));

    const Bytes expected = savedAfterImporting(names, texts);
    ASSERT_FALSE(expected == unedited) << "the edit reaches the saved image";
    EXPECT_TRUE(savedAfterImporting(utf8Names, utf8Texts) == expected) << "UTF-8 without a byte-order mark";
    EXPECT_TRUE(savedAfterImporting(withMark(utf8Names), withMark(utf8Texts)) == expected) << "with the mark";
}

TEST_F(Utf8Exchange, TheProgramsUtf8ExportsImportAsItsCp932ExportsDo) {
    run(Operation::ExportNameList, dir / "names.txt");
    run(Operation::ExportMessageTexts, dir / "texts.txt");
    run(Operation::ExportNameList, dir / "names-utf8.txt", filterIndexOf(TextEncoding::Utf8));
    run(Operation::ExportMessageTexts, dir / "texts-utf8.txt", filterIndexOf(TextEncoding::Utf8));
    run(Operation::ExportNameList, dir / "names-bom.txt", filterIndexOf(TextEncoding::Utf8WithBom));
    run(Operation::ExportMessageTexts, dir / "texts-bom.txt", filterIndexOf(TextEncoding::Utf8WithBom));
    const Bytes utf8Names = readFile(dir / "names-utf8.txt");
    const Bytes utf8Texts = readFile(dir / "texts-utf8.txt");
    // Every character of the built-in tables has an exact UTF-8 form, so the
    // program writes what iconv writes.
    EXPECT_TRUE(utf8Names == iconvToUtf8(readFile(dir / "names.txt")));
    EXPECT_TRUE(utf8Texts == iconvToUtf8(readFile(dir / "texts.txt")));
    EXPECT_TRUE(readFile(dir / "names-bom.txt") == withMark(utf8Names)) << "the mark only when asked";
    EXPECT_TRUE(readFile(dir / "texts-bom.txt") == withMark(utf8Texts));

    // Edited the same way in both encodings, they save alike.
    const Bytes expected = savedAfterImporting(reversed(readFile(dir / "names.txt"), "\r\n"),
                                               reversed(readFile(dir / "texts.txt"), "//\r\n\r"));
    EXPECT_TRUE(savedAfterImporting(reversed(utf8Names, "\r\n"), reversed(utf8Texts, "//\r\n\r")) == expected);
    const Bytes bomNames = readFile(dir / "names-bom.txt");
    const Bytes bomTexts = readFile(dir / "texts-bom.txt");
    EXPECT_TRUE(savedAfterImporting(withMark(reversed(Bytes(bomNames.begin() + 3, bomNames.end()), "\r\n")),
                                    withMark(reversed(Bytes(bomTexts.begin() + 3, bomTexts.end()), "//\r\n\r"))) ==
                expected);
}

TEST_F(Utf8Exchange, TheAllFilesTypeWritesCp932) {
    run(Operation::ExportNameList, dir / "names.txt");
    run(Operation::ExportNameList, dir / "names-all.txt", 3);
    EXPECT_TRUE(readFile(dir / "names-all.txt") == readFile(dir / "names.txt"));
}

}  // namespace
}  // namespace zelm
