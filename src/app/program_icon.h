#pragma once
// Icon 128 of the program: a 32 by 32 and a 16 by 16 picture, 16 colours each,
// shipped in the program's Qt resources.

#include <QIcon>

namespace zelm {

QIcon programIcon();

}  // namespace zelm
