#pragma once
// The program's own texts, in the user's language: one table of every message
// and label of the core (Japanese and English), and the messages that several
// commands share. Texts are program text (CP932); file names arrive in the
// file system's encoding.
//
// The language comes from the environment each time a text is asked for:
// ZELM_LANG=ja|en when set, else the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty: a value starting with "ja" gives Japanese,
// anything else English. Exchange files, script keywords and file-dialog
// filters are never translated and do not come from here.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/cp932.h"
#include "base/status.h"

namespace zelm {

enum class Language { Japanese, English };

// The language the settings give; a null or empty pointer is an unset variable.
Language languageFromSettings(const char* zelmLang, const char* lcAll, const char* lcMessages, const char* lang);
// The language of this process's environment.
Language chosenLanguage();

// Every text of the core. Each has a Japanese and an English form in the
// table (messages.cpp); the formats take the same arguments in both.
enum class MessageId {
    // Shared by many commands.
    CannotWrite,         // "%sに書き込めませんでした": a file name
    CannotRead,          // "%sが読み込めません": a file name
    NotEnoughRoom,       // "容量が足りません"
    NoFileName,          // an empty path
    PathNamesNoFile,     // a path that ends in a folder separator: the path
    NoWorkingFolder,     // a relative path, the working folder gone: the path
    NotAFile,            // a folder, device or FIFO: a file name
    FileTooLarge,        // a file name, its size
    ImageWrongSize,      // a file name, its size
    RoomOverDetail,      // area, needed, room, over
    RoomItemDetail,      // area, needed, room, what, number, bytes
    RoomItemsDetail,     // area, needed, room, what, number, bytes, count
    AreaNames,
    AreaPalettes,
    AreaFreeRegions,
    // The codecs' errors.
    CodecNoError,
    CodecStreamOutsideRom,
    CodecReferenceOutsideRom,
    CodecPackedTooLong,
    CodecUnpackedTooLong,
    CodecBadInputSize,
    CodecUnknown,
    // The text encoders.
    WordNotUsable,            // "(%s)は使用できません": the word
    NameCharNotUsable,        // "%sは使用できません%d %d": character, item, first byte
    MessageCharNotUsable,     // "%sは使用できません%d %d %d %d": character, bytes, item, offset
    NameTextOverLimit,        // name number, limit
    MessageTextOverLimit,     // message number, limit
    NameCodeOverlapsEnd,      // name number, code
    NameDisplayOverLimit,     // limit
    NameHoldsZeroByte,        // name number
    NameReferenceUnclosed,    // the reference as written
    NameEscapeMalformed,      // name number, escape as written
    MessageEscapeMalformed,   // message number, escape as written
    MessageLoneSlash,         // message number
    MessageEndMarkMissing,    // message number
    NameLinePrefixBroken,     // line
    NameCountWrong,           // names found, names needed
    MessageHeaderBroken,      // line
    MessageCountWrong,        // entries found, entries needed
    RomNameRunsOffRom,        // offset
    RomNameCodesOverLimit,    // offset, limit
    RomNameTextOverLimit,     // offset, limit
    NoSuchName,               // number
    NoSuchMessage,            // number
    MessageCannotBePacked,    // number, codec error
    // The catalogue, the writer and the imports.
    PointerOutsideRom,        // what, number, three pointer bytes
    DataDamaged,              // what, number, codec error
    EventDataDamaged,         // event number, codec error
    CannotBePacked,           // what, number, codec error
    CatalogueCountsWrong,
    BlockHasNoSlot,           // position, serial, index
    SharedFaceNumberDiffers,  // face, face, face number
    KeptFaceDoesNotFit,       // face, new size, old size
    KeptFaceOverlaps,         // face, first offset, end offset
    MovedBlockPointerOutside, // pointer offset
    // The PNG files of the graphics.
    PngDamaged,               // file, libpng's reason
    PngInterlaced,            // file
    PngWrongSize,             // file, width, height, wanted width, wanted height
    PngPixelRefused,          // file, x, y, why
    PngNumberAbove15,         // colour number
    PngColourNotInPalette,    // red, green, blue
    PngPartlyTransparent,     // alpha
    PngNotBuilt,              // file
    // What a message is about.
    WhatFaceGraphic,
    WhatFacePalette,
    WhatPalette,
    WhatUnitGraphic,
    WhatName,
    WhatMessage,
    WhatText,
    WhatRomArea,
    WhatCharacterList,
    WhatPaletteFile,
    WhatGlyphFile,
    WhatTileSheet,
    WhatIpsPatch,
    // The change script.
    KeywordTooLong,           // line
    FileNameTooLong,          // line
    FileNameMissing,          // line, what file
    NumbersMissing,           // line
    NumberWithoutDigits,      // line
    NumberMalformed,          // line, number as written
    ScriptHasNoCommand,
    NumberOutOfRange,         // line, number as written, what
    EntryCutShort,            // line
    IpsPatchRefused,          // file name as written, reason
    IpsRecordOutside,         // file name as written, target
    IpsCutShort,
    IpsNotIps,
    IpsTargetOutside,
    // BPS patches.
    BpsTooShort,
    BpsBadMark,
    BpsBadChecksum,
    BpsSourceMismatch,
    BpsBadAction,
    BpsOutOfRange,
    // The dialog's categories and buttons.
    CategoryRom,
    CategoryFaceGraphics,
    CategoryFaceBitmap,
    CategoryUnitGraphics,
    CategoryNameList,
    CategoryMessageTexts,
    CategoryChangeScript,
    CategoryEvents,
    ButtonSave,
    ButtonReload,
    ButtonExport,
    ButtonImport,
    // The data viewer.
    ViewerMenuItem,
    ViewerTitle,
    ViewerTabNames,
    ViewerTabMessages,
    ViewerTabFaces,
    ViewerTabUnits,
    ViewerTabRoom,
    ViewerSearchPlaceholder,
    ViewerColumnNumber,
    ViewerColumnText,
    ViewerColumnLine,
    ViewerFaceLabel,          // face (hexadecimal, then decimal), face number
    ViewerUnitUnderPointer,   // unit graphic (hexadecimal, then decimal)
    ViewerRoomFigures,        // needed, room
    ViewerSharedTotal,        // needed, room, percent
    DiscardUnsavedChanges,
    // Starting the desktop dialog.
    NoDisplay,
    NoDesktopDialogBuilt,
    DialogUsage,
    // The batch front end's help and usage errors.
    HelpProgram,
    HelpRun,
    HelpRunImage,
    HelpExport,
    HelpEncoding,
    HelpImport,
    HelpScript,
    HelpSavePatch,
    HelpSave,
    HelpReload,
    HelpInfoStep,
    HelpSample,
    HelpSamplePath,
    HelpSampleSeed,
    HelpSamplePalettes,
    HelpInfo,
    HelpInfoImage,
    HelpDiff,
    HelpDiffFirst,
    HelpDiffSecond,
    HelpDiffKind,
    HelpView,
    HelpViewImage,
    HelpHelpFlag,
    HelpVersionFlag,
    HelpUsageLabel,
    HelpOptionsLabel,
    HelpSubcommandLabel,
    HelpRequiredLabel,
    HelpPositionalsLabel,
    BatchUnknownCommand,    // the word typed
    BatchUnknownOption,     // the option typed
    BatchNeedsKindAndPath,  // option
    BatchUnknownKind,       // option, kind
    BatchPatchExtension,    // path
    BatchNotBuilt,          // step as typed
    // The fill report of `zelm info` and `--info`.
    InfoArea,
    InfoNeeded,
    InfoRoom,
    InfoLeft,
    InfoSave,
    InfoNames,
    InfoPalettes,
    InfoFaces,
    InfoUnitGraphics,
    InfoMessages,
    InfoAllThree,
    InfoFits,
    InfoDoesNotFit,
    InfoNotes,           // kept faces, blocks that fit no region
    InfoCopierHeader,
    InfoChecksum,
    InfoChecksumState,   // stored, complement, holds or not, computed
    InfoHolds,
    InfoDoesNotHold,
    InfoRefused,         // the refusal
    DesktopDialogMissing,
    Count_
};

// The format of `id` in `language`, as program text (CP932).
std::string messageFormat(MessageId id, Language language);
inline std::string messageFormat(MessageId id) { return messageFormat(id, chosenLanguage()); }

// The text of `id` in the chosen language with its values filled in.
template <class... Args>
std::string messageText(MessageId id, Args... args) {
    if constexpr (sizeof...(Args) == 0) {
        return messageFormat(id);
    } else {
        return formatText(messageFormat(id), args...);
    }
}

// Where byte `offset` of a text stands as the user's editor shows it: line
// and column from 1, columns counted in characters. CR LF, a lone CR and a
// lone LF each end a line. `fromUtf8` marks the CP932 text of a UTF-8 file,
// in which FF FF stands for one character that CP932 lacks.
struct TextPlace {
    int line = 1;
    int column = 1;
};
TextPlace placeInText(std::span<const std::uint8_t> cp932, std::size_t offset, bool fromUtf8 = false);

// The one way a failure of a user's file is reported: with an offset, its
// message gets "file:line:column: " and its entry ("entry: ") in front,
// as in "texts.txt:976:12: ##No.01 2A: Ｈは使用できません..."; without one it
// stands as it is. `text` is the file's text as the parser read it.
std::string locatedMessage(std::string_view fileName, std::span<const std::uint8_t> text, const Failure& failure,
                           bool fromUtf8 = false);
// The same as a failure to hand on: its message located, its offset spent.
Failure locatedFailure(std::string_view fileName, std::span<const std::uint8_t> text, const Failure& failure,
                       bool fromUtf8 = false);

// A file name as the program's text shows it.
std::string fileNameText(std::string_view nativeName);

std::string cannotWriteMessage(std::string_view nativeName);  // "%sに書き込めませんでした"
std::string cannotReadMessage(std::string_view nativeName);   // "%sが読み込めません"
std::string notEnoughRoomMessage();                           // "容量が足りません"

}  // namespace zelm
