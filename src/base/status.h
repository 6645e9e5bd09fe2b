#pragma once
// Errors are values: a failing core routine returns a Failure whose message is
// already in the program's own text (CP932). The command that started the work
// shows it once through the platform's message box; the core never prints.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zelm {

struct Failure {
    std::string message;  // CP932
};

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
