#pragma once
// The messages of the text codec and the two text exchange files that tell
// why a text was refused. Bytes taken from the data are data text values.

#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace zelm {

// An escape that is not exactly "!HH!" or "?HH HH?" (or, in a message,
// "[FH HH:(...)]"); `written` is what stands there in the data.
Message malformedNameEscapeMessage(int item, std::string_view written);
Message malformedMessageEscapeMessage(int item, std::string_view written);
// A "/" that is not the end mark "//" of a message.
Message loneSlashMessage(int item);
// A message entry that the data ends inside, before its "//".
Message missingEndMarkMessage(int item);

// The name list file: a line that does not start "[FH HH] ", and a file that
// holds other than `expected` names.
Message namePrefixMessage(int line);
Message nameCountMessage(int found, int expected);
// The message text file: an entry whose header line is not "##No.HH HH",
// and a file that holds other than `expected` entries.
Message messageHeaderMessage(int line);
Message messageCountMessage(int found, int expected);

// A file of other than `expected` items, told by the numbers its prefixes
// or headers give (`numbers`, in file order; they are never read for the
// import itself): the first item where the order 0, 1, 2, ... breaks, missing,
// standing twice or out of order, and the message that names it. `at` is the
// index of the item where the fault shows (numbers.size() when it shows at
// the end of the file).
enum class NumberedFile { NameList, MessageFile };
struct CountFault {
    Message message;
    std::size_t at = 0;
};
CountFault countFault(NumberedFile file, const std::vector<int>& numbers, int expected);

}  // namespace zelm
