#include "script/change_script.h"

#include <string>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "base/near_miss.h"
#include "catalogue/state_changes.h"
#include "script/script_commands.h"
#include "script/script_messages.h"
#include "base/cp932.h"
#include "text/full_width.h"

namespace zelm {

namespace {

struct Keyword {
    std::string bytes;  // CP932
    CommandHandler handler;
};

// Keywords are compared whole: a token that merely begins with one is not it.
const std::vector<Keyword>& keywordTable() {
    static const std::vector<Keyword> table = [] {
        const std::pair<const char*, CommandHandler> spelled[] = {
            {"文字追加", addCharacters},
            {"単語リスト", importWordList},
            {"テキスト", importTexts},
            {"Ｓクラスキャラグラ", importSClassGraphics},
            {"Sクラスキャラグラ", importSClassGraphics},
            {"アイテムグラ", importItemGraphics},
            {"IPSパッチ", applyIpsPatch},
            {"ipsパッチ", applyIpsPatch},
            {"ＩＰＳパッチ", applyIpsPatch},
            {"ｉｐｓパッチ", applyIpsPatch},
        };
        std::vector<Keyword> keywords;
        for (const auto& [utf8, handler] : spelled) keywords.push_back({cp932FromUtf8(utf8), handler});
        return keywords;
    }();
    return table;
}

std::vector<std::string> charactersOf(std::string_view cp932) {
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < cp932.size();) {
        const std::size_t length = isCp932LeadByte(static_cast<unsigned char>(cp932[at])) && at + 1 < cp932.size() ? 2 : 1;
        characters.emplace_back(cp932.substr(at, length));
        at += length;
    }
    return characters;
}

const char* const kEndKeyword = "終了";

}  // namespace

std::optional<std::string> keywordMeant(std::string_view token) {
    if (token.empty() || isKeywordToken(token)) return std::nullopt;
    const auto bytes = [](std::string_view text) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    const auto folded = charactersOf(foldedWidthAndCase(bytes(token)));
    static const std::vector<std::pair<std::vector<std::string>, std::string>> keywords = [&] {
        std::vector<std::pair<std::vector<std::string>, std::string>> list;
        for (const Keyword& keyword : keywordTable()) {
            list.emplace_back(charactersOf(foldedWidthAndCase(bytes(keyword.bytes))), utf8FromCp932(keyword.bytes));
        }
        list.emplace_back(charactersOf(foldedWidthAndCase(bytes(cp932FromUtf8(kEndKeyword)))), kEndKeyword);
        return list;
    }();
    for (const auto& [spelled, utf8] : keywords) {
        if (withinOneEdit(folded, spelled)) return utf8;
    }
    return std::nullopt;
}

bool isKeywordToken(std::string_view token) { return handlerFor(token) != nullptr || isEndKeyword(token); }

CommandHandler handlerFor(std::string_view keyword) {
    for (const Keyword& entry : keywordTable()) {
        if (keyword == entry.bytes) return entry.handler;
    }
    return nullptr;
}

bool isEndKeyword(std::string_view keyword) {
    static const std::string end = cp932FromUtf8(kEndKeyword);
    return keyword == end;
}

namespace {

// The commands of a script in turn, each on the state as the earlier ones
// left it. A fault is noted and the run goes on, so that one run names every
// fault of the script, in script order; any fault refuses the whole script.
Status runCommands(EditorState& state, FileAccess& files, ScriptBytes file, const std::filesystem::path& folder,
                   std::string_view fileName) {
    // Keywords, markers and entries are read in CP932; a UTF-8 script is
    // converted first, with the characters the tables hold.
    ExchangeText converted = exchangeTextOf(state.charTables, file);
    ScriptBytes script = converted.cp932;
    ScriptRun run{state, files, script, folder, converted.utf8, &converted};
    const auto located = [&](Failure failure) {
        if (failure.place) return failure;  // a fault of a file the script names, placed in that file
        if (failure.entry.empty()) failure.entry = lineTextAt(script, *failure.at);
        if (converted.fromUtf8 && failure.entry.find("\xFF\xFF") != std::string::npos) {
            // A line that holds a character with no Shift-JIS form (a file
            // name may) is shown as the file holds it.
            const LineSpan line = lineSpanAt(script, *failure.at);
            const std::size_t from = converted.sourceOffset(line.begin);
            failure.entry.assign(reinterpret_cast<const char*>(converted.utf8.data()) + from,
                                 converted.sourceOffset(line.end) - from);
            failure.entryInUtf8 = true;
        }
        failure = explainedFailure(converted, std::move(failure));
        if (!fileName.empty()) return locatedFailure(fileName, script, std::move(failure), converted.fromUtf8);
        return failure;
    };
    // A script whose bytes are not what its encoding says is not read further.
    if (auto fault = encodingFault(converted)) return located(*fault);
    FaultList faults;
    // The faults noted so far, located; a fault that names no place of its
    // own is the command's, at `command`.
    const auto takeFaults = [&](std::size_t command) {
        for (Failure& fault : run.faults) {
            faults.add(located(fault.at || fault.place ? std::move(fault) : placedAt(std::move(fault), command)));
        }
        run.faults.clear();
    };
    // A command that was misspelt is not carried out: what it would have
    // changed is unknown to the commands after it.
    const auto leftOut = [&](std::string_view keyword) {
        const CommandHandler handler = handlerFor(cp932FromUtf8(keyword));
        if (handler == addCharacters) run.addedCharactersInDoubt = true;
        if (handler == applyIpsPatch || handler == importSClassGraphics || handler == importItemGraphics) {
            run.imageInDoubt = true;
        }
    };
    std::size_t p = 0;
    // A script in which not one keyword was found (a typo, ";;text") would
    // otherwise end silently having done nothing.
    bool commandFound = false;
    while (p + 1 < script.size()) {
        if (wideCommandMarkAt(script, p)) {
            run.note(Failure{Message(MessageId::KeywordWideMark, lineAt(script, p)), p});
            takeFaults(p);
            const std::string keyword = tokenText(script, readToken(script, p + 4));
            // After a misspelt end, the rest may be notes rather than commands.
            if (isEndKeyword(keyword) || keywordMeant(keyword) == std::string(kEndKeyword)) break;
            leftOut(isKeywordToken(keyword) ? utf8FromCp932(keyword) : *keywordMeant(keyword));
            p += 4;
            continue;
        }
        if (!sectionEndAt(script, p)) {
            ++p;
            continue;
        }
        p += 2;
        const Token token = readToken(script, p);
        if (token.begin >= script.size()) break;  // nothing but white space up to the end
        if (token.size() > kMaxTokenBytes) {
            run.note(Failure{keywordTooLongMessage(lineAt(script, token.begin)), token.begin});
            takeFaults(token.begin);
            p = token.end;
            continue;
        }
        const std::string keyword = tokenText(script, token);
        if (isEndKeyword(keyword)) {
            commandFound = true;
            break;
        }
        CommandHandler handler = token.empty() ? nullptr : handlerFor(keyword);
        if (!handler) {
            // A misspelt keyword is a typo, not a comment: passed over, its
            // command would be left out without a word.
            if (auto meant = keywordMeant(keyword)) {
                run.note(Failure{Message(MessageId::KeywordNearMiss, lineAt(script, token.begin), DataText{keyword},
                                         *meant),
                                 token.begin});
                takeFaults(token.begin);
                if (*meant == kEndKeyword) break;
                leftOut(*meant);
            }
            ++p;  // an unknown word after ";;" is ignored like any comment
            continue;
        }
        commandFound = true;
        const SectionEnd end = handler(run, p);
        takeFaults(p - 2);
        p = end;
        if (handler == addCharacters && converted.fromUtf8) {
            // Added characters may hold the code of a character that several
            // codes share: the rest of the script is read with them. Every
            // such character has two bytes whichever code it takes, so the
            // positions stay.
            ExchangeText again = exchangeTextOf(state.charTables, file);
            if (again.cp932.size() == converted.cp932.size()) {
                converted = std::move(again);
                script = run.script = converted.cp932;
                run.utf8File = converted.utf8;
            }
        }
    }
    if (!faults.empty()) return std::move(faults).failure();
    if (!commandFound) return Failure{scriptHasNoCommandMessage()};
    return Status::success();
}

}  // namespace

Result<ChangedParts> runScript(EditorState& state, FileAccess& files, ScriptBytes file,
                               const std::filesystem::path& folder, std::string_view fileName) {
    // The whole script or nothing: it runs on a draft, and only a script that
    // ran to its end gives the state what it changed.
    EditorState draft = draftOf(state);
    const Status ran = runCommands(draft, files, file, folder, fileName);
    if (!ran) {
        dropDraft(state, draft);
        return ran.failure();
    }
    StateChanges changes = changesBetween(state, draft);
    const ChangedParts changed = changedParts(state, changes);
    commitChanges(state, std::move(changes));
    return changed;
}

}  // namespace zelm
