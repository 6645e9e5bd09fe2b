// The one command users type: a batch subcommand, or the desktop dialog. The
// dialog is the executable zelm-dialog next to this one, so that batch runs
// and `zelm info` load no toolkit at all.

#include <iostream>

#include "batch/batch_front_end.h"
#include "app/display_check.h"
#include "base/messages.h"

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
    if (zelm::isBatchInvocation(argc, argv)) return zelm::runBatch(argc, argv, std::cout, std::cerr);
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
