#pragma once
// Errors are values: a failing core routine returns a Failure that names its
// message and carries the message's values. The front end that started the
// work renders it once, in the user's language (messages.h); the core never
// prints and never translates.

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/message_id.h"

namespace zelm {

struct Message;

// Bytes of the game's text (CP932) shown in a message: rendered as the
// characters they are, every byte that is no whole character as <HH>.
struct DataText {
    std::string cp932;
};

// One value of a message: a number, a text of the program (UTF-8: a file
// name, a name as a script wrote it), data text, or another message rendered
// in the same language.
class MessageValue {
public:
    template <std::integral T>
    MessageValue(T number) : value_(static_cast<long long>(number)) {}  // NOLINT: implicit on purpose
    MessageValue(std::string text) : value_(std::move(text)) {}         // NOLINT
    MessageValue(std::string_view text) : value_(std::string(text)) {}  // NOLINT
    MessageValue(const char* text) : value_(std::string(text)) {}       // NOLINT
    MessageValue(DataText text) : value_(std::move(text)) {}            // NOLINT
    MessageValue(Message message);                                      // NOLINT
    MessageValue(MessageId id);                                         // NOLINT: a message without values

    const long long* number() const { return std::get_if<long long>(&value_); }
    const std::string* text() const { return std::get_if<std::string>(&value_); }
    const DataText* data() const { return std::get_if<DataText>(&value_); }
    const Message* message() const;

private:
    // A message of a message is held by a pointer: Message is not complete
    // here, which a std::vector of it may not be (clang's library checks).
    std::variant<long long, std::string, DataText, std::shared_ptr<const Message>> value_;
};

struct Message {
    MessageId id = MessageId::CodecUnknown;
    std::vector<MessageValue> values;

    Message() = default;
    template <class... Values>
    Message(MessageId messageId, Values&&... messageValues)  // NOLINT: implicit on purpose
        : id(messageId), values{MessageValue(std::forward<Values>(messageValues))...} {}
};

inline MessageValue::MessageValue(Message message) : value_(std::make_shared<const Message>(std::move(message))) {}
inline MessageValue::MessageValue(MessageId id) : MessageValue(Message(id)) {}
inline const Message* MessageValue::message() const {
    const auto* held = std::get_if<std::shared_ptr<const Message>>(&value_);
    return held ? held->get() : nullptr;
}

// Where a fault in a user's file stands: the file (UTF-8) and the line and
// column from 1, as the user's editor shows them.
struct FaultPlace {
    std::string file;
    int line = 1;
    int column = 1;
};

struct Failure {
    Message message;
    // For a fault in a text the user wrote: the byte offset of the fault in
    // the text that the failing routine was given (callers that hand on a
    // part of a larger text move it to their own offsets), and the entry it
    // belongs to as the parser read it ("##No.01 2A", "[F1 A3]"; data text,
    // CP932). The command that reports the failure turns the offset into the
    // file, line and column.
    std::optional<std::size_t> at = std::nullopt;
    std::string entry = {};
    // The entry is UTF-8 as the user's file holds it (a line with a character
    // that CP932 lacks), not CP932.
    bool entryInUtf8 = false;
    std::optional<FaultPlace> place = std::nullopt;
    // The faults of the same file after this one, in file order, and how many
    // more there were than those listed.
    std::vector<Failure> further = {};
    std::size_t unlisted = 0;
};

// The failure of a routine that was given the part of a text that starts at
// `base`, in the offsets of the whole text; the entry is set when the failure
// has none yet. A failure without an offset is placed at `base`.
inline Failure placedAt(Failure failure, std::size_t base, std::string entry = {}) {
    failure.at = base + failure.at.value_or(0);
    if (failure.entry.empty()) failure.entry = std::move(entry);
    return failure;
}

// The faults of one file, gathered in file order so that one run reports
// them all: the first 20 listed, the rest counted.
class FaultList {
public:
    static constexpr std::size_t kListed = 20;

    void add(Failure fault) {
        if (!first_) {
            first_ = std::move(fault);
        } else if (first_->further.size() + 1 < kListed) {
            first_->further.push_back(std::move(fault));
        } else {
            ++first_->unlisted;
        }
    }
    bool empty() const { return !first_.has_value(); }
    // The first fault, carrying the others; only when there is one.
    Failure failure() && { return std::move(*first_); }

private:
    std::optional<Failure> first_;
};

// The text of a failure in the language of the environment (UTF-8), every
// fault on a line of its own: for front ends and tests (messages.cpp).
std::string failureText(const Failure& failure);

class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: implicit on purpose
    static Status success() { return {}; }

    bool ok() const { return !failure_.has_value(); }
    explicit operator bool() const { return ok(); }
    // The failure rendered in the user's language (UTF-8).
    std::string message() const { return failureText(*failure_); }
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
    std::string message() const { return failureText(failure()); }
    const Failure& failure() const { return std::get<Failure>(state_); }
    Status status() const { return ok() ? Status{} : Status{failure()}; }
    // A result holds `value`: true only on success.
    friend bool operator==(const Result& result, const T& value)
        requires std::equality_comparable<T>
    {
        return result.ok() && result.value() == value;
    }

private:
    std::variant<T, Failure> state_;
};

}  // namespace zelm
