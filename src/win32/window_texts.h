#pragma once
// The texts of the Windows front end's own windows that the core's table of
// texts does not hold, in the user's language (as chosenLanguage gives it).

#include <string>

namespace zelm {

enum class WindowText { AboutMenuItem, AboutCaption, Ok };

std::wstring windowText(WindowText text);

}  // namespace zelm
