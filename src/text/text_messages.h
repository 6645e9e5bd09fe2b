#pragma once
// The messages of the text codec and the two text exchange files that tell
// why a text was refused (CP932). Bytes taken from the data are shown with
// cp932ForMessage.

#include <string>
#include <string_view>

namespace zelm {

// An escape that is not exactly "!HH!" or "?HH HH?" (or, in a message,
// "[FH HH:(...)]"); `written` is what stands there in the data.
std::string malformedNameEscapeMessage(int item, std::string_view written);
std::string malformedMessageEscapeMessage(int item, std::string_view written);
// A "/" that is not the end mark "//" of a message.
std::string loneSlashMessage(int item);
// A message entry that the data ends inside, before its "//".
std::string missingEndMarkMessage(int item);

// The name list file: a line that does not start "[FH HH] ", and a file that
// holds other than `expected` names.
std::string namePrefixMessage(int line);
std::string nameCountMessage(int found, int expected);
// The message text file: an entry whose header line is not "##No.HH HH",
// and a file that holds other than `expected` entries.
std::string messageHeaderMessage(int line);
std::string messageCountMessage(int found, int expected);

}  // namespace zelm
