/*
 * Turns a message id with its values, or a whole failure, into UTF-8 text in Japanese or English.
 * The language comes from environment settings or the system's UI language. Each id indexes a
 * compile-time table of printf-style formats, which messageText parses itself and fills from the
 * message's value list, going into nested messages by recursion. Failures take two steps:
 * locatedFailure first turns a byte offset into a file, line and column, and failureText then
 * writes that place in front of the rendered message, one fault to a line. Nothing here is cached
 * or changed between calls, so rendering depends only on the arguments and, for the default
 * language, on the environment.
 */
#include "base/messages.h"

#include "base/system_language.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace zelm {
namespace {

// One row of the table below. The pointers refer to string literals, so a row owns nothing and
// stays valid for the whole run.
struct MessageEntry {
    // Read only by the compile-time order check; at run time a row is found by its position, so an
    // id in the wrong row would give a wrong text if that check were removed.
    MessageId id;
    const char* japanese;  // UTF-8 source text of the program's Japanese text
    // Must use only what messageText parses: an optional argument number, flags, width and
    // precision, a length, then one conversion character. A "*" width is not understood and would
    // be taken for the conversion itself.
    const char* english;
};

// Both forms of every text take the same values; an English form that needs
// them in another order numbers them ("%2$d").
constexpr MessageEntry kMessageTable[] = {
    {MessageId::CannotWrite, "%sに書き込めませんでした%s", "cannot write %s%s"},
    {MessageId::CannotRead, "%sが読み込めません%s", "cannot read %s%s"},
    {MessageId::NotEnoughRoom, "容量が足りません", "not enough room"},
    {MessageId::NoFileName, "ファイル名がありません", "no file name was given"},
    {MessageId::PathNamesNoFile, "%sにはファイル名がありません", "%s names no file"},
    {MessageId::NoWorkingFolder, "作業フォルダがなくなったため%sが開けません",
     "cannot open %s: the working folder no longer exists"},
    {MessageId::NotAFile, "%sはファイルではありません", "%s is not a file"},
    {MessageId::FileTooLarge, "%sは大きすぎます（%lldバイト）", "%s is too large (%lld bytes)"},
    {MessageId::ImageWrongSize, "%sは%lldバイトです。ROMは4194304バイト（ヘッダ付きは4194816バイト）でなければなりません",
     "%s is %lld bytes; a ROM image is 4194304 bytes (4194816 with a copier header)"},
    {MessageId::FileSizeWrong, "%sは%lldバイトです（%lldバイトでなければなりません）",
     "%s is %lld bytes long (it must be %lld bytes)"},
    {MessageId::ExportNameClash,
     "%sを選ぶと、書き出す%sがそのファイルに上書きされます（別の拡張子、たとえば.figを選んでください）",
     "%s: the export would write its file %s over the chosen file (choose another extension, such as .fig)"},
    {MessageId::RoomOverDetail, "（%s: 必要 %lld バイト、空き %lld バイト、%lld バイト超過）",
     " (%s: %lld bytes needed, room for %lld, %lld bytes over)"},
    {MessageId::RoomItemDetail, "（%1$s: 必要 %2$lld バイト、空き %3$lld バイト、%4$s %5$X（%5$d）の %6$lld バイトが入る場所がありません）",
     " (%1$s: %2$lld bytes needed, room for %3$lld; %4$s %5$X (%5$d) of %6$lld bytes fits nowhere)"},
    {MessageId::RoomItemsDetail,
     "（%1$s: 必要 %2$lld バイト、空き %3$lld バイト、%4$s %5$X（%5$d）の %6$lld バイトなど %7$d 件が入る場所がありません）",
     " (%1$s: %2$lld bytes needed, room for %3$lld; %7$d items fit nowhere, such as %4$s %5$X (%5$d) of %6$lld bytes)"},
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
    {MessageId::NameCharNotUsable, "%1$sは使用できません（名前%2$X（%2$d）、バイト %3$s）%4$s",
     "%1$s cannot be used (name %2$X (%2$d), bytes %3$s)%4$s"},
    {MessageId::MessageCharNotUsable, "%1$sは使用できません（バイト %2$s、テキスト%3$X（%3$d）、位置 %4$d）%5$s",
     "%1$s cannot be used (bytes %2$s, message %3$X (%3$d), offset %4$d)%5$s"},
    {MessageId::NameTextOverLimit, "名前%1$X（%1$d）の文字列が%2$dバイトを超えています", "the text of name %1$X (%1$d) is over %2$d bytes"},
    {MessageId::MessageTextOverLimit, "テキスト%1$X（%1$d）の文字列が%2$dバイトを超えています",
     "the text of message %1$X (%1$d) is over %2$d bytes"},
    {MessageId::NameCodeOverlapsEnd, "名前%1$X（%1$d）の符号%2$02Xは名前の終わりと重なるため使用できません",
     "name %1$X (%1$d): the code %2$02X cannot be used, it runs into the end of the name"},
    {MessageId::NameDisplayOverLimit, "名前の文字列が%dバイトを超えています", "the text of a name is over %d bytes"},
    {MessageId::NameHoldsZeroByte, "名前%1$X（%1$d）の文字列に00のバイトがあります", "the text of name %1$X (%1$d) holds a 00 byte"},
    {MessageId::NameReferenceUnclosed, "%sの「)]」がありません", "%s has no \")]\""},
    {MessageId::NameEscapeMalformed, "名前%1$X（%1$d）の「%2$s」は!HH!、?HH HH?の形ではありません",
     "name %1$X (%1$d): \"%2$s\" is not of the form !HH! or ?HH HH?"},
    {MessageId::MessageEscapeMalformed, "テキスト%1$X（%1$d）の「%2$s」は!HH!、?HH HH?、[FH HH:(名前)]の形ではありません",
     "message %1$X (%1$d): \"%2$s\" is not of the form !HH!, ?HH HH? or [FH HH:(name)]"},
    {MessageId::MessageLoneSlash, "テキスト%1$X（%1$d）に半角の/が一つだけあります（文の終わりは//、文中の／は全角で書きます）",
     "message %1$X (%1$d) holds a single \"/\" (a message ends with \"//\"; write a slash inside it full-width)"},
    {MessageId::MessageEndMarkMissing, "テキスト%1$X（%1$d）の終わりの//がありません", "message %1$X (%1$d) has no \"//\" at its end"},
    {MessageId::NameLinePrefixBroken, "名前リストの%d行目が「[FH HH] 」で始まっていません",
     "line %d of the name list does not start with \"[FH HH] \""},
    {MessageId::NameCountWrong, "名前リストの名前が%d個あります（%d個必要です）",
     "the name list holds %d names (%d are needed)"},
    {MessageId::MessageHeaderBroken, "テキストの%d行目の見出しが「##No.HH HH」の形ではありません",
     "the header on line %d of the message file is not of the form \"##No.HH HH\""},
    {MessageId::MessageCountWrong, "テキストの項目が%d個あります（%d個必要です）",
     "the message file holds %d entries (%d are needed)"},
    {MessageId::RomNameRunsOffRom, "ROMの%06X番地の名前がROMの外にはみ出しています",
     "the name at ROM offset %06X runs past the end of the ROM"},
    {MessageId::RomNameCodesOverLimit, "ROMの%06X番地の名前のコードが%dバイトを超えています",
     "the codes of the name at ROM offset %06X are over %d bytes"},
    {MessageId::RomNameTextOverLimit, "ROMの%06X番地の名前の文字列が%dバイトを超えています",
     "the text of the name at ROM offset %06X is over %d bytes"},
    {MessageId::NoSuchName, "名前%1$X（%1$d）はありません", "there is no name %1$X (%1$d)"},
    {MessageId::NoSuchMessage, "テキスト%1$X（%1$d）はありません", "there is no message %1$X (%1$d)"},
    {MessageId::MessageCannotBePacked, "テキスト%1$X（%1$d）を圧縮できません(%2$s)", "message %1$X (%1$d) cannot be packed (%2$s)"},

    {MessageId::PointerOutsideRom, "%1$s %2$X（%2$d）のポインタ %3$02X %4$02X %5$02X はROMの外を指しています",
     "the pointer %3$02X %4$02X %5$02X of %1$s %2$X (%2$d) points outside the ROM"},
    {MessageId::DataDamaged, "%1$s %2$X（%2$d）のデータが壊れています（%3$s）", "the data of %1$s %2$X (%2$d) is damaged (%3$s)"},
    {MessageId::EventDataDamaged, "イベント %d のデータが壊れています（%s）", "the data of event %d is damaged (%s)"},
    {MessageId::CannotBePacked, "%1$s %2$X（%2$d）を圧縮できません（%3$s）", "%1$s %2$X (%2$d) cannot be packed (%3$s)"},
    {MessageId::CatalogueCountsWrong, "カタログの件数が正しくありません", "the catalogue holds the wrong number of items"},
    {MessageId::BlockHasNoSlot, "ブロック %d（通し番号 %d、表の番号 %d）の書き込み先がありません",
     "block %d (serial %d, table entry %d) has no place to be written"},
    {MessageId::SharedFaceNumberDiffers, "顔グラフィック%1$02Xと%2$02X（%1$dと%2$d）は同じ顔番号%3$02Xですが内容が違います",
     "face graphics %1$02X and %2$02X (%1$d and %2$d) share the face number %3$02X but differ"},
    {MessageId::KeptFaceDoesNotFit, "顔グラフィック%1$02X（%1$d）の新しいデータ（%2$dバイト）が元の場所（%3$dバイト）に入りません",
     "face graphic %1$02X (%1$d): its new data (%2$d bytes) does not fit where the old data was (%3$d bytes)"},
    {MessageId::KeptFaceOverlaps, "顔グラフィック%1$02X（%1$d）を元の場所（%2$06X～%3$06X）に書くと他のデータと重なります",
     "face graphic %1$02X (%1$d): writing it where it was (%2$06X to %3$06X) would overwrite other data"},
    {MessageId::MovedBlockPointerOutside, "%06X のポインタが画像の外を指しています",
     "the pointer at %06X points outside the image"},

    {MessageId::PngDamaged, "%sはPNGファイルとして読めません（%s）", "%s is not a readable PNG file (%s)"},
    {MessageId::PngInterlaced, "%sはインターレースのPNGファイルです（インターレースなしで保存してください）",
     "%s is an interlaced PNG file (save it without interlacing)"},
    {MessageId::PngWrongSize, "%sの大きさが%u×%uです（%d×%dのはずです）", "%s is %ux%u pixels (it must be %dx%d)"},
    {MessageId::PngPixelRefused, "%sの画素(%d, %d)：%s", "%s, pixel (%d, %d): %s"},
    {MessageId::PngNumberAbove15, "色番号%dは15より大きい値です", "the colour number %d is above 15"},
    {MessageId::PngColourNotInPalette,
     "色(%d, %d, %d)がパレットにありません（パレットの色で描くか、色を変えるにはパレットの順を保ったインデックスカラーで保存してください）",
     "the colour (%d, %d, %d) is not in the palette (draw in the palette's colours; to change a colour, save the "
     "picture indexed with the palette order kept)"},
    {MessageId::PngColourNotInReordered,
     "色(%d, %d, %d)がパレットになく、画像のパレットの順が書き出したときと違います（パレットの順を保って保存するか、"
     "パレットの色だけでフルカラーで保存してください）",
     "the colour (%d, %d, %d) is not in the palette, and the picture's palette is not in the exported order (save "
     "with the palette order kept, or as truecolour in the palette's colours)"},
    {MessageId::PngColourAmbiguous,
     "色(%d, %d, %d)は色番号%dにも%dにもあり、どちらか決められません（パレットの順を保ったインデックスカラーで保存してください）",
     "the colour (%d, %d, %d) is colour number %d and also %d, and which is meant cannot be told (save the picture "
     "indexed with the palette order kept)"},
    {MessageId::PngPaletteEntryChanged,
     "%sのパレットの%d番は(%d, %d, %d)ですが、書き出したときは(%d, %d, %d)でした。取り込まれるのは各サブパレットの色1〜15だけです"
     "（パレットの順とほかの項目を書き出したときのままにするか、フルカラーで保存してください）",
     "%s: palette entry %d is (%d, %d, %d) where the export wrote (%d, %d, %d), and only colours 1 to 15 of each "
     "sub-palette are taken (keep the palette's order and its other entries as exported, or save as truecolour)"},
    {MessageId::PngUnusedCellDrawn,
     "最後のユニットグラフィックの後の空きマス%dに描かれています（空きマスは色番号0（透明）のままにしてください）",
     "it is in cell %d, an unused cell after the last unit graphic (leave unused cells colour 0, transparent)"},
    {MessageId::PngPartlyTransparent, "半透明です（アルファ値%d）", "it is partly transparent (alpha %d)"},
    {MessageId::PngNotBuilt, "%s：この版はPNGの画像を扱えません（.fig、.pal、.bmpの形式を使ってください）",
     "%s: this build cannot read or write PNG pictures (use the .fig, .pal or .bmp form)"},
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
    {MessageId::NumberMalformed, "%d行目の番号%sは16進数の形ではありません", "line %d: the number %s is not hexadecimal"},
    {MessageId::ScriptHasNoCommand,
     "スクリプトに命令が一つもありません（;;の後に文字追加、単語リスト、テキスト、Sクラスキャラグラ、アイテムグラ、IPSパッチ、終了のどれかを書きます）",
     "the script holds no command (\";;\" must be followed by one of its keywords, such as the one that ends it)"},
    {MessageId::NumberOutOfRange, "%d行目の番号%s(%s)は範囲外です", "line %d: the number %s (%s) is out of range"},
    {MessageId::EntryCutShort, "%d行目の項目が途中で終わっています", "line %d: the entry is cut short"},
    {MessageId::IpsPatchRefused, "%s: %s", "%s: %s"},
    {MessageId::IpsRecordOutside, "%s: IPSパッチの書き込み先%06llXはROMの範囲外です",
     "%s: the IPS patch writes to %06llX, outside the ROM"},
    {MessageId::IpsCutShort, "IPSパッチが途中で終わっています", "the IPS patch is cut short"},
    {MessageId::IpsNotIps, "IPSパッチではありません（先頭がPATCHではありません）",
     "not an IPS patch (it does not begin with PATCH)"},
    {MessageId::IpsTargetOutside, "IPSパッチの書き込み先がROMの範囲外です", "the IPS patch writes outside the ROM"},

    {MessageId::BpsTooShort, "BPSパッチが短すぎます", "the patch is too short"},
    {MessageId::BpsBadMark, "BPSパッチがBPS1で始まっていません", "the patch does not begin with BPS1"},
    {MessageId::BpsBadChecksum, "BPSパッチのチェックサムが正しくありません", "the patch's checksum is wrong"},
    {MessageId::BpsSourceMismatch, "BPSパッチの元のデータが違います", "the patch is for another source"},
    {MessageId::BpsBadAction, "BPSパッチの命令が壊れています", "the patch holds a damaged action"},
    {MessageId::BpsOutOfRange, "BPSパッチが元のデータか結果の範囲外を指しています",
     "the patch reads outside its source or target"},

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
    {MessageId::ViewerMenuItem, "データを表示(&V)...", "&View data..."},
    {MessageId::ViewerTitle, "データの表示", "View data"},
    {MessageId::ViewerTabNames, "名前", "Names"},
    {MessageId::ViewerTabMessages, "テキスト", "Messages"},
    {MessageId::ViewerTabFaces, "顔グラフィック", "Faces"},
    {MessageId::ViewerTabUnits, "ユニットグラフィック", "Unit graphics"},
    {MessageId::ViewerTabRoom, "容量", "Room"},
    {MessageId::ViewerSearchPlaceholder, "検索（文字列または番号）", "Search (text or number)"},
    {MessageId::ViewerColumnNumber, "番号", "Number"},
    {MessageId::ViewerColumnText, "文字列", "Text"},
    {MessageId::ViewerColumnLine, "行", "Line"},
    {MessageId::ViewerFaceLabel, "%02X（%d）顔番号 %02X", "%02X (%d), face number %02X"},
    {MessageId::ViewerUnitUnderPointer, "ユニットグラフィック %04X（%d）", "Unit graphic %04X (%d)"},
    {MessageId::ViewerRoomFigures, "%lld / %lld バイト", "%lld of %lld bytes"},
    {MessageId::ViewerSharedTotal, "合計 %lld / %lld バイト（%d%%）", "together %lld of %lld bytes (%d%%)"},
    {MessageId::FileTypeNameListUtf8, "名前リスト(UTF-8)", "Name list, UTF-8"},
    {MessageId::FileTypeNameListUtf8Bom, "名前リスト(UTF-8 BOM付き)", "Name list, UTF-8 with BOM"},
    {MessageId::FileTypeMessagesUtf8, "テキスト集(UTF-8)", "Message texts, UTF-8"},
    {MessageId::FileTypeMessagesUtf8Bom, "テキスト集(UTF-8 BOM付き)", "Message texts, UTF-8 with BOM"},
    {MessageId::FileTypeBpsPatch, "BPSパッチ", "BPS patch"},
    {MessageId::FileTypeIpsPatch, "IPSパッチ", "IPS patch"},
    {MessageId::UnsavedBeforeQuit, "保存していない変更があります。終了する前に保存しますか？",
     "Some changes have not been saved. Save them before quitting?"},
    {MessageId::UnsavedBeforeReload, "保存していない変更があります。再読込の前に保存しますか？",
     "Some changes have not been saved. Save them before reloading?"},
    {MessageId::NoDisplay,
     "zelm: 画面が使えないためダイアログを開けません。バッチコマンドを使ってください（一覧は zelm --help）。"
     "例: zelm run IMAGE --export names names.txt",
     "zelm: no display is available, so the dialog cannot open; use the batch commands (zelm --help lists "
     "them), for example: zelm run IMAGE --export names names.txt"},
    {MessageId::NoDesktopDialogBuilt,
     "zelm: この版にはダイアログがありません。バッチコマンドを使ってください（一覧は zelm --help）",
     "zelm: this build has no desktop dialog; use a batch subcommand (zelm --help)"},

    {MessageId::DialogUsage, "使い方: zelm [IMAGE] | zelm view IMAGE [--original ORIGINAL]   (バッチのサブコマンドは zelm --help)",
     "usage: zelm [IMAGE] | zelm view IMAGE [--original ORIGINAL]   (zelm --help lists the batch subcommands)"},
    {MessageId::HelpProgram,
     "ZELM: あるスーパーファミコンのゲームの 4 MB LoROM イメージのデータを編集します。\n"
     "サブコマンドがなければダイアログを開きます (zelm [IMAGE])。zelm view IMAGE はビューアを開きます。",
     "ZELM: an editor for the data of one Super Famicom game's 4 MB LoROM image.\n"
     "Without a subcommand it opens the desktop dialog (zelm [IMAGE]); zelm view IMAGE opens the viewer."},
    {MessageId::HelpRun, "IMAGE を読み込み、手順を書かれた順に実行します", "Load IMAGE, then run the steps in the order given"},
    {MessageId::HelpRunImage, "読み込む ROM イメージ", "the ROM image to load"},
    {MessageId::HelpExport,
     "KIND (%s) を PATH に抜き出します。.png で終わる PATH には画像を PNG で書きます",
     "export KIND (%s) to PATH; a PATH ending in .png writes the graphics as PNG"},
    {MessageId::HelpEncoding,
     "この後の名前リストとテキストの抜き出しを ENCODING (cp932|utf-8|utf-8-bom) で書きます。指定までは cp932",
     "write the names and texts exports after it in ENCODING (cp932|utf-8|utf-8-bom; cp932 until given)"},
    {MessageId::HelpImport,
     "KIND (%s) を PATH から書き込みます。.png で終わる PATH からは PNG の画像を読みます",
     "import KIND (%s) from PATH; a PATH ending in .png reads PNG graphics"},
    {MessageId::HelpScript, "変更点スクリプト PATH を実行します", "run the change script PATH"},
    {MessageId::HelpSavePatch,
     "--save と同じく保存し、読み込んだときのイメージからの BPS か IPS のパッチ (PATH の拡張子で決まります) を書きます",
     "save as --save does, but write a BPS or IPS patch (by PATH's extension) from the image as loaded"},
    {MessageId::HelpSave, "イメージを PATH に保存します", "save the image to PATH"},
    {MessageId::HelpReload, "イメージを PATH から再読込します", "reload the image from PATH"},
    {MessageId::HelpInfoStep, "この手順の時点で保存したときの容量を表示します (zelm info と同じ)。保存はしません",
     "print how full a save would leave the image at this step (as zelm info does), without saving"},
    {MessageId::HelpSample, "組み込みのデモイメージを PATH に書きます", "Write the built-in demo image to PATH"},
    {MessageId::HelpSamplePath, "イメージを書く場所", "where to write the image"},
    {MessageId::HelpSampleSeed, "作る内容の種", "the seed of the made-up content"},
    {MessageId::HelpSamplePalettes, "パレットの配置", "palette layout"},
    {MessageId::HelpInfo, "イメージのデータ領域の容量を表示します", "Report how full the image's data areas are"},
    {MessageId::HelpInfoImage, "ROM イメージ", "the ROM image"},
    {MessageId::HelpDiff, "イメージ A と B で違う項目をすべて挙げます。カタログが違えば終了コードは 1",
     "List every item that differs between images A and B; exit 1 when their catalogues differ"},
    {MessageId::HelpDiffFirst, "一つ目の ROM イメージ", "the first ROM image"},
    {MessageId::HelpDiffSecond, "二つ目の ROM イメージ", "the second ROM image"},
    {MessageId::HelpDiffKind, "この種類だけ: %s", "only these kinds: %s"},
    {MessageId::HelpView, "IMAGE の全データを表示し、名前とテキストを編集するビューアを開きます（画面が要ります）",
     "Open the viewer of everything IMAGE holds, which edits its names and messages (needs a display)"},
    {MessageId::HelpViewImage, "表示する ROM イメージ", "the ROM image to view"},
    {MessageId::HelpHelpFlag, "このヘルプを表示して終わります", "Print this help message and exit"},
    {MessageId::HelpVersionFlag, "版を表示して終わります", "Print the version and exit"},
    {MessageId::HelpUsageLabel, "使い方", "Usage"},
    {MessageId::HelpOptionsLabel, "オプション", "OPTIONS"},
    {MessageId::HelpSubcommandLabel, "サブコマンド", "SUBCOMMAND"},
    {MessageId::HelpRequiredLabel, "必須", "REQUIRED"},
    {MessageId::HelpPositionalsLabel, "位置引数", "Positionals"},
    {MessageId::BatchUnknownCommand, "%s はサブコマンドでもファイルでもありません",
     "%s is neither a subcommand nor a file"},
    {MessageId::BatchUnknownOption, "%s というオプションはありません", "there is no option %s"},
    {MessageId::BatchUnknownOptionMeant, "%s というオプションはありません（%s の書き間違いではありませんか）",
     "there is no option %s (did you mean %s?)"},
    {MessageId::BatchUnknownCommandMeant, "%s はサブコマンドでもファイルでもありません（%s の書き間違いではありませんか）",
     "%s is neither a subcommand nor a file (did you mean %s?)"},
    {MessageId::BatchNeedsKindAndPath, "%s には KIND と PATH が要ります", "%s needs KIND and PATH"},
    {MessageId::BatchUnknownKind, "%s の KIND が違います: %s", "unknown KIND for %s: %s"},
    {MessageId::BatchUnknownKindMeant, "%s の KIND が違います: %s（%s の書き間違いではありませんか）",
     "unknown KIND for %s: %s (did you mean %s?)"},
    {MessageId::BatchPatchExtension, "--save-patch の PATH は .bps か .ips で終わります: %s",
     "--save-patch PATH must end in .bps or .ips: %s"},
    {MessageId::BatchNotBuilt, "%s はまだ作られていません", "%s is not built yet"},

    {MessageId::InfoArea, "領域", "area"},
    {MessageId::InfoNeeded, "必要", "needed"},
    {MessageId::InfoRoom, "容量", "room"},
    {MessageId::InfoLeft, "残り", "left"},
    {MessageId::InfoSave, "保存", "save"},
    {MessageId::InfoNames, "名前", "names"},
    {MessageId::InfoPalettes, "パレット", "palettes"},
    {MessageId::InfoFaces, "顔グラフィック", "faces"},
    {MessageId::InfoUnitGraphics, "ユニットグラフィック", "unit graphics"},
    {MessageId::InfoMessages, "テキスト", "messages"},
    {MessageId::InfoAllThree, "  三つの合計", "  all three"},
    {MessageId::InfoFits, "入ります", "fits"},
    {MessageId::InfoDoesNotFit, "入りません", "does not fit"},
    {MessageId::InfoNotes, "顔グラフィック %d 個はそのままです。空き領域に入らないブロックは %d 個です",
     "%d faces stay where they are; %d blocks fit no free region"},
    {MessageId::InfoCopierHeader, "イメージの前の 512 バイトのコピー機ヘッダを飛ばしました",
     "a 512-byte copier header in front of the image was skipped"},
    {MessageId::InfoChecksum, "ヘッダのチェックサム", "header checksum"},
    {MessageId::InfoChecksumState, "%04X、補数 %04X: %s (バイトの合計は %04X)",
     "%04X, complement %04X: %s (the bytes sum to %04X)"},
    {MessageId::InfoHolds, "正しい", "holds"},
    {MessageId::InfoDoesNotHold, "正しくない", "does not hold"},
    {MessageId::InfoRefused, "保存は断られます: %s", "a save would be refused: %s"},
    {MessageId::EditNameLineBreak, "名前%dに改行は書けません（改行コードは!16!と書きます）",
     "name %d cannot hold a line break (write the line-break code as !16!)"},
    {MessageId::EditMessageEndMark, "テキスト%dの//は文の終わりにしか書けません（文中の／は全角で書きます）",
     "message %d holds \"//\", which only ends a message (write a slash inside it full-width)"},
    {MessageId::EditReplaceRefused, "%d件が書き込めないため、何も置換しませんでした",
     "nothing was replaced: %d entries would not encode"},
    {MessageId::EditNamesChanged, "名前 %s 件中 %s 件を変更", "%2$s of %1$s names changed"},
    {MessageId::EditMessagesChanged, "テキスト %s 件中 %s 件を変更", "%2$s of %1$s messages changed"},
    {MessageId::EditColumnOriginal, "元の文字列", "Original"},
    {MessageId::EditFilterAll, "すべて", "All entries"},
    {MessageId::EditFilterChanged, "変更したもの", "Changed"},
    {MessageId::EditFilterUnchanged, "変更していないもの", "Unchanged"},
    {MessageId::EditApply, "適用(&A)", "&Apply"},
    {MessageId::EditUndo, "元に戻す(&U)", "&Undo"},
    {MessageId::EditRedo, "やり直す(&R)", "&Redo"},
    {MessageId::EditOpenOriginal, "元のイメージを開く(&O)...", "&Original image..."},
    {MessageId::EditSave, "保存(&S)...", "&Save..."},
    {MessageId::EditFindPlaceholder, "検索する文字列（名前とテキスト）", "Find (names and messages)"},
    {MessageId::EditReplacePlaceholder, "置き換える文字列", "Replace with"},
    {MessageId::EditFindAll, "すべて検索(&F)", "&Find all"},
    {MessageId::EditReplaceAll, "すべて置換(&P)", "Re&place all"},
    {MessageId::EditMatches, "%d件（%d項目）", "%d matches in %d entries"},
    {MessageId::EditDiscardUnwritable, "編集中の文字列は書き込めません（%s）。この編集を破棄しますか？",
     "The text being edited cannot be written (%s). Discard this edit?"},
    {MessageId::HelpViewOriginal, "並べて表示する元のイメージ", "the original image, shown beside IMAGE"},
    {MessageId::DesktopDialogMissing, "zelm: ダイアログ %s を起動できません",
     "zelm: the desktop dialog %s cannot be started"},
    {MessageId::MoreFaults, "ほかに%zu件あります", "and %zu more"},
    {MessageId::Joined, "%s%s%s%s", "%s%s%s%s"},
    {MessageId::NotUnicode, "%1$sのファイルとして読みましたが、%1$sではないバイト %2$s があります",
     "the file reads as %1$s but holds bytes that are not %1$s: %2$s"},
    {MessageId::CharacterHasNoShiftJis, "%s（%s）はShift-JISにない文字です", "%s (%s) has no Shift-JIS form"},
    {MessageId::WriteInstead, "。%sと書きます", "; write %s"},
    {MessageId::KeywordNearMiss, "%d行目の「%s」は命令として読めません（「%s」の書き間違いではありませんか）",
     "line %d: \"%s\" is no keyword (did you mean \"%s\"?)"},
    {MessageId::KeywordWideMark, "%d行目の命令の印は全角の「；；」ではなく半角の「;;」で書きます",
     "line %d: write the command mark \";;\" half-width, not full-width"},
    {MessageId::CharListNotFullWidth, "文字リストの%sは全角の文字ではありません%s",
     "the character list holds %s, which is not a full-width character%s"},
    {MessageId::CharListBlank, "文字リストに空白があります（文字は区切らずに続けて書きます）",
     "the character list holds a blank (write the characters one after another)"},
    {MessageId::CharListTooLong, "文字リストに%d文字あります（256文字までです）",
     "the character list holds %d characters (at most 256)"},
    {MessageId::NameLineMissing, "名前リストの名前が%d個あります（%d個必要です）：%sの行がありません",
     "the name list holds %d names (%d are needed): the line %s is missing"},
    {MessageId::NameLineRepeated, "名前リストの名前が%d個あります（%d個必要です）：%sの行が二つあります",
     "the name list holds %d names (%d are needed): the line %s stands twice"},
    {MessageId::NameLineOutOfOrder, "名前リストの名前が%d個あります（%d個必要です）：%sの行が順番どおりではありません",
     "the name list holds %d names (%d are needed): the line %s is out of order"},
    {MessageId::MessageEntryMissing, "テキストの項目が%d個あります（%d個必要です）：%sの項目がありません",
     "the message file holds %d entries (%d are needed): the entry %s is missing"},
    {MessageId::MessageEntryRepeated, "テキストの項目が%d個あります（%d個必要です）：%sの項目が二つあります",
     "the message file holds %d entries (%d are needed): the entry %s stands twice"},
    {MessageId::MessageEntryOutOfOrder, "テキストの項目が%d個あります（%d個必要です）：%sの項目が順番どおりではありません",
     "the message file holds %d entries (%d are needed): the entry %s is out of order"},
    {MessageId::IpsRecordRunsPastEnd, "%s: IPSパッチの%06llXからの%lldバイトの書き込みがROMの終わり（3FFFFF）を越えます",
     "%1$s: the IPS patch writes %3$lld bytes from %2$06llX, past the end of the ROM (3FFFFF)"},
    {MessageId::FileNameAmbiguous, "%sは大文字と小文字の違いだけのファイルが複数あるため決められません（%s）",
     "%s is ambiguous: several files differ from it only in letter case (%s)"},
    {MessageId::ReasonNoSuchFile, "（ファイルかフォルダがありません）", " (no such file or folder)"},
    {MessageId::ReasonNoPermission, "（アクセスが許可されていません）", " (permission denied)"},
    {MessageId::ReasonDiskFull, "（ディスクがいっぱいです）", " (the disk is full)"},
    {MessageId::ReasonNameTooLong, "（名前が長すぎます）", " (the name is too long)"},
    {MessageId::ReasonReadOnly, "（読み取り専用です）", " (it is read-only)"},
};

// Count_ stands last in the enum and no enumerator has an explicit value, so its value equals the
// number of ids before it. A new id must go in front of it, and Count_ itself has no row.
constexpr std::size_t kMessageCount = static_cast<std::size_t>(MessageId::Count_);
// Catches an id added without its row, or a row without its id. It also guards the loop below,
// which runs to kMessageCount and would index past a shorter table.
static_assert(std::size(kMessageTable) == kMessageCount, "every message has its entry");

// Checks that row i holds id i, which is what lets messageFormat index the table directly.
// Together with the size check it rules out gaps and duplicates: with equal counts, a repeated or
// skipped id must put some row out of step.
constexpr bool tableInIdOrder() {
    for (std::size_t i = 0; i < kMessageCount; ++i) {
        if (static_cast<std::size_t>(kMessageTable[i].id) != i) return false;
    }
    return true;
}
// A new id therefore needs its row at the same position as in the enum, not just somewhere in the
// table. Neither assertion compares the conversions of the two language forms; keeping those in
// step is up to whoever edits a row.
static_assert(tableInIdOrder(), "the table lists the messages in the order of their ids");

// Treats an empty variable like an unset one, so ZELM_LANG= or LC_ALL= falls through to the next
// setting. The null test must come first, because std::getenv returns null for a variable that
// does not exist.
bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

// Decides the language from the settings alone, without touching the environment, so that a caller
// can pass any combination. Null and empty arguments both count as not set. The program's own
// setting goes first, then the locale variables in their POSIX order of precedence.
Language languageFromSettings(const char* zelmLang, const char* lcAll, const char* lcMessages, const char* lang) {
    if (isSet(zelmLang)) {
        // The comparison is exact and case-sensitive: "ja" is taken, but "JA" or "ja_JP" is not
        // and goes on to the locale.
        const std::string_view chosen = zelmLang;
        if (chosen == "ja") return Language::Japanese;
        if (chosen == "en") return Language::English;
        // Any other value leaves the choice to the locale.
    }
    // The first variable that is set decides, even when it does not name Japanese. With LC_ALL=C
    // and LANG=ja_JP.UTF-8 the loop returns English at LC_ALL and does not look at LANG, so the
    // order of this list matters.
    for (const char* value : {lcAll, lcMessages, lang}) {
        // Only the prefix is tested, so "ja", "ja_JP.UTF-8" and "ja_JP.SJIS" all give Japanese.
        // The encoding part is ignored; the text produced is UTF-8 in every case.
        if (isSet(value)) return std::string_view(value).starts_with("ja") ? Language::Japanese : Language::English;
    }
    // Reached when no setting is usable, for example with an unknown ZELM_LANG and no locale
    // variable at all.
    return Language::English;
}

// Reads the settings afresh on each call and keeps no result, so a change to the environment shows
// in the next text rendered.
Language chosenLanguage() {
    const char* zelmLang = std::getenv("ZELM_LANG");
    // Windows sets no locale variables (those a process sees there come from
    // elsewhere, a POSIX shell or Wine): its user's UI language stands in for them.
    if (const std::optional<Language> system = systemUiLanguage()) {
        // The system language is passed in the place of LC_ALL, with the other two left null, so
        // ZELM_LANG still overrides it by the same rules. On this path the locale variables are
        // not read at all.
        return languageFromSettings(zelmLang, *system == Language::Japanese ? "ja" : "en", nullptr, nullptr);
    }
    // Taken when systemUiLanguage gives no answer. A missing variable arrives as null, which isSet
    // accepts.
    return languageFromSettings(zelmLang, std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

// Returns the raw format with its conversions still in it; messageText is what fills them in. For
// a text without values, such as a button label, the format is already the finished text unless it
// holds "%%".
std::string messageFormat(MessageId id, Language language) {
    // There is no range check: the two static assertions make this right for each real id, but
    // Count_ would read one row past the end and must not be passed.
    const MessageEntry& entry = kMessageTable[static_cast<std::size_t>(id)];
    return language == Language::Japanese ? entry.japanese : entry.english;
}

namespace {

// Data text as a message shows it: its whole CP932 characters in UTF-8, every
// other byte as <HH>.
std::string utf8OfData(std::string_view cp932) {
    // This step runs first so that what follows sees only ASCII, half-width katakana and complete
    // two-byte characters. Anything else has become an ASCII mark such as <0D>: the bytes 82 A0 0D
    // end up as "あ<0D>".
    const std::string shown = cp932ForMessage(cp932);
    std::string out;
    std::size_t at = 0;
    while (at < shown.size()) {
        const auto c = static_cast<unsigned char>(shown[at]);
        // Lead bytes in this string already have their second byte, so the length test only keeps
        // the read inside the string. Half-width katakana (A1 to DF) are not lead bytes and are
        // converted singly.
        const std::size_t length = isCp932LeadByte(c) && at + 1 < shown.size() ? 2 : 1;
        // ASCII bytes are copied as they are, which also carries the <HH> marks through unchanged.
        if (c < 0x80) {
            out += shown[at];
        } else {
            out += utf8FromCp932(shown.substr(at, length));
        }
        // Advancing by the character's full length keeps the loop on character boundaries. A
        // second byte may lie in the ASCII range (40 to 7E) and would otherwise be written out as
        // a character of its own.
        at += length;
    }
    return out;
}

// Gives a value the form that %s shows, by trying each kind it may hold in turn. A number becomes
// plain decimal, while text is taken as it stands and so has to be UTF-8 already. A value that
// matches none of the kinds becomes an empty string.
std::string valueAsText(const MessageValue& value, Language language) {
    if (const auto* number = value.number()) return std::to_string(*number);
    if (const auto* text = value.text()) return *text;
    // Bytes from the game's data are CP932 and may be malformed, so they are converted here and
    // not copied: raw, they would break the UTF-8 of the whole message.
    if (const auto* data = value.data()) return utf8OfData(data->cp932);
    // A nested message is rendered in the same language as the outer one. That is how a reason
    // such as ReasonDiskFull follows a file name: "cannot write a.txt" plus " (the disk is full)".
    // The English reasons bring their own leading space for this.
    if (const auto* message = value.message()) return messageText(*message, language);
    return {};
}

// One conversion of a printf-style format ("%d", "%02X", "%3$s", "%lld")
// filled with `value`. Numbers are formatted as long long whatever length
// the format gives.
std::string converted(std::string_view flags, char conversion, const MessageValue* value, Language language) {
    // A format may ask for more values than the message carries; the missing ones come out empty.
    // Joined relies on this, since its four %s also serve two or three messages.
    if (value == nullptr) return {};
    // Returns before the flags are looked at, so a width or precision on %s has no effect.
    if (conversion == 's') return valueAsText(*value, language);
    // A value that is not a number prints as 0 under a numeric conversion, so snprintf is given an
    // integer whatever the message holds.
    const long long number = value->number() ? *value->number() : 0;
    // Rebuilds the conversion with "ll" in place of the length that messageText skipped, so that
    // it matches the argument passed below. "%02X" arrives as flags "02" and X and becomes
    // "%02llX", which prints 10 as "0A".
    const std::string format = "%" + std::string(flags) + "ll" + conversion;
    // Ample for a 64-bit integer in decimal, hexadecimal or octal; only a large width or precision
    // in a format could fill it.
    char buffer[64];
    // The argument's type has to agree with the conversion: d and i take a signed long long, the
    // others an unsigned one. A negative number under X therefore shows in two's complement, -1 as
    // sixteen F digits. Formats must keep to integer conversions here, since one such as %f would
    // not match either argument.
    const bool isSigned = conversion == 'd' || conversion == 'i';
    const int length = isSigned ? std::snprintf(buffer, sizeof buffer, format.c_str(), number)
                                : std::snprintf(buffer, sizeof buffer, format.c_str(),
                                                static_cast<unsigned long long>(number));
    // snprintf returns the length the full text would have had, not what it stored. The minimum
    // limits the copy to the 63 characters that fit before the terminating zero; with a width of
    // 80 the unclamped length would read past the buffer. An error (a negative result) gives an
    // empty string.
    return length > 0 ? std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1))
                      : std::string();
}

}  // namespace

// Parses the format by hand instead of passing it to printf, because the values are known only at
// run time and "%2$d" is not standard C++ printf syntax. Values are appended to the output and not
// scanned again, so a percent sign in a file name stays a plain character.
std::string messageText(const Message& message, Language language) {
    // A local copy that must outlive the loop, since the flags view below points into it.
    const std::string format = messageFormat(message.id, language);
    std::string out;
    // Index of the value that the next conversion without an argument number will take.
    std::size_t next = 0;
    for (std::size_t at = 0; at < format.size(); ++at) {
        // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 80 or
        // above, so none can be mistaken for a percent sign.
        if (format[at] != '%') {
            out += format[at];
            continue;
        }
        std::size_t end = at + 1;
        // "%%" gives one percent sign and uses up no value: "(%d%%)" with 87 becomes "(87%)".
        if (end < format.size() && format[end] == '%') {
            out += '%';
            at = end;
            continue;
        }
        // An argument number ("3$"), then flags, width and precision, then a
        // length, then the conversion.
        std::size_t position = next;
        // Looks ahead without moving `end`, because digits here may be either an argument number
        // or a width. In "%3$s" they are followed by "$" and are consumed; in "%02X" they are not,
        // and the flag scan below reads them again.
        std::size_t digits = end;
        while (digits < format.size() && format[digits] >= '0' && format[digits] <= '9') ++digits;
        if (digits < format.size() && format[digits] == '$' && digits > end) {
            // Numbers in the format count from 1, positions from 0. With the values "A" and "B",
            // "%2$s of %1$s" gives "B of A". A numbered conversion leaves `next` alone, so one
            // format should either number all its conversions or none. The same number may appear
            // twice: "%1$X (%1$d)" shows 31 as "1F (31)".
            position = static_cast<std::size_t>(std::stoul(format.substr(end, digits - end))) - 1;
            end = digits + 1;
        } else {
            // Advances even if the value turns out to be missing, so later conversions keep their
            // own positions.
            ++next;
        }
        // Start of the part handed on unchanged; the argument number before it is left out because
        // snprintf gets just one value.
        const std::size_t flagsStart = end;
        while (end < format.size() && std::string_view("-+ #0123456789.").find(format[end]) != std::string_view::npos)
            ++end;
        // Ends before the length letters, which the next loop drops because converted() adds its
        // own. From "%06llX" only "06" and the final X are kept, and "%zu" works in the same way.
        const std::string_view flags(format.data() + flagsStart, end - flagsStart);
        while (end < format.size() && std::string_view("hlzjt").find(format[end]) != std::string_view::npos) ++end;
        // A format that ends inside a conversion is cut off there: the text so far is returned and
        // nothing is read past the end.
        if (end >= format.size()) break;
        // The pointer is null when the format names a value the message does not have; converted()
        // turns that into an empty string.
        const MessageValue* value = position < message.values.size() ? &message.values[position] : nullptr;
        out += converted(flags, format[end], value, language);
        // Leaves `at` on the conversion character, and the loop's own increment steps over it. In
        // "%ux%u" the x is therefore ordinary text between two numbers.
        at = end;
    }
    return out;
}

// Renders the failure, then its further faults, then the count of those not listed, each on a line
// of its own and with no line break at the end. Run locatedFailure beforehand if the text should
// name a file; a failure without a place shows its message alone.
std::string failureText(const Failure& failure, Language language) {
    // Reads only the fault it is given, not that fault's own `further` list, so a single level of
    // further faults is written.
    const auto one = [&](const Failure& fault) {
        std::string text;
        if (fault.place && fault.place->line == 0) {
            text += fault.place->file + ": ";
        } else if (fault.place) {
            // Gives the file:line:column form that compilers use, for example "names.txt:12:7: ".
            text += fault.place->file + ":" + std::to_string(fault.place->line) + ":" +
                    std::to_string(fault.place->column) + ": ";
            // The entry's text is either UTF-8 already or raw CP932 bytes, and the flag says
            // which. Converting UTF-8 as if it were CP932 would garble it.
            if (!fault.entry.empty()) text += (fault.entryInUtf8 ? fault.entry : utf8OfData(fault.entry)) + ": ";
        }
        return text + messageText(fault.message, language);
    };
    std::string text = one(failure);
    for (const Failure& fault : failure.further) text += "\n" + one(fault);
    // `unlisted` counts faults beyond those held in `further`; with 5 of them the last line reads
    // "and 5 more".
    if (failure.unlisted > 0) text += "\n" + messageText(Message(MessageId::MoreFaults, failure.unlisted), language);
    return text;
}

// Looks up the language at the time of the call. To keep several texts in one language, fetch it
// once and use the two-argument form.
std::string failureText(const Failure& failure) { return failureText(failure, chosenLanguage()); }

// Finds the line and column of a byte offset by walking the text from its start. The walk cannot
// begin near the offset, because a second byte may have the same value as a lead byte and only a
// scan from a known boundary tells them apart. Columns count characters, not bytes.
TextPlace placeInText(std::span<const std::uint8_t> cp932, std::size_t offset, bool fromUtf8) {
    TextPlace place;
    // An offset past the end is taken as the end of the text, which is how a fault at a missing
    // ending gets a place.
    const std::size_t end = std::min(offset, cp932.size());
    std::size_t at = 0;
    while (at < end) {
        const std::uint8_t byte = cp932[at];
        // CR, LF and CR LF each count as one line break, so files from different systems give the
        // same line numbers.
        if (byte == '\r' || byte == '\n') {
            ++place.line;
            place.column = 1;
            // The pair is skipped as one only if its LF also lies before the offset. For "AB", CR,
            // LF, "C", offset 4 (the C) skips both bytes and offset 3 (the LF) only the CR; either
            // way the result is column 1 of the following line.
            at += byte == '\r' && at + 1 < end && cp932[at + 1] == '\n' ? 2 : 1;
            continue;
        }
        // The same ranges as isCp932LeadByte. With fromUtf8 set, FF also starts a two-byte unit,
        // so the flag must match how the buffer was made or the columns after such a unit shift by
        // one.
        const bool leadByte = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ||
                              (fromUtf8 && byte == 0xFF);
        // The bound keeps `at` from passing the end. An offset that points at a character's second
        // byte therefore counts the lead byte as a column of its own.
        at += leadByte && at + 1 < end ? 2 : 1;
        ++place.column;
    }
    return place;
}

// Attaches the file name and, where an offset is known, the line and column. `text` must be the
// same buffer that the offsets in the failure were counted in. The failure is taken by value and
// returned, so the caller has to use the result.
Failure locatedFailure(std::string_view fileName, std::span<const std::uint8_t> text, Failure failure,
                       bool fromUtf8) {
    // Three cases: an offset is turned into a place, replacing a place already set; a place
    // without an offset is kept; with neither, the fault is put down to the whole file. Because a
    // place is kept, a second call with another file name does not relabel a fault that is already
    // located.
    if (failure.at) {
        const TextPlace place = placeInText(text, *failure.at, fromUtf8);
        failure.place = FaultPlace{fileNameText(fileName), place.line, place.column};
        // Cleared so that a later call cannot apply this offset to a different text and overwrite
        // the place just found.
        failure.at.reset();
    } else if (!failure.place) {
        failure.place = FaultPlace{fileNameText(fileName), 0, 0};  // the file as a whole
    }
    // Each further fault goes through the same three cases on its own, so one list may mix located
    // faults with faults of the whole file. The recursion also reaches any faults nested inside
    // them.
    for (Failure& fault : failure.further) fault = locatedFailure(fileName, text, std::move(fault), fromUtf8);
    return failure;
}

// The one step a file name passes through on its way into a message or a place. It makes no
// conversion, so the caller's bytes are what the user sees; any change to how names are displayed
// belongs here.
std::string fileNameText(std::string_view name) { return std::string(name); }

// Passes only the name. The format has a second %s for a reason, which then has no value and comes
// out empty: "cannot write a.txt".
Message cannotWriteMessage(std::string_view name) { return Message(MessageId::CannotWrite, fileNameText(name)); }

// The reason is left out here as well, so the text is just "cannot read" and the name; a caller
// that knows the reason has to build the message with a second value.
Message cannotReadMessage(std::string_view name) { return Message(MessageId::CannotRead, fileNameText(name)); }

// The plain sentence, without figures. The RoomOverDetail and RoomItemDetail formats open with a
// bracket, in English after a space, so that they can follow directly after it.
Message notEnoughRoomMessage() { return Message(MessageId::NotEnoughRoom); }

}  // namespace zelm
