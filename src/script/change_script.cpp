#include "script/change_script.h"

#include <string>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "catalogue/state_changes.h"
#include "script/script_commands.h"
#include "script/script_messages.h"
#include "base/cp932.h"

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
            {"ipsパッチ", applyIpsPatch},
            {"IPSパッチ", applyIpsPatch},
            {"ＩＰＳパッチ", applyIpsPatch},
            {"ｉｐｓパッチ", applyIpsPatch},
        };
        std::vector<Keyword> keywords;
        for (const auto& [utf8, handler] : spelled) keywords.push_back({cp932FromUtf8(utf8), handler});
        return keywords;
    }();
    return table;
}

}  // namespace

CommandHandler handlerFor(std::string_view keyword) {
    for (const Keyword& entry : keywordTable()) {
        if (keyword == entry.bytes) return entry.handler;
    }
    return nullptr;
}

bool isEndKeyword(std::string_view keyword) {
    static const std::string end = cp932FromUtf8("終了");
    return keyword == end;
}

namespace {

// The commands of a script in turn, each on the state as the earlier ones
// left it.
Status runCommands(EditorState& state, FileAccess& files, ScriptBytes file, const std::filesystem::path& folder,
                   std::string_view fileName) {
    // Keywords, markers and entries are read in CP932; a UTF-8 script is
    // converted first, with the characters the tables hold.
    ExchangeText converted = exchangeTextOf(state.charTables, file);
    ScriptBytes script = converted.cp932;
    ScriptRun run{state, files, script, folder, file, &converted};
    const auto located = [&](Failure failure) {
        if (failure.entry.empty()) failure.entry = lineTextAt(script, *failure.at);
        if (!fileName.empty()) return locatedFailure(fileName, script, std::move(failure), converted.fromUtf8);
        return failure;
    };
    std::size_t p = 0;
    // A script in which not one keyword was found (a typo, ";;text") would
    // otherwise end silently having done nothing.
    bool commandFound = false;
    while (p + 1 < script.size()) {
        if (!sectionEndAt(script, p)) {
            ++p;
            continue;
        }
        p += 2;
        const Token token = readToken(script, p);
        if (token.begin >= script.size()) break;  // nothing but white space up to the end
        if (token.size() > kMaxTokenBytes) {
            return located(Failure{keywordTooLongMessage(lineAt(script, token.begin)), token.begin});
        }
        const std::string keyword = tokenText(script, token);
        if (isEndKeyword(keyword)) {
            commandFound = true;
            break;
        }
        CommandHandler handler = token.empty() ? nullptr : handlerFor(keyword);
        if (!handler) {
            ++p;  // an unknown word after ";;" is ignored like any comment
            continue;
        }
        commandFound = true;
        SectionEnd end = handler(run, p);
        // A failure that names no place of its own is the command's, at its ";;".
        if (!end) return located(end.failure().at ? end.failure() : placedAt(end.failure(), p - 2));
        p = *end;
        if (handler == addCharacters && converted.fromUtf8) {
            // Added characters may hold the code of a character that several
            // codes share: the rest of the script is read with them. Every
            // such character has two bytes whichever code it takes, so the
            // positions stay.
            ExchangeText again = exchangeTextOf(state.charTables, file);
            if (again.cp932.size() == converted.cp932.size()) {
                converted = std::move(again);
                script = run.script = converted.cp932;
            }
        }
    }
    if (!commandFound) return Failure{scriptHasNoCommandMessage()};
    return Status::success();
}

}  // namespace

Status runScript(EditorState& state, FileAccess& files, ScriptBytes file, const std::filesystem::path& folder,
                 std::string_view fileName) {
    // The whole script or nothing: it runs on a draft, and only a script that
    // ran to its end gives the state what it changed.
    EditorState draft = draftOf(state);
    const Status ran = runCommands(draft, files, file, folder, fileName);
    if (!ran) {
        dropDraft(state, draft);
        return ran;
    }
    commitChanges(state, changesBetween(state, draft));
    return Status::success();
}

}  // namespace zelm
