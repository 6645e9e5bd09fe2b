// The one executable: a batch subcommand, or the desktop dialog.

#include <iostream>

#include "batch/batch_front_end.h"

#ifdef ZELM_WITH_GUI
#include "app/editor_app.h"
#endif

int main(int argc, char** argv) {
    if (zelm::isBatchInvocation(argc, argv)) return zelm::runBatch(argc, argv, std::cout, std::cerr);
#ifdef ZELM_WITH_GUI
    return zelm::runEditorApp(argc, argv);
#else
    std::cerr << "zelm: this build has no desktop dialog; use a batch subcommand (zelm --help)\n";
    return 2;
#endif
}
