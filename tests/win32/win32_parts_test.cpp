/*
 * Checks the Windows-only helpers against known results: the filter text for the file dialogs, the
 * folder a dialog starts in, the choice of language, console output through a pipe, and the
 * dialogs themselves. The last test opens real system dialogs, which block the thread until they
 * close. A timer callback therefore runs inside the dialog's own message loop, finds the window,
 * records what it shows, types a name and posts OK. The callback shares its data with the test
 * through one global pointer, set before the timer starts and cleared after it is killed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>
#include <string>

#include "base/messages.h"
#include "base/system_language.h"
#include "front/file_dialogs.h"
#include "support/test_support.h"
#include "win32/console_output.h"
#include "win32/win32_platform.h"

namespace zelm {
namespace {

// A wide literal with the nulls it holds (its own last one left out).
template <std::size_t N>
std::wstring withNulls(const wchar_t (&literal)[N]) {
    // The length is passed because construction from the pointer alone would stop at the first
    // null. N counts the null the compiler adds, so N - 1 keeps just those written in the literal.
    return std::wstring(literal, N - 1);
}

TEST(WindowsFilter, FieldsAreSeparatedByNullsAndEndWithTwo) {
    struct Case {
        std::string filterUtf8;
        std::wstring expected;
    };
    // Each bar becomes one null: "a|*.a||" has 7 characters and so has its result, the closing
    // pair of bars giving the closing pair of nulls. An empty filter still has to yield a usable
    // pair, *.* as both label and pattern.
    const Case cases[] = {
        {"顔グラフィック(*.fig)|*.fig|全て(*.*)|*.*||",
         withNulls(L"顔グラフィック(*.fig)\0*.fig\0全て(*.*)\0*.*\0\0")},
        {"a|*.a||", withNulls(L"a\0*.a\0\0")},
        {"", withNulls(L"*.*\0*.*\0\0")},
    };
    for (const Case& c : cases) EXPECT_EQ(windowsFilter(test::sjis(c.filterUtf8)), c.expected) << c.filterUtf8;
}

TEST(WindowsFilter, EveryDialogOfTheCommandsGivesWholeFieldPairs) {
    for (const FileDialogRequest& request :
         {romOpenRequest(), romSaveRequest(), nameListSaveRequest(), messageFileOpenRequest(),
          faceGraphicsSaveRequest(), unitGraphicsOpenRequest(), faceBitmapSaveRequest(), eventSaveRequest(),
          changeScriptOpenRequest()}) {
        const std::wstring filter = windowsFilter(request.filter);
        // Stops here on a shorter text, since size() - 2 would wrap around and substr would throw.
        ASSERT_GE(filter.size(), 2u);
        EXPECT_EQ(filter.substr(filter.size() - 2), std::wstring(2, L'\0'));
        // Label and pattern alternate: an even count of fields, none empty.
        std::size_t fields = 0;
        // The bound leaves out the last null, which ends the list and not a field. With
        // "a\0*.a\0\0", size 7, the fields start at 0 and 2; the next start is 6, which ends the
        // loop with a count of 2.
        for (std::size_t start = 0; start < filter.size() - 1;) {
            const std::size_t end = filter.find(L'\0', start);
            EXPECT_GT(end, start);
            ++fields;
            start = end + 1;
        }
        EXPECT_EQ(fields % 2, 0u) << request.initialName;
    }
}

TEST(StartingFolder, TheLastFolderThenTheRequestedOneThenTheCurrentOne) {
    test::TempDir last, requested;
    FileDialogRequest request;
    // The parent differs from last.path(), so the result tells which of the two folders was taken.
    request.initialFolder = last.path().parent_path().string();  // an existing absolute folder
    EXPECT_EQ(startingFolder(last.path(), request), last.path());
    // The parent of the missing folder exists, yet the requested folder is expected: the search
    // does not climb from "gone" to last.path().
    EXPECT_EQ(startingFolder(last.path() / "gone", request), last.path().parent_path());
    request.initialFolder = "c:\\temp\\no such folder here";
    EXPECT_EQ(startingFolder({}, request), std::filesystem::current_path());
    request.initialFolder = "temp";  // a relative name is never taken
    EXPECT_EQ(startingFolder({}, request), std::filesystem::current_path());
}

TEST(SystemLanguage, WindowsUiLanguageChoosesUnlessZelmLangDoes) {
    const std::optional<Language> system = systemUiLanguage();
    ASSERT_TRUE(system);
    EXPECT_EQ(*system, PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese
                                                                                     : Language::English);
    const test::ScopedEnvironment noOverride("ZELM_LANG", nullptr);
    // The locale variables that a POSIX shell or Wine passes on count for nothing here.
    const test::ScopedEnvironment lang("LANG", *system == Language::Japanese ? "en_US.UTF-8" : "ja_JP.UTF-8");
    // LANG now names the language the system does not use, so this fails if LANG has any say.
    EXPECT_EQ(chosenLanguage(), *system);
    {
        // Both overrides are tried, so at least one of them differs from the system's language on
        // whatever machine runs the test.
        const test::ScopedEnvironment japanese("ZELM_LANG", "ja");
        EXPECT_EQ(chosenLanguage(), Language::Japanese);
    }
    const test::ScopedEnvironment english("ZELM_LANG", "en");
    EXPECT_EQ(chosenLanguage(), Language::English);
}

TEST(ConsoleOutput, OutputToAPipeIsTheUtf8BytesEvenWhenASequenceIsCutInTwo) {
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    // The test writes everything before it reads, on one thread, so the pipe's buffer has to hold
    // the whole text or the write would block forever.
    ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16));
    EXPECT_FALSE(isConsole(writeEnd));
    const std::string text = "名前.txt\xE3\x81\x8C読み込めません\n";
    {
        // No flush follows the second write, so the block destroys the buffer before the handle is
        // closed; the rest of the text has to be out by then.
        HandleStreamBuffer buffer(writeEnd);
        std::ostream out(&buffer);
        // The name takes 10 bytes (two characters of 3 bytes and ".txt"), so 11 bytes end after
        // \xE3, the first of three.
        out.write(text.data(), 11);  // ends inside the sequence of が
        out.flush();
        out.write(text.data() + 11, static_cast<std::streamsize>(text.size() - 11));
    }
    ::CloseHandle(writeEnd);
    // One read is enough: both writes are done and the 35 bytes fit. With the write end closed,
    // reading an empty pipe fails instead of waiting.
    std::string read(256, '\0');
    DWORD count = 0;
    ASSERT_TRUE(::ReadFile(readEnd, read.data(), static_cast<DWORD>(read.size()), &count, nullptr));
    read.resize(count);
    ::CloseHandle(readEnd);
    EXPECT_EQ(read, text);
}

}  // namespace
}  // namespace zelm

namespace zelm {
namespace {

// What the system's file dialog showed, and the answer typed into it.
struct FileDialogRun {
    std::wstring fileName;     // typed into the name field, then OK
    std::vector<std::wstring> filterEntries;
    std::wstring initialName;  // what the name field held when it opened
};
// A timer callback takes no argument of its own, so the run is handed over here. It points at a
// local of the test and is used on that same thread, so it needs no lock.
FileDialogRun* fileDialogRun = nullptr;

// Called for the thread's windows in turn; FALSE ends the enumeration at the first match. Without
// a match, the caller's handle stays null.
BOOL CALLBACK findFileDialog(HWND window, LPARAM found) {
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    // #32770 is the window class of system dialog boxes. One that is not yet visible is passed
    // over and found on a later tick.
    if (std::wstring(name) == L"#32770" && ::IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK answerFileDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), findFileDialog, reinterpret_cast<LPARAM>(&dialog));
    // The timer keeps running until the dialog is up. Once it is found, the timer is killed first,
    // so the answer is given once.
    if (!dialog) return;
    ::KillTimer(nullptr, timer);
    constexpr int kFilterList = 0x0470, kNameField = 0x047C;  // cmb1, cmb13 of the dialog's template
    HWND filters = ::GetDlgItem(dialog, kFilterList);
    const auto count = static_cast<int>(::SendMessageW(filters, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT is given no buffer size, so an entry and its null must fit in 512
        // characters. It returns the length without the null, to which the string is cut.
        std::wstring entry(512, L'\0');
        entry.resize(static_cast<std::size_t>(::SendMessageW(filters, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                                             reinterpret_cast<LPARAM>(entry.data()))));
        fileDialogRun->filterEntries.push_back(entry);
    }
    wchar_t initial[512] = {};
    ::GetDlgItemTextW(dialog, kNameField, initial, 512);
    // Read before the name is typed over it. OK is then posted, not sent, so this callback returns
    // before the dialog handles it and closes.
    fileDialogRun->initialName = initial;
    ::SetDlgItemTextW(dialog, kNameField, fileDialogRun->fileName.c_str());
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

TEST(Win32FileDialogs, TheOpenDialogOffersTheFiltersAndReturnsTheFileTyped) {
    test::TempDir folder;
    const std::filesystem::path file = folder / "名前 一覧.txt";
    test::writeFileBytes(file, "x");
    Win32Platform platform;
    platform.fileChosenElsewhere(folder / "画像.smc");  // the dialog starts in this folder
    const std::filesystem::path current = std::filesystem::current_path();
    FileDialogRun run;
    run.fileName = file.filename().wstring();
    fileDialogRun = &run;
    // Set before the call below, which does not return until the dialog is closed. It is killed
    // again afterwards in case no dialog was found, so no tick can meet the cleared pointer.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 200, answerFileDialog);
    const std::optional<ChosenFile> chosen = platform.openFileDialog(nameListOpenRequest());
    ::KillTimer(nullptr, timer);
    fileDialogRun = nullptr;
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->fullPath, std::filesystem::absolute(file));
    // The callback reads the filter list but does not change the selection, so the first entry is
    // still the chosen one.
    EXPECT_EQ(chosen->filterIndex, 0);
    EXPECT_EQ(run.initialName, L"*.txt");
    const std::wstring filter = windowsFilter(nameListOpenRequest().filter);
    ASSERT_FALSE(run.filterEntries.empty());
    // c_str() ends at the first null, which cuts the filter down to its first label.
    EXPECT_EQ(run.filterEntries.front(), std::wstring(filter.c_str()));  // the first label
    EXPECT_EQ(std::filesystem::current_path(), current);  // the dialog leaves the current folder be

    // The save dialog: a new name in the same folder, the extension added.
    FileDialogRun save;
    save.fileName = L"新しい 名前";
    // A fresh run keeps the open dialog's entries out of the count below.
    fileDialogRun = &save;
    const UINT_PTR saveTimer = ::SetTimer(nullptr, 0, 200, answerFileDialog);
    const std::optional<ChosenFile> saved = platform.saveFileDialog(nameListSaveRequest());
    ::KillTimer(nullptr, saveTimer);
    fileDialogRun = nullptr;
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->fullPath, std::filesystem::absolute(folder / "新しい 名前.txt"));
    // The title stays as typed, while the full path gains .txt.
    EXPECT_EQ(saved->title, "新しい 名前");
    EXPECT_EQ(save.initialName, L"*.txt");
    // A filter such as "a\0*.a\0\0" has one entry and 3 nulls, 1 * 2 + 1.
    const std::wstring saveFilter = windowsFilter(nameListSaveRequest().filter);
    // Each entry is a label and a pattern, each ended by a null, and one null more.
    EXPECT_EQ(save.filterEntries.size() * 2 + 1,
              static_cast<std::size_t>(std::count(saveFilter.begin(), saveFilter.end(), L'\0')));
}

}  // namespace
}  // namespace zelm
