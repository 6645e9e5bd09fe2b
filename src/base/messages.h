#pragma once
// The program's own texts, in the user's language: one table of every message
// and label (Japanese and English), and their rendering. Every text of the
// program is UTF-8; data text values (the game's CP932) are converted where
// a message is rendered.
//
// The language comes from the environment each time a text is asked for:
// ZELM_LANG=ja|en when set, else the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty: a value starting with "ja" gives Japanese,
// anything else English. On Windows the user's UI language takes the place
// of those variables. Exchange files, script keywords and file-dialog
// filters are never translated and do not come from here.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/cp932.h"
#include "base/message_id.h"
#include "base/status.h"

namespace zelm {

enum class Language { Japanese, English };

// The language the settings give; a null or empty pointer is an unset variable.
Language languageFromSettings(const char* zelmLang, const char* lcAll, const char* lcMessages, const char* lang);
// The language of this process's environment.
Language chosenLanguage();

// The format of `id` in `language` (UTF-8).
std::string messageFormat(MessageId id, Language language);
inline std::string messageFormat(MessageId id) { return messageFormat(id, chosenLanguage()); }

// A message rendered in `language`: its format with its values filled in.
std::string messageText(const Message& message, Language language);
// The text of `id` in the chosen language with its values filled in.
template <class... Values>
std::string messageText(MessageId id, Values&&... values) {
    return messageText(Message(id, std::forward<Values>(values)...), chosenLanguage());
}

// A failure rendered in `language`: each fault "file:line:column: entry:
// message" (the place and entry where it has them), one a line, then how many
// more there were.
std::string failureText(const Failure& failure, Language language);

// Where byte `offset` of a text stands as the user's editor shows it: line
// and column from 1, columns counted in characters. CR LF, a lone CR and a
// lone LF each end a line. `fromUtf8` marks the CP932 text of a UTF-8 file,
// in which FF FF stands for one character that CP932 lacks.
struct TextPlace {
    int line = 1;
    int column = 1;
};
TextPlace placeInText(std::span<const std::uint8_t> cp932, std::size_t offset, bool fromUtf8 = false);

// The one way a failure of a user's file is located: with an offset, it
// gets the file, line and column, and its offset is spent; as in
// "texts.txt:976:12: ##No.01 2A: Ｈは使用できません...". `text` is the file's
// text as the parser read it. Further faults are located the same way.
Failure locatedFailure(std::string_view fileName, std::span<const std::uint8_t> text, Failure failure,
                       bool fromUtf8 = false);

// A file name as messages show it: UTF-8, as it is.
std::string fileNameText(std::string_view name);

Message cannotWriteMessage(std::string_view name);  // "%sに書き込めませんでした"
Message cannotReadMessage(std::string_view name);   // "%sが読み込めません"
Message notEnoughRoomMessage();                     // "容量が足りません"

}  // namespace zelm
