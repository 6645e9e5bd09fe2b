#pragma once
// `zelm` and `zelm IMAGE` (the main window) and `zelm view IMAGE` (the data
// viewer alone) on Windows.

#include <string>
#include <vector>

namespace zelm {

// Runs the desktop for the program's arguments (UTF-8, the first the
// program's name). Returns the exit status: 0 when the image choice is
// cancelled or the window closed, 1 for a refused image, 2 for arguments it
// does not take (each said in a message box).
int runWin32Desktop(const std::vector<std::string>& arguments);

}  // namespace zelm
