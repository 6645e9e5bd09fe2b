// The one command users type: a batch subcommand, or the desktop dialog. The
// dialog is the executable zelm-dialog next to this one, so that batch runs
// and `zelm info` load no toolkit at all.

#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_front_end.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "base/messages.h"
#include "platform/process_memory.h"

#ifdef ZELM_WITH_GUI
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#endif

namespace {

#ifdef ZELM_WITH_GUI
// Replaces this process by the dialog with the same arguments (its first one
// still the name the user typed). The dialog is found next to this executable
// itself, never through PATH.
int startDesktopDialog(char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path dialog = (error ? std::filesystem::path(argv[0]) : self).parent_path() / "zelm-dialog";
    const std::string dialogPath = dialog.string();
    execv(dialogPath.c_str(), argv);
    std::cerr << zelm::utf8FromCp932(zelm::messageText(zelm::MessageId::DesktopDialogMissing, dialogPath.c_str()))
              << '\n';
    return 2;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    zelm::preferLargeMemoryPages();
    const std::vector<std::string> arguments = zelm::utf8Arguments(argc, argv);
    std::vector<const char*> utf8Argv;
    for (const std::string& argument : arguments) utf8Argv.push_back(argument.c_str());
    const int utf8Argc = static_cast<int>(utf8Argv.size());
    const zelm::Utf8Console console;
    if (zelm::isBatchInvocation(utf8Argc, utf8Argv.data())) {
        return zelm::runBatch(utf8Argc, utf8Argv.data(), std::cout, std::cerr);
    }
#ifdef ZELM_WITH_GUI
    if (!zelm::displayAvailable()) {
        std::cerr << zelm::utf8FromCp932(zelm::messageText(zelm::MessageId::NoDisplay)) << '\n';
        return 1;
    }
    return startDesktopDialog(argv);
#else
    std::cerr << zelm::utf8FromCp932(zelm::messageText(zelm::MessageId::NoDesktopDialogBuilt)) << '\n';
    return 2;
#endif
}
