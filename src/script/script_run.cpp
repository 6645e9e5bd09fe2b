/*
 * Turns the tokens of a script entry into files and numbers for the command handlers, and keeps
 * the list of faults. A handler gets a name token from readFileName and passes it to one of the
 * file readers, which go through pathOf and matchingCase to find the file. The readers note
 * nothing themselves: they return a Failure, which the handler passes to ScriptRun::note. There
 * the two in-doubt flags decide whether the fault is kept or dropped.
 */
#include "script/script_run.h"

#include <algorithm>

#include "script/script_messages.h"
#include "base/cp932.h"
#include "platform/file_path.h"

namespace zelm {

namespace {

// Tells from the message id alone what a fault rests on, for callers of note that did not say.
Rests restsOf(const Failure& fault) {
    switch (fault.message.id) {
        case MessageId::NameCharNotUsable:
        case MessageId::MessageCharNotUsable: {
            // A half-width character, or one with no Shift-JIS form (FF FF
            // from a Unicode file), is one that no list can add.
            const DataText* character = fault.message.values.empty() ? nullptr : fault.message.values[0].data();
            // A one-byte character gives OnNothing and is reported even while added characters are
            // in doubt. FF FF is two bytes long, so the length test alone would let it through.
            if (character && (character->cp932.size() < 2 || character->cp932 == "\xFF\xFF")) return Rests::OnNothing;
            return Rests::OnAddedCharacters;
        }
        case MessageId::CannotBePacked:
        case MessageId::MessageCannotBePacked: return Rests::OnImage;
        default: return Rests::OnNothing;
    }
}

}  // namespace

// A handler that raises an in-doubt flag must note its own fault first, as applyIpsPatch does;
// with the flag already up, a fault resting on it would be dropped here and the cause never
// reported.
void ScriptRun::note(Failure fault, Rests rests) {
    // OnNothing also stands for "not told", so passing it does not force a fault to be kept.
    if (rests == Rests::OnNothing) rests = restsOf(fault);
    if (rests == Rests::OnAddedCharacters && addedCharactersInDoubt) return;
    if (rests == Rests::OnImage && imageInDoubt) return;
    faults.push_back(std::move(fault));
}

Result<Token> readFileName(const ScriptRun& run, std::size_t marker, const Message& whatFile) {
    const Token name = readToken(run.script, marker + 2);
    // With no token to point at, the fault is placed at the marker; a name that is too long is
    // placed at its own first byte.
    if (name.empty()) return Failure{fileNameMissingMessage(lineAt(run.script, marker), whatFile), marker};
    if (name.size() > kMaxTokenBytes) {
        return Failure{fileNameTooLongMessage(lineAt(run.script, name.begin)), name.begin};
    }
    return name;
}

// Token positions count bytes of the CP932 script, so for a UTF-8 script both ends are mapped back
// to the file. Lengths differ between the two: "表.bin" is 6 bytes in CP932 and 7 in UTF-8. The
// result is a plain string in the UTF-8 case and DataText otherwise.
MessageValue nameAsWritten(const ScriptRun& run, Token name) {
    if (run.converted && run.converted->fromUtf8) {
        const std::size_t from = run.converted->sourceOffset(name.begin);
        const std::size_t to = run.converted->sourceOffset(name.end);
        return std::string(reinterpret_cast<const char*>(run.utf8File.data()) + from, to - from);
    }
    return DataText{tokenText(run.script, name)};
}

namespace {

// A script written on Windows separates folders with "\\". Only a "\\" that
// starts a character is one: the second byte of 表 or ソ is 0x5C too.
std::string withSlashSeparators(std::string_view cp932) {
    std::string out(cp932);
    for (std::size_t at = 0; at < out.size(); ++at) {
        // 表 is 95 5C: the lead byte 95 makes the loop step over 5C, which stays as it is. A lead
        // byte that ends the name has nothing to step over.
        if (isCp932LeadByte(static_cast<unsigned char>(out[at])) && at + 1 < out.size()) {
            ++at;
        } else if (out[at] == '\\') {
            out[at] = '/';
        }
    }
    return out;
}

// Folds A to Z only; all other bytes must match exactly. The sizes are compared first, so
// std::equal cannot run past the end of b.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

// Where no file has exactly the name written, a single file of that name in
// another case in the same folder is taken (the script may come from a file
// system that ignores case); none leaves the name as written, and several
// make it ambiguous: which one was meant cannot be told.
Result<std::filesystem::path> matchingCase(const ScriptRun& run, const std::filesystem::path& path,
                                           const MessageValue& written) {
    // This open is only a probe: its result is dropped, and the caller opens or reads the returned
    // path again.
    if (run.files.openForReading(path)) return path;
    const std::string wanted = utf8FromPath(path.filename());
    std::vector<std::filesystem::path> matches;
    for (const auto& candidate : run.files.filesIn(path.parent_path())) {
        // Only the last part of the path is compared without case; the folders must be found as
        // written.
        if (sameIgnoringCase(utf8FromPath(candidate.filename()), wanted)) matches.push_back(candidate);
    }
    if (matches.size() > 1) {
        std::vector<std::string> found;
        for (const auto& match : matches) found.push_back(utf8FromPath(match.filename()));
        // Sorting makes the message independent of the order in which the folder is listed.
        std::sort(found.begin(), found.end());
        std::string names;
        for (const auto& one : found) names += (names.empty() ? "" : ", ") + one;
        return Failure{Message(MessageId::FileNameAmbiguous, written, names)};
    }
    return matches.size() == 1 ? matches.front() : path;
}

// The file system's form of a name written in the script.
Result<std::filesystem::path> pathOf(const ScriptRun& run, Token name) {
    std::string native;
    if (run.converted && run.converted->fromUtf8) {
        const std::size_t from = run.converted->sourceOffset(name.begin);
        const std::size_t to = run.converted->sourceOffset(name.end);
        native.assign(reinterpret_cast<const char*>(run.utf8File.data()) + from, to - from);
        // In UTF-8 the byte 5C is never part of a longer character, so a plain replace is enough
        // here.
        std::replace(native.begin(), native.end(), '\\', '/');
    } else if (!tryUtf8FromCp932(withSlashSeparators(tokenText(run.script, name)), native)) {
        return Failure{scriptCannotReadMessage(nameAsWritten(run, name))};
    }
    std::filesystem::path path = pathFromUtf8(native);
    if (path.is_relative()) path = run.folder / path;
    return matchingCase(run, path, nameAsWritten(run, name));
}

}  // namespace


// Failures from pathOf carry no position, so they are placed at the name here. On success the
// caller owns the open file.
Result<std::unique_ptr<BinaryFile>> openNamedFile(const ScriptRun& run, Token name) {
    const MessageValue written = nameAsWritten(run, name);
    const auto path = pathOf(run, name);
    if (!path) return placedAt(path.failure(), name.begin);
    OpenedFile file = run.files.openForReading(*path);
    if (!file) return placedAt(withFileName(file.failure(), written), name.begin);
    return std::move(*file);
}

Result<std::vector<std::uint8_t>> readWholeNamedFile(const ScriptRun& run, Token name) {
    const MessageValue written = nameAsWritten(run, name);
    const auto path = pathOf(run, name);
    if (!path) return placedAt(path.failure(), name.begin);
    auto bytes = readWholeFile(run.files, *path);
    if (!bytes) return placedAt(withFileName(bytes.failure(), written), name.begin);
    return std::move(*bytes);
}

Result<std::vector<std::uint8_t>> readNamedFileOfSize(const ScriptRun& run, Token name, std::size_t size) {
    auto bytes = readWholeNamedFile(run, name);
    if (!bytes) return bytes.failure();
    if (bytes->size() != size) {
        return Failure{Message(MessageId::FileSizeWrong, nameAsWritten(run, name), bytes->size(), size), name.begin};
    }
    return bytes;
}

namespace {

// Bytes from 80 up count as neither letter nor digit, so a Japanese character right after a number
// ends it without a fault.
bool isAsciiLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiLetterOrDigit(std::uint8_t c) { return isAsciiLetter(c) || (c >= '0' && c <= '9'); }

}  // namespace

Result<ListedNumber> readEntryNumber(const ScriptRun& run, std::size_t position) {
    const HexRead read = readHexNumber(run.script, position);
    if (!read.number) {
        const int line = lineAt(run.script, position);
        return Failure{
            read.error == HexError::EndOfData ? numbersMissingMessage(line) : numberWithoutDigitsMessage(line),
            position};
    }
    const HexNumber& number = *read.number;
    // Digits that run into a letter ("0G", "0x3") are no number: read up to
    // the letter, they would address another item without a word.
    if (number.end < run.script.size() && isAsciiLetter(run.script[number.end])) {
        // For "0x3" the number ends at the x; the loop moves on past the 3, so that the message
        // quotes all of "0x3".
        std::size_t end = number.end;
        while (end < run.script.size() && isAsciiLetterOrDigit(run.script[end])) ++end;
        return Failure{numberMalformedMessage(
            lineAt(run.script, position),
            std::string_view(reinterpret_cast<const char*>(run.script.data()) + number.firstDigit, end - number.firstDigit)),
            number.firstDigit};
    }
    ListedNumber listed{number.firstDigit, number.end, number.value, {}};
    listed.written.assign(reinterpret_cast<const char*>(run.script.data()) + number.firstDigit,
                          number.end - number.firstDigit);
    return listed;
}

// In "#1.0A 2.0B" the first dot is at 2 and its number starts at 3; the next search starts at 4
// and finds the dot at 7. What stands before a dot, here 1 and 2, is not checked. A missing "#" or
// dot is placed at the entry, a bad number where it stands, and either way the numbers already
// read are dropped.
Result<std::vector<ListedNumber>> readNumberList(const ScriptRun& run, std::size_t from, int count, std::size_t entry) {
    const auto hash = findInSection(run.script, from, '#');
    if (!hash) return Failure{numbersMissingMessage(lineAt(run.script, entry)), entry};
    std::vector<ListedNumber> numbers;
    std::size_t after = *hash;
    for (int i = 0; i < count; ++i) {
        const auto dot = findInSection(run.script, after + 1, '.');
        if (!dot) return Failure{numbersMissingMessage(lineAt(run.script, entry)), entry};
        auto number = readEntryNumber(run, *dot + 1);
        if (!number) return number.failure();
        after = number->firstDigit;
        numbers.push_back(std::move(*number));
    }
    return numbers;
}

}  // namespace zelm
