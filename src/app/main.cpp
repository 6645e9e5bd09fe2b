// The one executable: a batch subcommand, or the desktop dialog.

#include <iostream>
#include <string>
#include <vector>

#include "app/batch_front_end.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "platform/messages.h"

#ifdef ZELM_WITH_GUI
#include "app/editor_app.h"
#endif

int main(int argc, char** argv) {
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
    return zelm::runEditorApp(argc, argv);
#else
    std::cerr << zelm::utf8FromCp932(zelm::messageText(zelm::MessageId::NoDesktopDialogBuilt)) << '\n';
    return 2;
#endif
}
