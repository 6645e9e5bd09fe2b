#pragma once
// Errors are values: a failing core routine returns a Failure whose message is
// already in the program's own text (CP932). The command that started the work
// shows it once through the platform's message box; the core never prints.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zelm {

struct Failure {
    std::string message;  // CP932
    // For a fault in a text the user wrote: the byte offset of the fault in
    // the text that the failing routine was given (callers that hand on a
    // part of a larger text move it to their own offsets), and the entry it
    // belongs to as written ("##No.01 2A", "[F1 A3]"; CP932). The command
    // that reports the failure turns them into the file, line and column.
    std::optional<std::size_t> at = std::nullopt;
    std::string entry = {};
};

// The failure of a routine that was given the part of a text that starts at
// `base`, in the offsets of the whole text; the entry is set when the failure
// has none yet. A failure without an offset is placed at `base`.
inline Failure placedAt(Failure failure, std::size_t base, std::string entry = {}) {
    failure.at = base + failure.at.value_or(0);
    if (failure.entry.empty()) failure.entry = std::move(entry);
    return failure;
}

class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: implicit on purpose
    static Status success() { return {}; }

    bool ok() const { return !failure_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return failure_->message; }
    const Failure& failure() const { return *failure_; }

private:
    std::optional<Failure> failure_;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}          // NOLINT
    Result(Failure failure) : state_(std::move(failure)) {}  // NOLINT

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const std::string& message() const { return std::get<Failure>(state_).message; }
    const Failure& failure() const { return std::get<Failure>(state_); }
    Status status() const { return ok() ? Status{} : Status{failure()}; }

private:
    std::variant<T, Failure> state_;
};

}  // namespace zelm
