// The one command users type: a batch subcommand, or the desktop dialog. The
// dialog is the executable zelm-dialog next to this one, so that batch runs
// and `zelm info` load no toolkit at all. On Windows the desktop is part of
// zelm.exe itself, in the system's own windows (src/win32).

#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_front_end.h"
#include "zelm/command_line.h"
#include "platform/display_check.h"
#include "base/messages.h"
#include "platform/process_memory.h"
#include "platform/start_trace.h"

#ifdef ZELM_WITH_WIN32_DESKTOP
#include "win32/console_output.h"
#include "win32/desktop.h"
#endif

#ifdef ZELM_WITH_GUI
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/file_path.h"
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif
#endif

namespace {

#ifdef ZELM_WITH_GUI
void reportDialogMissing(const std::filesystem::path& dialog) {
    std::cerr << zelm::messageText(zelm::MessageId::DesktopDialogMissing, zelm::utf8FromPath(dialog)) << '\n';
}

#ifdef _WIN32
// One argument as the child's command line parser reads it back: quoted when
// it holds a blank or a quote, backslashes doubled before a quote.
std::wstring quotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    quoted += L'"';
    return quoted;
}

// Windows has no exec: the dialog runs as a child with the same arguments,
// and its exit status is this process's. It is found next to this executable
// itself, never through PATH.
int startDesktopDialog(const std::vector<std::string>& arguments) {
    std::wstring self(32768, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    const std::filesystem::path dialog = std::filesystem::path(self).parent_path() / L"zelm-dialog.exe";
    std::wstring commandLine = quotedArgument(dialog.wstring());
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        commandLine += L' ';
        commandLine += quotedArgument(zelm::pathFromUtf8(arguments[i]).wstring());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(dialog.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        reportDialogMissing(dialog);
        return 2;
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
#else
// Replaces this process by the dialog with the same arguments (its first one
// still the name the user typed). The dialog is found next to this executable
// itself, never through PATH.
int startDesktopDialog(char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path dialog = (error ? std::filesystem::path(argv[0]) : self).parent_path() / "zelm-dialog";
    zelm::traceStartStep("exec");
    execv(dialog.c_str(), argv);
    reportDialogMissing(dialog);
    return 2;
}
#endif
#endif

}  // namespace

int main(int argc, char** argv) {
    zelm::traceStartStep("zelm");
    zelm::preferLargeMemoryPages();
    const std::vector<std::string> arguments = zelm::utf8Arguments(argc, argv);
    std::vector<const char*> utf8Argv;
    for (const std::string& argument : arguments) utf8Argv.push_back(argument.c_str());
    const int utf8Argc = static_cast<int>(utf8Argv.size());
#ifdef ZELM_WITH_WIN32_DESKTOP
    if (zelm::isBatchInvocation(utf8Argc, utf8Argv.data())) {
        // zelm.exe is a window program: its batch runs write to the console of
        // whoever started it, where its output was not sent elsewhere.
        zelm::ConsoleOutput console(true);
        const zelm::BatchEnd end = zelm::exitChecksForLeaks() ? zelm::BatchEnd::FreeState : zelm::BatchEnd::ProcessEnds;
        return zelm::runBatch(utf8Argc, utf8Argv.data(), console.out(), console.errors(), end);
    }
    return zelm::runWin32Desktop(arguments);
#endif
    const zelm::Utf8Console console;
    if (zelm::isBatchInvocation(utf8Argc, utf8Argv.data())) {
        const zelm::BatchEnd end = zelm::exitChecksForLeaks() ? zelm::BatchEnd::FreeState : zelm::BatchEnd::ProcessEnds;
        return zelm::runBatch(utf8Argc, utf8Argv.data(), std::cout, std::cerr, end);
    }
#ifdef ZELM_WITH_GUI
    if (!zelm::displayAvailable()) {
        std::cerr << zelm::messageText(zelm::MessageId::NoDisplay) << '\n';
        return 1;
    }
#ifdef _WIN32
    return startDesktopDialog(arguments);
#else
    return startDesktopDialog(argv);
#endif
#else
    std::cerr << zelm::messageText(zelm::MessageId::NoDesktopDialogBuilt) << '\n';
    return 2;
#endif
}
