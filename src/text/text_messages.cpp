#include "text/text_messages.h"

#include "text/cp932.h"

namespace zelm {

std::string malformedNameEscapeMessage(int item, std::string_view written) {
    return formatText(cp932FromUtf8("名前%dの「%s」は!HH!、?HH HH?の形ではありません"), item,
                      cp932ForMessage(written).c_str());
}

std::string malformedMessageEscapeMessage(int item, std::string_view written) {
    return formatText(cp932FromUtf8("テキスト%dの「%s」は!HH!、?HH HH?、[FH HH:(名前)]の形ではありません"), item,
                      cp932ForMessage(written).c_str());
}

std::string loneSlashMessage(int item) {
    return formatText(cp932FromUtf8("テキスト%dに半角の/が一つだけあります（文の終わりは//、文中の／は全角で書きます）"),
                      item);
}

std::string missingEndMarkMessage(int item) {
    return formatText(cp932FromUtf8("テキスト%dの終わりの//がありません"), item);
}

std::string namePrefixMessage(int line) {
    return formatText(cp932FromUtf8("名前リストの%d行目が「[FH HH] 」で始まっていません"), line);
}

std::string nameCountMessage(int found, int expected) {
    return formatText(cp932FromUtf8("名前リストの名前が%d個あります（%d個必要です）"), found, expected);
}

std::string messageHeaderMessage(int line) {
    return formatText(cp932FromUtf8("テキストの%d行目の見出しが「##No.HH HH」の形ではありません"), line);
}

std::string messageCountMessage(int found, int expected) {
    return formatText(cp932FromUtf8("テキストの項目が%d個あります（%d個必要です）"), found, expected);
}

}  // namespace zelm
