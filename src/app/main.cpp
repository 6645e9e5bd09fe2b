// The one executable: a batch subcommand, or the desktop dialog.

#include <iostream>

#include "batch/batch_front_end.h"
#include "app/display_check.h"
#include "base/messages.h"

#ifdef ZELM_WITH_GUI
#include "app/editor_app.h"
#endif

int main(int argc, char** argv) {
    if (zelm::isBatchInvocation(argc, argv)) return zelm::runBatch(argc, argv, std::cout, std::cerr);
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
