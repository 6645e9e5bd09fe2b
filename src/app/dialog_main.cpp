// zelm-dialog: the desktop dialog, started by zelm (zelm [IMAGE]).

#include <QCoreApplication>

#include <iostream>

#include "platform/display_check.h"
#include "app/editor_app.h"
#include "base/messages.h"
#include "platform/process_memory.h"
#include "platform/start_trace.h"

int main(int argc, char** argv) {
    zelm::traceStartStep("dialog");
    // The viewer's image is read beside the toolkit's start (editor_app.cpp).
    zelm::preferLargeMemoryPages();
    zelm::shareOneHeapAmongThreads();
    // Without a display the toolkit would abort the process.
    if (!zelm::displayAvailable()) {
        std::cerr << zelm::messageText(zelm::MessageId::NoDisplay) << '\n';
        return 1;
    }
    // The program's name in captions is the command users type.
    QCoreApplication::setApplicationName(QStringLiteral("zelm"));
    return zelm::runEditorApp(argc, argv);
}
