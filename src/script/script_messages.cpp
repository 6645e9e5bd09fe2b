#include "script/script_messages.h"

#include "base/cp932.h"

namespace zelm {

std::string scriptCannotReadMessage(std::string_view nameAsWritten) {
    return formatText(cp932FromUtf8("%sが読み込めません"), std::string(nameAsWritten).c_str());
}

std::string keywordTooLongMessage(int line) { return formatText(cp932FromUtf8("%d行目の命令が長すぎます"), line); }

std::string fileNameTooLongMessage(int line) {
    return formatText(cp932FromUtf8("%d行目のファイル名が長すぎます"), line);
}

std::string fileNameMissingMessage(int line, std::string_view whatFile) {
    return formatText(cp932FromUtf8("%d行目の%sのファイル名がありません"), line, std::string(whatFile).c_str());
}

std::string numbersMissingMessage(int line) { return formatText(cp932FromUtf8("%d行目の番号が足りません"), line); }

std::string numberWithoutDigitsMessage(int line) { return formatText(cp932FromUtf8("%d行目の番号が読めません"), line); }

std::string numberOutOfRangeMessage(int line, std::string_view numberAsWritten, std::string_view what) {
    return formatText(cp932FromUtf8("%d行目の番号%s(%s)は範囲外です"), line, std::string(numberAsWritten).c_str(),
                      std::string(what).c_str());
}

std::string entryCutShortMessage(int line) {
    return formatText(cp932FromUtf8("%d行目の項目が途中で終わっています"), line);
}

std::string ipsPatchRefusedMessage(std::string_view nameAsWritten, const std::string& reason) {
    return formatText(cp932FromUtf8("%s: %s"), std::string(nameAsWritten).c_str(), reason.c_str());
}

std::string ipsRecordOutsideMessage(std::string_view nameAsWritten, std::int64_t target) {
    return formatText(cp932FromUtf8("%s: IPSパッチの書き込み先%06llXはROMの範囲外です"),
                      std::string(nameAsWritten).c_str(), static_cast<long long>(target));
}

std::string faceTarget() { return cp932FromUtf8("顔グラフィック"); }
std::string paletteTarget() { return cp932FromUtf8("パレット"); }
std::string unitTarget() { return cp932FromUtf8("ユニットグラフィック"); }
std::string nameTarget() { return cp932FromUtf8("名前"); }
std::string textTarget() { return cp932FromUtf8("テキスト"); }
std::string romAreaTarget() { return cp932FromUtf8("ROMの書き込み先"); }
std::string charListFile() { return cp932FromUtf8("文字リスト"); }
std::string paletteFile() { return cp932FromUtf8("パレット"); }
std::string glyphFile() { return cp932FromUtf8("フォント"); }
std::string tileSheetFile() { return cp932FromUtf8("画像"); }
std::string ipsPatchFile() { return cp932FromUtf8("IPSパッチ"); }

}  // namespace zelm
