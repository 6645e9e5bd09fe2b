// The interpreter: keywords, sections, the end of a run, file names. The IPS
// command serves as the observable command; its own cases are at the end.

#include "commands/operations.h"
#include "script/change_script.h"

#include <gtest/gtest.h>

#include "front/dispatch.h"
#include "script/script_commands.h"
#include "script/script_scan.h"
#include "script_fixture.h"
#include "base/cp932.h"
#include "base/messages.h"

namespace zelm {
namespace {

using test::bytesOf;
using test::ipsPatch;
using test::sjis;

// kMark itself is shared by first.ips and second.ips, so the later of the two overwrites the
// earlier. The four bytes after it belong to p1.ips to p4.ips, one each, so those patches cannot
// hide one another.
constexpr std::int32_t kMark = 0x1000;  // where the patches of these tests write

// Each numbered patch writes its own number at its own address, so the image shows afterwards
// which commands of a script ran and which did not.
class Interpreter : public test::ScriptTest {
protected:
    Interpreter() {
        for (int n = 1; n <= 4; ++n) {
            putFile("p" + std::to_string(n) + ".ips", ipsPatch({{kMark + n, {static_cast<std::uint8_t>(n)}}}));
        }
        putFile("second.ips", ipsPatch({{kMark, {0x22}}}));
        putFile("first.ips", ipsPatch({{kMark, {0x11}}}));
    }
    // The image keeps its bytes from one run to the next within a test. A test that runs several
    // scripts has to zero the byte first, or an earlier run's patch would still count as applied.
    bool applied(int n) const { return state.rom[kMark + n] == n; }
};

// Text before the first ;; is comment even when it holds entry marks such as @@, ## or [F0 01], so
// p1.ips is not applied. The end word stops the run, so the real command after it does not reach
// p2.ips.
TEST_F(Interpreter, CommentThenEndChangesNothingAndSaysNothing) {
    const EditorState before = state;
    EXPECT_TRUE(
        run("これは説明です。 @@p1.ips も ## も [F0 01] もただの文字\r\n;;終了\r\n;;IPSパッチ @@p2.ips\r\n").ok());
    EXPECT_EQ(state.rom, before.rom);
    EXPECT_EQ(state.charTables, before.charTables);
    EXPECT_EQ(state.glyphSheetLoaded, 0);
    EXPECT_TRUE(platform.messages().empty());
}

// White space between ;; and its keyword is skipped, line breaks included: CR LF and a tab before
// the command, a bare LF before the end word.
TEST_F(Interpreter, KeywordMayStandOnTheNextLine) {
    EXPECT_TRUE(run(";;\r\n\tIPSパッチ\r\n@@p1.ips\r\n;;\n終了").ok());
    EXPECT_TRUE(applied(1));
}

// The token runs up to the next white space, so it is 終了です and not 終了. It is two characters away
// from the end word, too far to be refused as a typo, so it is skipped and the command after it
// runs.
TEST_F(Interpreter, EndFollowedByMoreCharactersIsAnUnknownWord) {
    EXPECT_TRUE(run(";;終了です\r\n;;IPSパッチ @@p1.ips ;;終了").ok());
    EXPECT_TRUE(applied(1));
}

TEST_F(Interpreter, KeywordSpellingsAndNearMisses) {
    // A token one edit away from a keyword, once case and width are folded,
    // is a typo and refuses the script; other unknown words stay comments.
    enum class Outcome { Runs, Skipped, Refused };
    // meant is the keyword that the refusal message suggests. It is filled in for the Refused
    // cases and not read for the others.
    struct Case {
        const char* keyword;
        Outcome outcome;
        const char* meant = "";
    };
    // IPSパッチです is two characters too long and IPS three too short, so both stay comments. Ipsパッチ
    // and the half-width IPSﾊﾟｯﾁ equal the keyword once folded but are not accepted spellings, so
    // they are refused. IPSパチッ swaps two neighbouring characters, which counts as one edit.
    const Case cases[] = {
        {"IPSパッチ", Outcome::Runs},          {"ipsパッチ", Outcome::Runs},
        {"ＩＰＳパッチ", Outcome::Runs},       {"ｉｐｓパッチ", Outcome::Runs},
        {"IPSパッチです", Outcome::Skipped},   {"IPS", Outcome::Skipped},
        {"メモ", Outcome::Skipped},            {"IPSﾊﾟｯﾁ", Outcome::Refused, "IPSパッチ"},
        {"Ipsパッチ", Outcome::Refused, "IPSパッチ"},  {"IPSパチ", Outcome::Refused, "IPSパッチ"},
        {"IPSパッッチ", Outcome::Refused, "IPSパッチ"}, {"IPSパチッ", Outcome::Refused, "IPSパッチ"},
        {"単語リス", Outcome::Refused, "単語リスト"},   {"テキスド", Outcome::Refused, "テキスト"},
        {"終", Outcome::Refused, "終了"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case may have applied, since all cases share one state.
        state.rom[kMark + 1] = 0;
        const Status status = run(std::string("\r\n;;") + c.keyword + " @@p1.ips ;;終了");
        if (c.outcome == Outcome::Refused) {
            ASSERT_FALSE(status.ok()) << c.keyword;
            EXPECT_EQ(status.message(), std::string("2行目の「") + c.keyword + "」は命令として読めません（「" + c.meant +
                                            "」の書き間違いではありませんか）");
            EXPECT_FALSE(applied(1)) << c.keyword;
            continue;
        }
        EXPECT_TRUE(status.ok()) << c.keyword;
        EXPECT_EQ(applied(1), c.outcome == Outcome::Runs) << c.keyword;
    }
}

// If the full-width mark passed as plain text, this script would succeed on its end word and
// silently leave the patch out. The refusal depends on the word after the mark being a command.
TEST_F(Interpreter, AFullWidthCommandMarkIsRefused) {
    expectRefused(run("メモ\n；；IPSパッチ @@p1.ips ;;終了"),
                  "2行目の命令の印は全角の「；；」ではなく半角の「;;」で書きます");
    EXPECT_FALSE(applied(1));
    // Full-width semicolons before any other word are text like any other.
    EXPECT_TRUE(run("；；メモ\n;;IPSパッチ @@p1.ips ;;終了").ok());
}

TEST_F(Interpreter, EveryKeywordOfTheTableHasItsHandler) {
    struct Case {
        const char* keyword;
        CommandHandler handler;
    };
    const Case cases[] = {
        {"文字追加", addCharacters},
        {"単語リスト", importWordList},
        {"テキスト", importTexts},
        {"Ｓクラスキャラグラ", importSClassGraphics},
        {"Sクラスキャラグラ", importSClassGraphics},
        {"アイテムグラ", importItemGraphics},
        {"ipsパッチ", applyIpsPatch},
        {"IPSパッチ", applyIpsPatch},
        {"ＩＰＳパッチ", applyIpsPatch},
        {"ｉｐｓパッチ", applyIpsPatch},
    };
    // The lookup takes the keyword in the script's own encoding, hence sjis(). Every accepted
    // spelling is an entry that maps to the same handler.
    for (const Case& c : cases) EXPECT_EQ(handlerFor(sjis(c.keyword)), c.handler) << c.keyword;
    // The lookup wants the exact word: a shortened keyword gives null.
    EXPECT_EQ(handlerFor(sjis("Ｓクラスキャラ")), nullptr);
    // The end word has no handler either, so a null handler alone does not mean an unknown word.
    // isEndKeyword has to be asked as well.
    EXPECT_EQ(handlerFor(sjis("終了")), nullptr);
    EXPECT_TRUE(isEndKeyword(sjis("終了")));
    EXPECT_FALSE(isEndKeyword(sjis("終了です")));
}

// Both patches write the byte at kMark, so its value names the one that ran last. The second run
// starts with 0x22 already there, and only first.ips running after second.ips turns it into 0x11.
TEST_F(Interpreter, TwoSectionsOfOneCommandRunInOrder) {
    EXPECT_TRUE(run(";;IPSパッチ @@first.ips\r\n;;IPSパッチ @@second.ips\r\n;;終了").ok());
    EXPECT_EQ(state.rom[kMark], 0x22);
    EXPECT_TRUE(run(";;IPSパッチ @@second.ips @@first.ips ;;終了").ok());
    EXPECT_EQ(state.rom[kMark], 0x11) << "entries of one section run in order too";
}

// p1.ips and p2.ips stand before the missing file, p3.ips and p4.ips after it. The first two show
// that finished work is dropped, in the same section and in an earlier one.
TEST_F(Interpreter, FailingFileStopsTheRunAndChangesNothing) {
    const Status status =
        run(";;IPSパッチ @@p1.ips\r\n;;IPSパッチ @@p2.ips @@missing.ips @@p3.ips\r\n;;IPSパッチ @@p4.ips\r\n;;終了");
    expectRefused(status, ("missing.ipsが読み込めません"));
    EXPECT_FALSE(applied(1)) << "the whole script or nothing";
    EXPECT_FALSE(applied(2));
    EXPECT_FALSE(applied(3));
    EXPECT_FALSE(applied(4));
}

TEST_F(Interpreter, FullWidthSpaceBeforeAnAtSignFormsTheMarker) {
    // 81 40 then "@": the space's second byte and the "@" read as "@@". (A
    // full-width space is no white space: the keyword needs a plain one.)
    EXPECT_TRUE(run(";;IPSパッチ 　@p1.ips ;;終了").ok());
    EXPECT_TRUE(applied(1));
}

TEST_F(Interpreter, EndOfTheDataEndsTheRunAsTheEndWordWould) {
    // The first section is closed by the next ;; and the second by the end of the data.
    EXPECT_TRUE(run(";;IPSパッチ @@p1.ips ;;IPSパッチ @@p2.ips").ok()) << "no closing ;; and no end word";
    EXPECT_TRUE(applied(1));
    EXPECT_TRUE(applied(2));
    // A known keyword without entries is a valid, empty section. A single @ is no entry marker, so
    // it does not ask for a file name.
    for (const char* script : {";;IPSパッチ", ";;IPSパッチ @", ";;IPSパッチ ;;"}) {
        EXPECT_TRUE(run(script).ok()) << script;
    }
    EXPECT_TRUE(platform.messages().empty());
}

TEST_F(Interpreter, AScriptWithoutOneCommandIsReported) {
    // A run that found no keyword at all did nothing the user asked for.
    const EditorState before = state;
    // These scripts have too few semicolons, nothing after the mark, or a word that is no keyword.
    // The @@p1.ips after an unknown word belongs to no command, so the image stays as it was.
    for (const char* script : {"", ";", ";;", ";;  \r\n", "comment ;", ";;text @@p1.ips", ";;メモ @@p1.ips",
                               ";;;;IPSパッチ @@p1.ips", ";;終了です"}) {
        expectRefused(run(script), ("スクリプトに命令が一つもありません（;;の後に文字追加、単語リスト、テキスト、"
                                        "Sクラスキャラグラ、アイテムグラ、IPSパッチ、終了のどれかを書きます）"));
    }
    EXPECT_EQ(state.rom, before.rom);
    EXPECT_TRUE(run("説明だけ ;;終了").ok()) << "the end word alone is a command";
}

TEST_F(Interpreter, WindowsSeparatorsAndAnotherCaseFindTheFile) {
    // 表 and ソ end in the byte 0x5C: only a "\\" that starts a character
    // separates folders.
    platform.putFile("/scripts/sub/rel.ips", ipsPatch({{kMark + 1, {1}}}));
    platform.putFile(std::filesystem::path("/scripts") / pathFromUtf8("表ソ") / "a.ips", ipsPatch({{kMark + 2, {2}}}));
    platform.putFile("/scripts/Mixed.IPS", ipsPatch({{kMark + 3, {3}}}));
    platform.putFile("/scripts/twice.ips", ipsPatch({{kMark + 4, {4}}}));
    // This patch writes 5 to the byte where twice.ips writes 4, so applied(4) holds only if the
    // file with the exact spelling was opened.
    platform.putFile("/scripts/TWICE.ips", ipsPatch({{kMark + 4, {5}}}));
    struct Case {
        const char* name;
        int applies;  // the patch that is applied, 0 for none
    };
    // An exact name wins even if another file differs from it in case alone. Without an exact
    // match, a single file that differs in case is taken, as Mixed.IPS is for mixed.ips.
    const Case cases[] = {
        {"sub\\rel.ips", 1},     {"表ソ\\a.ips", 2},   {"Sub\\REL.ips", 0},  // the folder's case is not changed
        {"mixed.ips", 3},        {"MIXED.ips", 3},     {"Mixed.IPS", 3},
        {"twice.ips", 4},        {"Twice.ips", 0},     // two files of that name in other cases: none is taken
    };
    for (const Case& c : cases) {
        for (int n = 1; n <= 4; ++n) state.rom[kMark + n] = 0;
        const Status status = run(std::string(";;IPSパッチ @@") + c.name + " ;;終了");
        EXPECT_EQ(status.ok(), c.applies != 0) << c.name;
        // Checks all four bytes, so a case also fails when a patch other than the expected one was
        // applied.
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(applied(n), n == c.applies) << c.name << " " << n;
    }
    // The refusal lists the candidates, so the user can see which spellings to choose from.
    expectRefused(run(";;IPSパッチ @@Twice.ips ;;終了"),
                  "Twice.ipsは大文字と小文字の違いだけのファイルが複数あるため決められません（TWICE.ips, twice.ips）");
}

// The script is put together as bytes because a string built from a literal would end at the zero.
// The zero is byte 2 and the real marker stands at bytes 3 and 4, where the scan still finds it.
TEST_F(Interpreter, ZeroByteAfterTheMarkerIsNoKeyword) {
    auto script = bytesOf(";;");
    script.push_back(0);
    const auto rest = bytesOf(sjis(";;IPSパッチ @@p1.ips"));
    script.insert(script.end(), rest.begin(), rest.end());
    EXPECT_TRUE(runBytes(script).ok());
    EXPECT_TRUE(applied(1));
}

TEST_F(Interpreter, UnknownWordResumesThreeBytesAfterTheFirstSemicolon) {
    // ";;;;" reads the token ";;IPSパッチ", which is no keyword; the scan
    // resumes at byte 3, so the pair at bytes 2-3 is never seen.
    EXPECT_FALSE(run(";;;;IPSパッチ @@p1.ips").ok()) << "no command at all is reported";
    EXPECT_FALSE(applied(1));
    EXPECT_TRUE(run(";;;;;IPSパッチ @@p1.ips").ok());
    EXPECT_TRUE(applied(1)) << "bytes 3-4 form the marker";
}

TEST_F(Interpreter, OverlongKeywordIsReported) {
    const std::string longWord(1000, 'x');
    const Status status = run(";;IPSパッチ @@p1.ips\n;;\n" + longWord + "\n;;IPSパッチ @@p2.ips");
    expectRefused(status, ("3行目の命令が長すぎます"));
    EXPECT_FALSE(applied(1));
    EXPECT_FALSE(applied(2));
    // At the limit the word is merely unknown, so it is skipped like any comment and the next
    // command runs.
    EXPECT_TRUE(run(";;" + std::string(999, 'x') + " ;;IPSパッチ @@p2.ips").ok()) << "999 bytes are a word";
    EXPECT_TRUE(applied(2));
}

TEST_F(Interpreter, FileNamesUpTo999BytesOpen) {
    // 995 letters and the four characters of .ips make exactly 999 bytes.
    const std::string name999 = std::string(995, 'n') + ".ips";
    putFile(name999, ipsPatch({{kMark + 1, {1}}}));
    EXPECT_TRUE(run(";;IPSパッチ @@" + name999 + " ;;終了").ok());
    EXPECT_TRUE(applied(1));
    const Status status = run(";;IPSパッチ\n@@n" + name999 + " @@p2.ips ;;終了");
    expectRefused(status, ("2行目のファイル名が長すぎます"));
    EXPECT_FALSE(applied(2));
}

TEST_F(Interpreter, MarkerWithNoNameBeforeTheEndIsReported) {
    expectRefused(run(";;IPSパッチ @@p1.ips\n@@  \n"), ("2行目のIPSパッチのファイル名がありません"));
    EXPECT_FALSE(applied(1));
}

// The relative name is looked up under /scripts, the folder of the script, and may contain a
// subfolder. The name that starts with a slash is used without that folder.
TEST_F(Interpreter, RelativeNamesAreTakenFromTheScriptsFolderAndAbsoluteOnesAsWritten) {
    platform.putFile("/elsewhere/abs.ips", ipsPatch({{kMark + 2, {2}}}));
    platform.putFile("/scripts/sub/rel.ips", ipsPatch({{kMark + 1, {1}}}));
    EXPECT_TRUE(run(";;IPSパッチ @@sub/rel.ips @@/elsewhere/abs.ips ;;終了").ok());
    EXPECT_TRUE(applied(1));
    EXPECT_TRUE(applied(2));
}

TEST_F(Interpreter, NameThatHasNoFileSystemFormIsReportedAsWritten) {
    // 82 FF is no CP932 character, so there is no UTF-8 name to open.
    auto script = bytesOf(sjis(";;IPSパッチ @@bad"));
    script.insert(script.end(), {0x82, 0xFF});
    const auto rest = bytesOf(".ips ;;終了");
    script.insert(script.end(), rest.begin(), rest.end());
    const Status status = runBytes(script);
    ASSERT_FALSE(status.ok());
    // The two bytes that form no character are shown in hexadecimal between angle brackets, so the
    // user can find them in the script. The rest of the name stays readable.
    EXPECT_EQ(status.message(), "bad<82><FF>.ipsが読み込めません");
}

// Every fault of a script in one run, located, in script order; a fault that
// rests on an earlier one is not reported.
class EveryFault : public test::ScriptTest {
protected:
    // missing.ips and chars.txt are left out on purpose: the scripts below name them to produce a
    // file that cannot be read.
    EveryFault() {
        putFile("p1.ips", ipsPatch({{kMark + 1, {1}}}));
        putFile("sheet.bin", std::vector<std::uint8_t>(16384, 0x21));
        putFile("glyphs.bin", std::vector<std::uint8_t>(8192, 0x42));
    }
    // Passes a script name, which puts file, line and column in front of each message. The shorter
    // run() of the other tests gives the messages without them.
    Status runNamed(std::string_view utf8Script) {
        return runScript(state, platform, bytesOf(sjis(utf8Script)), folder, "changes.txt").status();
    }
};

TEST_F(EveryFault, OneRunNamesEveryFaultInScriptOrderAndChangesNothing) {
    const EditorState before = state;
    // Columns count characters from 1, not bytes: in あ鬱// the refused character is at column 2,
    // though あ takes two bytes. The x on the line after the misspelt 単語リス is not reported, because
    // the entries of an unreadable command are not checked.
    const Status status = runNamed(
        ";;IPSパッチ @@p1.ips\r\n"
        ";;単語リスト\r\n[F0 01] 鬱\r\n[F0 02] よい\r\n[F0 0G] か\r\n"
        ";;テキスト\r\n##No.00 01\r\nあ鬱//\r\n##No.00 02\r\nよい//\r\n"
        ";;IPSパッチ @@missing.ips\r\n"
        ";;アイテムグラ @@sheet.bin #.0.1C3.14A\r\n"
        ";;単語リス\r\n[F0 03] x\r\n"
        ";;終了\r\n");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(),
              "changes.txt:3:9: [F0 01]: 鬱は使用できません（名前1（1）、バイト 9F 54）\n"
              "changes.txt:5:5: [F0 0G] か: 5行目の番号0Gは16進数の形ではありません\n"
              "changes.txt:8:2: ##No.00 01: 鬱は使用できません（バイト 9F 54、テキスト1（1）、位置 14）\n"
              "changes.txt:11:12: ;;IPSパッチ @@missing.ips: missing.ipsが読み込めません\n"
              "changes.txt:12:26: ;;アイテムグラ @@sheet.bin #.0.1C3.14A: 12行目の番号1C3(ユニットグラフィック)は範囲外です\n"
              "changes.txt:13:3: ;;単語リス: 13行目の「単語リス」は命令として読めません（「単語リスト」の書き間違いではありませんか）");
    // The same failure can be put into words in either language. The 72 bytes count 鬱 as three, so
    // they end with the first letter of the next line and show that a line break separates the
    // faults.
    EXPECT_EQ(failureText(status.failure(), Language::English).substr(0, 72),
              "changes.txt:3:9: [F0 01]: 鬱 cannot be used (name 1 (1), bytes 9F 54)\nc");
    EXPECT_EQ(state.rom, before.rom) << "the patch of the first command is not kept";
    EXPECT_EQ(state.catalogue, before.catalogue);
}

TEST_F(EveryFault, TwentyAreListedAndTheRestCounted) {
    std::string script = ";;単語リスト\r\n";
    for (int n = 0; n < 25; ++n) script += formatText(std::string("[F0 %02X] 鬱\r\n"), static_cast<unsigned>(n));
    const Status status = runNamed(script + ";;終了");
    ASSERT_FALSE(status.ok());
    // The failure itself is the first fault and further holds the other 19, which makes 20 listed.
    // Of the 25 faults 5 are left over to be counted.
    EXPECT_EQ(status.failure().further.size(), 19u);
    EXPECT_EQ(status.failure().unlisted, 5u);
    const std::string shown = status.message();
    EXPECT_TRUE(shown.ends_with("changes.txt:21:9: [F0 13]: 鬱は使用できません（名前13（19）、バイト 9F 54）\nほかに5件あります"))
        << shown;
}

TEST_F(EveryFault, FaultsThatRestOnAnEarlierFaultAreNotReported) {
    struct Case {
        const char* why;
        const char* script;
        const char* message;
    };
    // A fault is held back when correcting an earlier one might remove it. 鬱 could have come from
    // the unreadable chars.txt, so it is not reported. After a misspelt end word, nothing that
    // follows is judged, not even a missing file.
    const Case cases[] = {
        {"characters the missing list would have added; a half-width one it never could",
         ";;文字追加 @@glyphs.bin @@chars.txt\r\n;;単語リスト\r\n[F0 01] 鬱\r\n[F0 02] x\r\n;;テキスト\r\n"
         "##No.00 01\r\n鬱//\r\n;;終了",
         "changes.txt:1:23: ;;文字追加 @@glyphs.bin @@chars.txt: chars.txtが読み込めません\n"
         "changes.txt:4:9: [F0 02]: xは使用できません（名前2（2）、バイト 78）。ｘと書きます"},
        {"a misspelt added-characters command",
         ";;文字追力 @@glyphs.bin @@chars.txt\r\n;;単語リスト\r\n[F0 01] 鬱\r\n;;終了",
         "changes.txt:1:3: ;;文字追力 @@glyphs.bin @@chars.txt: 1行目の「文字追力」は命令として読めません（「文字追加」の書き間違いではありませんか）"},
        {"after a misspelt end the rest may be notes",
         ";;IPSパッチ @@p1.ips\r\n;;終\r\nメモ ;;IPSパッチ @@missing.ips\r\n",
         "changes.txt:2:3: ;;終: 2行目の「終」は命令として読めません（「終了」の書き間違いではありませんか）"},
        {"a full-width mark inside a section: its command is not run, nor its entries read",
         ";;IPSパッチ @@p1.ips\r\n；；単語リスト\r\n[F0 01] 鬱\r\n;;終了",
         "changes.txt:2:1: ；；単語リスト: 2行目の命令の印は全角の「；；」ではなく半角の「;;」で書きます"},
        {"the same after a full-width mark",
         ";;IPSパッチ @@p1.ips\r\n；；終了\r\nメモ ;;IPSパッチ @@missing.ips\r\n",
         "changes.txt:2:1: ；；終了: 2行目の命令の印は全角の「；；」ではなく半角の「;;」で書きます"},
    };
    const EditorState before = state;
    // The state is not reset between cases. Each refused script has to leave it untouched, so a
    // change that slips through shows up in the case that made it.
    for (const Case& c : cases) {
        const Status status = runNamed(c.script);
        ASSERT_FALSE(status.ok()) << c.why;
        EXPECT_EQ(status.message(), c.message) << c.why;
        EXPECT_EQ(state.rom, before.rom) << c.why;
        EXPECT_EQ(state.catalogue, before.catalogue) << c.why;
    }
}

// Through the command itself: the dialog, the script file, the one message.
class ChangeScriptCommand : public test::ScriptTest {};

// The dialog and a cancel, and a file that cannot be read: in
// tests/commands/command_refusals_test.cpp, with every other category's.

TEST_F(ChangeScriptCommand, FailureIsShownOnceAndEarlierCommandsDoNotStay) {
    const RomImage before = state.rom;
    putFile("a.ips", ipsPatch({{0x10, {0xAB, 0xCD}}}));
    putFile("run.txt", bytesOf(sjis(";;IPSパッチ @@a.ips ;;IPSパッチ @@gone.ips ;;終了")));
    // Supplies the path that the command's file dialog returns. The script's folder, where a.ips
    // is looked up, follows from it.
    platform.answer("/scripts/run.txt");
    // The command returns its failure as a status and reportStatus shows it. A command that also
    // showed it itself would add a second message to the list compared below.
    reportStatus(platform, commandFor(Operation::RunChangeScript)(state, platform));
    // Column 29 is the g of gone.ips, just after the second @@. The text between the position and
    // the problem is the whole script line.
    EXPECT_EQ(platform.messages(),
              std::vector<std::string>{
                  ("run.txt:1:29: ;;IPSパッチ @@a.ips ;;IPSパッチ @@gone.ips ;;終了: gone.ipsが読み込めません")});
    EXPECT_TRUE(state.rom == before) << "the script is refused whole";
}

TEST_F(ChangeScriptCommand, ScriptsLongerThanTwoMegabytesAreReadWhole) {
    putFile("a.ips", ipsPatch({{0x10, {0x5A}}}));
    // Three megabytes of spaces with the command at the very end: a reader that stopped at two
    // would see white space alone and leave the byte at 0x10 unpatched.
    std::vector<std::uint8_t> script(3 * 1024 * 1024, ' ');
    const auto command = bytesOf(sjis(";;IPSパッチ @@a.ips ;;終了"));
    std::copy(command.begin(), command.end(), script.end() - static_cast<std::ptrdiff_t>(command.size()));
    putFile("long.txt", script);
    platform.answer("/scripts/long.txt");
    reportStatus(platform, commandFor(Operation::RunChangeScript)(state, platform));
    EXPECT_TRUE(platform.messages().empty());
    EXPECT_EQ(state.rom[0x10], 0x5A);
}

TEST_F(ChangeScriptCommand, ShiftJisNameInTheScriptOpensTheFileOfTheSameName) {
    // Turns to the real file system, so that the name from the script has to match one on disk.
    platform.setMemoryOnly(false);
    test::TempDir dir;
    const std::string utf8Name = "変更パッチ.ips";
    const auto patch = ipsPatch({{0x20, {0x42}}});
    // Naming Platform:: in the call bypasses virtual dispatch, so the base class's own writer
    // creates the file.
    ASSERT_TRUE(platform.Platform::writeFileAtomically(dir / utf8Name, patch));
    // The script holds the name in Shift-JIS while the file was created from its UTF-8 form. The
    // interpreter has to convert the name before it can open the file.
    const auto script = bytesOf(sjis(";;IPSパッチ @@" + utf8Name + " ;;終了"));
    ASSERT_TRUE(platform.Platform::writeFileAtomically(dir / "script.txt", script));
    platform.answer(dir / "script.txt");
    reportStatus(platform, commandFor(Operation::RunChangeScript)(state, platform));
    EXPECT_TRUE(platform.messages().empty()) << utf8FromCp932(platform.messages().front());
    EXPECT_EQ(state.rom[0x20], 0x42);
}

TEST_F(ChangeScriptCommand, IsWiredToTheSecondButtonOfCategorySix) {
    EXPECT_EQ(operationFor(6, CommandButton::Second), Operation::RunChangeScript);
    EXPECT_NE(commandFor(Operation::RunChangeScript), nullptr);
    putFile("a.ips", ipsPatch({{0x30, {0x07}}}));
    putFile("run.txt", bytesOf(sjis(";;IPSパッチ @@a.ips ;;終了")));
    platform.answer("/scripts/run.txt");
    // Goes through runOperation, so looking up the command, running it and reporting are covered
    // together.
    EXPECT_TRUE(runOperation(Operation::RunChangeScript, state, platform));
    EXPECT_EQ(state.rom[0x30], 0x07);
}

// The IPS command's own cases.
class IpsCommand : public test::ScriptTest {};

TEST_F(IpsCommand, RefusedPatchChangesNothingAndNamesTheProblem) {
    auto truncated = ipsPatch({{0x40, {1, 2}}});
    truncated.resize(truncated.size() - 3);  // no end marker
    putFile("cut.ips", truncated);
    // The first record is valid but must not stay. The second starts at the last byte of the
    // image, 3FFFFF, so its second byte would land at 400000, one past the end.
    putFile("far.ips", ipsPatch({{0x40, {1}}, {0x3FFFFF, {1, 2}}}));
    // This record starts outside the image, which has a message of its own, different from that
    // for a record running over the end.
    putFile("beyond.ips", ipsPatch({{0x400000, {1}}}));
    const EditorState before = state;
    expectRefused(run(";;IPSパッチ @@cut.ips ;;終了"), ("cut.ips: IPSパッチが途中で終わっています"));
    // A record that starts inside the image and runs past its end says so.
    expectRefused(run(";;IPSパッチ @@far.ips ;;終了"),
                  "far.ips: IPSパッチの3FFFFFからの2バイトの書き込みがROMの終わり（3FFFFF）を越えます");
    expectRefused(run(";;IPSパッチ @@beyond.ips ;;終了"), "beyond.ips: IPSパッチの書き込み先400000はROMの範囲外です");
    EXPECT_EQ(state.rom, before.rom);
}

TEST_F(IpsCommand, AFileThatIsNoIpsPatchIsRefusedAndChangesNothing) {
    // A BPS patch given to the IPS command: read as records it would write garbage.
    std::vector<std::uint8_t> bps = bytesOf("BPS1");
    // The last three bytes spell EOF, just as an IPS patch ends. The refusal therefore has to come
    // from the missing PATCH at the start.
    bps.insert(bps.end(), {0x80, 0x80, 0x80, 0x00, 0x00, 0x40, 0x00, 0x45, 0x4F, 0x46});
    putFile("translation.bps", bps);
    const EditorState before = state;
    expectRefused(run(";;IPSパッチ @@translation.bps ;;終了"),
                  ("translation.bps: IPSパッチではありません（先頭がPATCHではありません）"));
    EXPECT_EQ(state.rom, before.rom);
}

TEST_F(IpsCommand, LaterEntryWinsWhereTwoPatchesTouchTheSameBytes) {
    putFile("one.ips", ipsPatch({{0x100, {1, 1, 1}}}));
    putFile("two.ips", ipsPatch({{0x101, {2}}}));
    EXPECT_TRUE(run(";;IPSパッチ @@one.ips\r\n@@two.ips\r\n;;終了").ok());
    // one.ips fills 0x100 to 0x102 and two.ips then replaces the middle byte, giving 1, 2, 1. The
    // extra parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{state.rom[0x100], state.rom[0x101], state.rom[0x102]}), (std::vector<int>{1, 2, 1}));
}

TEST_F(IpsCommand, TouchesNoCatalogueRecord) {
    // Gives a record a value set by hand. If the command rebuilt the catalogue from the image,
    // this value would be lost and the comparison below would fail.
    state.catalogue.nameBlocks[0].packed = {0x21};
    putFile("a.ips", ipsPatch({{0x60031, {0x99}}}));
    const BlockCatalogue before = state.catalogue;
    EXPECT_TRUE(run(";;IPSパッチ @@a.ips").ok());
    EXPECT_EQ(state.catalogue, before);
    EXPECT_EQ(state.rom[0x60031], 0x99);
}

}  // namespace
}  // namespace zelm
