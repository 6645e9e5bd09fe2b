#include "app/program_icon.h"

#include <QSize>

// The resources live in a static library, where nothing else would keep the
// linker from dropping them; registering them here pulls them in.
static void registerResources() { Q_INIT_RESOURCE(zelm); }

namespace zelm {

QIcon programIcon() {
    static const bool registered = (registerResources(), true);
    (void)registered;
    QIcon icon;
    icon.addFile(QStringLiteral(":/zelm/icon-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/zelm/icon-16.png"), QSize(16, 16));
    return icon;
}

}  // namespace zelm
