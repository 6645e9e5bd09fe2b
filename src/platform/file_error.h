#pragma once
// Why the file layer refused a file or failed on it: a Failure like any
// other, whose message is the kind of fault (CannotRead, CannotWrite,
// NotAFile, NoWorkingFolder, PathNamesNoFile or NoFileName, FileTooLarge)
// with the file's name as its first value and, for a read or a write, the
// system's reason after it. The front end renders it in the user's language.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/status.h"

namespace zelm {

// The system's reason, errno (POSIX) or the last error code (Windows), as the
// message that says it (ReasonNoSuchFile, ...); nothing where the program
// knows no words for it. Defined with each system's file code.
std::optional<MessageId> fileReasonOfSystemError(int code);

// A fault `kind` of the file at `path`, named as messages name it
// (nameForMessages); `reason` is said after the name of a read or a write.
Failure fileFailure(MessageId kind, const std::filesystem::path& path, std::optional<MessageId> reason = std::nullopt);
// A read or a write that failed with the system's error `code`.
inline Failure systemFileFailure(MessageId kind, const std::filesystem::path& path, int code) {
    return fileFailure(kind, path, fileReasonOfSystemError(code));
}
// A path that names no file: empty, ending in a folder separator, "." or "..".
Failure noFileNameFailure(const std::filesystem::path& path);
// A file larger than the program takes into memory, `size` bytes.
Failure fileTooLargeFailure(const std::filesystem::path& path, std::int64_t size);

// A failure of the file layer with the file shown as `name` instead (a name
// as a script wrote it, data text; a whole path, UTF-8); its kind and reason
// stay.
Failure withFileName(Failure failure, const MessageValue& name);

}  // namespace zelm
