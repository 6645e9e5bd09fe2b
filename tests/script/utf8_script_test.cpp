// A change script saved as UTF-8 does what its CP932 twin does: the same
// keywords, markers, entries and file names, and the same saved image.

#include <gtest/gtest.h>

#include <numeric>

#include "catalogue/rom_writer.h"
#include "script_fixture.h"
#include "platform/file_path.h"
#include "support/demo_image.h"
#include "base/cp932.h"

namespace zelm {
namespace {

using test::bytesOf;
using test::sjis;
using Bytes = std::vector<std::uint8_t>;

// A file of `size` bytes counting up from `first`.
Bytes counting(std::size_t size, std::uint8_t first) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Every command, file names in Japanese, comments around and between entries.
const char* kScript =
    "UTF-8でも同じ。;;の外は説明。\r\n"
    ";;文字追加\r\n@@字形.bin @@追加文字.txt\r\n"
    ";;単語リスト\r\n説明の行\r\n[F1 A3] 亀と鶴～\r\n[F0 05] (騎士団)?14 05?\r\n"
    ";;テキスト\r\n##No.01 2A\r\nかめ!11!\r\n[F1 A3:(亀と鶴～)]//\r\n"
    ";;Sクラスキャラグラ\r\n@@画像.bin @@色.pal\r\n#キャラ.05.03.01.02.03\r\n"
    ";;アイテムグラ\r\n@@画像.bin\r\n#剣.4.2.50\r\n"
    ";;ＩＰＳパッチ\r\n@@直し.ips\r\n"
    ";;終了\r\n";

class Utf8Script : public ::testing::Test {
protected:
    Utf8Script() {
        platform.setMemoryOnly(true);
        put("字形.bin", counting(8192, 1));
        put("画像.bin", counting(16384, 2));
        put("色.pal", counting(768, 3));
        put("直し.ips", test::ipsPatch({{0x3F8000, {0xDE, 0xAD}}}));
    }
    void put(const std::string& name, Bytes bytes) { platform.putFile(pathFromUtf8("/s/" + name), std::move(bytes)); }

    // The image saved after running `script` on the demo.
    Bytes savedAfter(const Bytes& script) {
        EditorState state = test::loadedDemoState();
        const Status status = runScript(state, platform, script, "/s").status();
        EXPECT_TRUE(status.ok()) << status.message();
        EXPECT_TRUE(layOutSavedImage(state).ok());
        const auto bytes = state.rom.bytes();
        return Bytes(bytes.begin(), bytes.end());
    }

    ScriptedPlatform platform;
};

TEST_F(Utf8Script, SavesAsItsCp932Twin) {
    put("追加文字.txt", bytesOf(sjis("亀鶴\r\n")));
    const Bytes cp932 = savedAfter(bytesOf(sjis(kScript)));

    EditorState untouched = test::loadedDemoState();
    ASSERT_TRUE(layOutSavedImage(untouched).ok());
    ASSERT_FALSE(std::equal(cp932.begin(), cp932.end(), untouched.rom.bytes().begin())) << "the script changes the image";

    EXPECT_TRUE(savedAfter(bytesOf(kScript)) == cp932) << "UTF-8";
    EXPECT_TRUE(savedAfter(bytesOf(std::string("\xEF\xBB\xBF") + kScript)) == cp932) << "UTF-8 with its mark";
    // The character list may be UTF-8 too, whatever the script is.
    put("追加文字.txt", bytesOf("\xEF\xBB\xBF亀鶴\r\n"));
    EXPECT_TRUE(savedAfter(bytesOf(kScript)) == cp932) << "a UTF-8 list with its mark";
    put("追加文字.txt", bytesOf("亀鶴\r\n"));
    EXPECT_TRUE(savedAfter(bytesOf(sjis(kScript))) == cp932) << "a UTF-8 list in a CP932 script";
}

TEST_F(Utf8Script, AFileNameIsTakenAsItsUtf8) {
    // A name that CP932 cannot write at all still opens from a UTF-8 script.
    put("\xF0\x9F\x90\xA2.ips", test::ipsPatch({{0x3F8000, {0xBE, 0xEF}}}));
    EditorState state = test::loadedDemoState();
    const Status status = runScript(state, platform, bytesOf(";;IPSパッチ\r\n@@\xF0\x9F\x90\xA2.ips\r\n;;終了\r\n"), "/s").status();
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(state.rom[0x3F8000], 0xBE);
    EXPECT_EQ(state.rom[0x3F8001], 0xEF);
}

TEST_F(Utf8Script, ANameThatCp932LacksIsShownAsWritten) {
    // The fault is the file's, not the character's; the line is shown as the
    // script holds it, in UTF-8 and in UTF-16 alike.
    const auto utf16 = [] {
        Bytes bytes{0xFF, 0xFE};
        for (const char32_t c : std::u32string{U";;IPSパッチ @@你.ips ;;終了"}) {
            bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        return bytes;
    };
    struct Case {
        Bytes script;
        const char* message;
    };
    const Case cases[] = {
        {bytesOf(";;IPSパッチ @@你.ips ;;終了"), "changes.txt:1:12: ;;IPSパッチ @@你.ips ;;終了: 你.ipsが読み込めません"},
        {bytesOf("\r\n;;IPSパッチ @@é.ips\r\n;;終了"), "changes.txt:2:12: ;;IPSパッチ @@é.ips: é.ipsが読み込めません"},
        {utf16(), "changes.txt:1:12: ;;IPSパッチ @@你.ips ;;終了: 你.ipsが読み込めません"},
    };
    for (const Case& c : cases) {
        EditorState state = test::loadedDemoState();
        const Status status = runScript(state, platform, c.script, "/s", "changes.txt").status();
        ASSERT_FALSE(status.ok()) << c.message;
        EXPECT_EQ(status.message(), c.message);
    }
}

TEST_F(Utf8Script, EntriesAfterTheAddedCharactersUseTheirCodes) {
    // The list adds the IBM form of ∵ (FA 5B); the UTF-8 script's ∵ is that
    // character, which CP932 writes as 81 E6 where no table says otherwise.
    put("字形.bin", counting(8192, 1));
    put("追加文字.txt", Bytes{0xFA, 0x5B, '\r', '\n'});
    EditorState state = test::loadedDemoState();
    const Status status = runScript(
        state, platform, bytesOf(";;文字追加\r\n@@字形.bin @@追加文字.txt\r\n;;単語リスト\r\n[F0 05] ∵な\r\n;;終了\r\n"),
        "/s").status();
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(state.catalogue.nameBlocks[5].packed, (Bytes{0x08, 0x00, 0x4A}));
}

}  // namespace
}  // namespace zelm
