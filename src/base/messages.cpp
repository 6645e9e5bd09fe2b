#include "base/messages.h"

#include <array>
#include <cstdlib>

namespace zelm {
namespace {

struct MessageEntry {
    MessageId id;
    const char* japanese;  // UTF-8 source text of the program's Japanese text
    const char* english;
};

// Both forms of every text take the same values; an English form that needs
// them in another order numbers them ("%2$d").
constexpr MessageEntry kMessageTable[] = {
    {MessageId::CannotWrite, "%sに書き込めませんでした", "cannot write %s"},
    {MessageId::CannotRead, "%sが読み込めません", "cannot read %s"},
    {MessageId::NotEnoughRoom, "容量が足りません", "not enough room"},
    {MessageId::NoFileName, "ファイル名がありません", "no file name was given"},
    {MessageId::PathNamesNoFile, "%sにはファイル名がありません", "%s names no file"},
    {MessageId::NoWorkingFolder, "作業フォルダがなくなったため%sが開けません",
     "cannot open %s: the working folder no longer exists"},
    {MessageId::NotAFile, "%sはファイルではありません", "%s is not a file"},
    {MessageId::FileTooLarge, "%sは大きすぎます（%lldバイト）", "%s is too large (%lld bytes)"},
    {MessageId::ImageWrongSize, "%sは%lldバイトです。ROMは4194304バイト（ヘッダ付きは4194816バイト）でなければなりません",
     "%s is %lld bytes; a ROM image is 4194304 bytes (4194816 with a copier header)"},
    {MessageId::RoomOverDetail, "（%s: 必要 %lld バイト、空き %lld バイト、%lld バイト超過）",
     " (%s: %lld bytes needed, room for %lld, %lld bytes over)"},
    {MessageId::RoomItemDetail, "（%s: 必要 %lld バイト、空き %lld バイト、%s %d の %lld バイトが入る場所がありません）",
     " (%s: %lld bytes needed, room for %lld; %s %d of %lld bytes fits nowhere)"},
    {MessageId::RoomItemsDetail,
     "（%s: 必要 %lld バイト、空き %lld バイト、%s %d の %lld バイトなど %d 件が入る場所がありません）",
     " (%1$s: %2$lld bytes needed, room for %3$lld; %7$d items fit nowhere, such as %4$s %5$d of %6$lld bytes)"},
    {MessageId::AreaNames, "名前", "names"},
    {MessageId::AreaPalettes, "パレット", "palettes"},
    {MessageId::AreaFreeRegions, "顔グラフィック・ユニットグラフィック・テキストの空き領域",
     "free regions of faces, unit graphics and messages"},

    {MessageId::CodecNoError, "エラーはありません", "no error"},
    {MessageId::CodecStreamOutsideRom, "圧縮データがROMの範囲外にあります", "the packed data lies outside the ROM"},
    {MessageId::CodecReferenceOutsideRom, "辞書の参照がROMの範囲外を指しています",
     "a dictionary reference points outside the ROM"},
    {MessageId::CodecPackedTooLong, "圧縮データが4096バイトを超えています", "the packed data is over 4096 bytes"},
    {MessageId::CodecUnpackedTooLong, "展開後のデータが4096バイトを超えています",
     "the unpacked data is over 4096 bytes"},
    {MessageId::CodecBadInputSize, "圧縮する入力の大きさが不正です(上限4096バイト)",
     "the data to pack has a wrong size (at most 4096 bytes)"},
    {MessageId::CodecUnknown, "不明なエラーです", "unknown error"},

    {MessageId::WordNotUsable, "(%s)は使用できません", "(%s) cannot be used"},
    {MessageId::NameCharNotUsable, "%sは使用できません%d %d", "%s cannot be used (name %d, first byte %d)"},
    {MessageId::MessageCharNotUsable, "%sは使用できません%d %d %d %d",
     "%s cannot be used (bytes %d %d, message %d, offset %d)"},
    {MessageId::NameTextOverLimit, "名前%dの文字列が%dバイトを超えています", "the text of name %d is over %d bytes"},
    {MessageId::MessageTextOverLimit, "テキスト%dの文字列が%dバイトを超えています",
     "the text of message %d is over %d bytes"},
    {MessageId::NameCodeOverlapsEnd, "名前%dの符号%02Xは名前の終わりと重なるため使用できません",
     "name %d: the code %02X cannot be used, it runs into the end of the name"},
    {MessageId::NameDisplayOverLimit, "名前の文字列が%dバイトを超えています", "the text of a name is over %d bytes"},
    {MessageId::NameHoldsZeroByte, "名前%dの文字列に00のバイトがあります", "the text of name %d holds a 00 byte"},
    {MessageId::NameReferenceUnclosed, "%sの「)]」がありません", "%s has no \")]\""},
    {MessageId::RomNameRunsOffRom, "ROMの%06X番地の名前がROMの外にはみ出しています",
     "the name at ROM offset %06X runs past the end of the ROM"},
    {MessageId::RomNameCodesOverLimit, "ROMの%06X番地の名前のコードが%dバイトを超えています",
     "the codes of the name at ROM offset %06X are over %d bytes"},
    {MessageId::RomNameTextOverLimit, "ROMの%06X番地の名前の文字列が%dバイトを超えています",
     "the text of the name at ROM offset %06X is over %d bytes"},
    {MessageId::NoSuchName, "名前%dはありません", "there is no name %d"},
    {MessageId::NoSuchMessage, "テキスト%dはありません", "there is no message %d"},
    {MessageId::MessageCannotBePacked, "テキスト%dを圧縮できません(%s)", "message %d cannot be packed (%s)"},

    {MessageId::PointerOutsideRom, "%s %d のポインタ %02X %02X %02X はROMの外を指しています",
     "the pointer %3$02X %4$02X %5$02X of %1$s %2$d points outside the ROM"},
    {MessageId::DataDamaged, "%s %d のデータが壊れています（%s）", "the data of %s %d is damaged (%s)"},
    {MessageId::EventDataDamaged, "イベント %d のデータが壊れています（%s）", "the data of event %d is damaged (%s)"},
    {MessageId::CannotBePacked, "%s %d を圧縮できません（%s）", "%s %d cannot be packed (%s)"},
    {MessageId::CatalogueCountsWrong, "カタログの件数が正しくありません", "the catalogue holds the wrong number of items"},
    {MessageId::BlockHasNoSlot, "ブロック %d（通し番号 %d、表の番号 %d）の書き込み先がありません",
     "block %d (serial %d, table entry %d) has no place to be written"},
    {MessageId::SharedFaceNumberDiffers, "顔グラフィック%dと%dは同じ顔番号%02Xですが内容が違います",
     "face graphics %d and %d share the face number %02X but differ"},
    {MessageId::MovedBlockPointerOutside, "%06X のポインタが画像の外を指しています",
     "the pointer at %06X points outside the image"},

    {MessageId::WhatFaceGraphic, "顔グラフィック", "face graphic"},
    {MessageId::WhatFacePalette, "顔パレット", "face palette"},
    {MessageId::WhatPalette, "パレット", "palette"},
    {MessageId::WhatUnitGraphic, "ユニットグラフィック", "unit graphic"},
    {MessageId::WhatName, "名前", "name"},
    {MessageId::WhatMessage, "メッセージ", "message"},
    {MessageId::WhatText, "テキスト", "message"},
    {MessageId::WhatRomArea, "ROMの書き込み先", "ROM offset"},
    {MessageId::WhatCharacterList, "文字リスト", "character list"},
    {MessageId::WhatPaletteFile, "パレット", "palette"},
    {MessageId::WhatGlyphFile, "フォント", "glyph"},
    {MessageId::WhatTileSheet, "画像", "tile sheet"},
    {MessageId::WhatIpsPatch, "IPSパッチ", "IPS patch"},

    {MessageId::KeywordTooLong, "%d行目の命令が長すぎます", "line %d: the command is too long"},
    {MessageId::FileNameTooLong, "%d行目のファイル名が長すぎます", "line %d: the file name is too long"},
    {MessageId::FileNameMissing, "%d行目の%sのファイル名がありません", "line %d: the %s file name is missing"},
    {MessageId::NumbersMissing, "%d行目の番号が足りません", "line %d: numbers are missing"},
    {MessageId::NumberWithoutDigits, "%d行目の番号が読めません", "line %d: a number cannot be read"},
    {MessageId::NumberOutOfRange, "%d行目の番号%s(%s)は範囲外です", "line %d: the number %s (%s) is out of range"},
    {MessageId::EntryCutShort, "%d行目の項目が途中で終わっています", "line %d: the entry is cut short"},
    {MessageId::IpsPatchRefused, "%s: %s", "%s: %s"},
    {MessageId::IpsRecordOutside, "%s: IPSパッチの書き込み先%06llXはROMの範囲外です",
     "%s: the IPS patch writes to %06llX, outside the ROM"},
    {MessageId::IpsCutShort, "IPSパッチが途中で終わっています", "the IPS patch is cut short"},
    {MessageId::IpsNotIps, "IPSパッチではありません（先頭がPATCHではありません）",
     "not an IPS patch (it does not begin with PATCH)"},
    {MessageId::IpsTargetOutside, "IPSパッチの書き込み先がROMの範囲外です", "the IPS patch writes outside the ROM"},

    {MessageId::CategoryRom, "ROM", "ROM"},
    {MessageId::CategoryFaceGraphics, "顔グラフィック", "Face graphics"},
    {MessageId::CategoryFaceBitmap, "顔グラBMP", "Face bitmap"},
    {MessageId::CategoryUnitGraphics, "ユニットグラフィック等", "Unit graphics"},
    {MessageId::CategoryNameList, "名前リスト", "Name list"},
    {MessageId::CategoryMessageTexts, "テキスト", "Message texts"},
    {MessageId::CategoryChangeScript, "変更点書き込み", "Change script"},
    {MessageId::CategoryEvents, "イベント", "Events"},
    {MessageId::ButtonSave, "保存", "Save"},
    {MessageId::ButtonReload, "再読込", "Reload"},
    {MessageId::ButtonExport, "抜き出し", "Export"},
    {MessageId::ButtonImport, "書き込み", "Import"},
    {MessageId::NoDisplay,
     "zelm: 画面が使えないためダイアログを開けません。バッチコマンドを使ってください（一覧は zelm --help）。"
     "例: zelm run IMAGE --export names names.txt",
     "zelm: no display is available, so the dialog cannot open; use the batch commands (zelm --help lists "
     "them), for example: zelm run IMAGE --export names names.txt"},
    {MessageId::NoDesktopDialogBuilt,
     "zelm: この版にはダイアログがありません。バッチコマンドを使ってください（一覧は zelm --help）",
     "zelm: this build has no desktop dialog; use a batch subcommand (zelm --help)"},
    {MessageId::DesktopDialogMissing, "zelm: ダイアログ %s を起動できません",
     "zelm: the desktop dialog %s cannot be started"},
};

constexpr std::size_t kMessageCount = static_cast<std::size_t>(MessageId::Count_);
static_assert(std::size(kMessageTable) == kMessageCount, "every message has its entry");

constexpr bool tableInIdOrder() {
    for (std::size_t i = 0; i < kMessageCount; ++i) {
        if (static_cast<std::size_t>(kMessageTable[i].id) != i) return false;
    }
    return true;
}
static_assert(tableInIdOrder(), "the table lists the messages in the order of their ids");

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

Language languageFromSettings(const char* zelmLang, const char* lcAll, const char* lcMessages, const char* lang) {
    if (isSet(zelmLang)) {
        const std::string_view chosen = zelmLang;
        if (chosen == "ja") return Language::Japanese;
        if (chosen == "en") return Language::English;
        // Any other value leaves the choice to the locale.
    }
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (isSet(value)) return std::string_view(value).starts_with("ja") ? Language::Japanese : Language::English;
    }
    return Language::English;
}

Language chosenLanguage() {
    return languageFromSettings(std::getenv("ZELM_LANG"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                std::getenv("LANG"));
}

std::string messageFormat(MessageId id, Language language) {
    const MessageEntry& entry = kMessageTable[static_cast<std::size_t>(id)];
    return cp932FromUtf8(language == Language::Japanese ? entry.japanese : entry.english);
}

std::string fileNameText(std::string_view nativeName) { return cp932FromUtf8(nativeName); }

std::string cannotWriteMessage(std::string_view nativeName) {
    return messageText(MessageId::CannotWrite, fileNameText(nativeName).c_str());
}

std::string cannotReadMessage(std::string_view nativeName) {
    return messageText(MessageId::CannotRead, fileNameText(nativeName).c_str());
}

std::string notEnoughRoomMessage() { return messageText(MessageId::NotEnoughRoom); }

}  // namespace zelm
