#pragma once
// Why the file layer refused a file or failed on it, and the message that
// says so. Every such message names the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/status.h"

namespace zelm {

enum class FileErrorKind {
    CannotRead,       // "%sが読み込めません"
    CannotWrite,      // "%sに書き込めませんでした"
    NoFileName,       // the path is empty, ends in a folder separator or names a folder ("." or "..")
    NoWorkingFolder,  // a relative path while the process's working folder no longer exists
    NotAFile,         // a folder, a device, a FIFO or a socket
    TooLarge,         // larger than the program can take into memory; `size` says how large
};

// What the system said when it could not read or write a file.
enum class FileReason { Unknown, NoSuchFile, NoPermission, DiskFull, NameTooLong, ReadOnly };

struct FileError {
    FileErrorKind kind = FileErrorKind::CannotRead;
    std::int64_t size = 0;  // TooLarge: the file's size in bytes
    FileReason reason = FileReason::Unknown;  // CannotRead and CannotWrite
    bool operator==(const FileError&) const = default;
};

// The system's reason in this program's words: errno (POSIX) or the last
// error code (Windows), from the platform's own file code.
FileReason fileReasonOfSystemError(int code);
inline FileError fileFailure(FileErrorKind kind, int systemError) {
    return FileError{kind, 0, fileReasonOfSystemError(systemError)};
}

// The message of `error` about the file shown as `name` (a file name, UTF-8,
// or a name as a script wrote it, data text).
Message fileErrorText(const FileError& error, const MessageValue& name);
// The same for a file name (UTF-8).
Message fileErrorMessage(const FileError& error, std::string_view name);

// A value of the file layer, or why there is none. Tests as true on success.
template <class T>
class [[nodiscard]] FileResult {
public:
    FileResult(T value) : state_(std::move(value)) {}          // NOLINT: implicit on purpose
    FileResult(FileError error) : state_(error) {}             // NOLINT
    FileResult(FileErrorKind kind) : state_(FileError{kind}) {}  // NOLINT

    bool ok() const { return std::holds_alternative<T>(state_); }
    bool has_value() const { return ok(); }
    explicit operator bool() const { return ok(); }
    const FileError& error() const { return std::get<FileError>(state_); }
    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    // A held pointer is reached through: `file->read(...)`.
    decltype(auto) operator->() {
        if constexpr (requires(T& held) { held.operator->(); }) {
            return (value());
        } else {
            return &value();
        }
    }
    decltype(auto) operator->() const {
        if constexpr (requires(const T& held) { held.operator->(); }) {
            return (value());
        } else {
            return &value();
        }
    }
    friend bool operator==(const FileResult& result, const T& value) { return result.ok() && result.value() == value; }
    // Test a result as true or false, never against a null pointer.
    friend bool operator==(const FileResult& result, std::nullptr_t) = delete;

private:
    std::variant<T, FileError> state_;
};

// The outcome of a write: nothing, or why it failed.
using FileStatus = FileResult<std::monostate>;
inline FileStatus fileWritten() { return std::monostate{}; }

}  // namespace zelm
