#pragma once
// The names of the program's own texts. A failure carries one of them with
// its values; the front end renders it in the user's language (messages.h).

namespace zelm {

// Every text of the core. Each has a Japanese and an English form in the
// table (messages.cpp); the formats take the same arguments in both.
enum class MessageId {
    // Shared by many commands.
    CannotWrite,         // "%sに書き込めませんでした": a file name, the reason
    CannotRead,          // "%sが読み込めません": a file name, the reason
    NotEnoughRoom,       // "容量が足りません"
    NoFileName,          // an empty path
    PathNamesNoFile,     // a path that ends in a folder separator: the path
    NoWorkingFolder,     // a relative path, the working folder gone: the path
    NotAFile,            // a folder, device or FIFO: a file name
    FileTooLarge,        // a file name, its size
    ImageWrongSize,      // a file name, its size
    FileSizeWrong,       // a file name, its size, the size its kind has
    ExportNameClash,     // the chosen file's name, the companion's name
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
    PngColourNotInReordered,  // red, green, blue
    PngColourAmbiguous,       // red, green, blue, colour number, colour number
    PngPaletteEntryChanged,   // file, entry, red, green, blue, exported red, green, blue
    PngUnusedCellDrawn,       // cell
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
    // The file types the save dialogs add to the ones they always had.
    FileTypeNameListUtf8,
    FileTypeNameListUtf8Bom,
    FileTypeMessagesUtf8,
    FileTypeMessagesUtf8Bom,
    FileTypeBpsPatch,
    FileTypeIpsPatch,
    UnsavedBeforeQuit,
    UnsavedBeforeReload,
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
    BatchUnknownOptionMeant,   // the option typed, the option meant
    BatchUnknownCommandMeant,  // the word typed, the subcommand meant
    BatchNeedsKindAndPath,  // option
    BatchUnknownKind,       // option, kind
    BatchUnknownKindMeant,  // option, kind, the kind meant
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
    // Editing names and messages in place.
    EditNameLineBreak,       // name
    EditMessageEndMark,      // message
    EditReplaceRefused,      // entries that would not encode
    EditNamesChanged,        // changed, all (figures as text)
    EditMessagesChanged,     // changed, all (figures as text)
    EditColumnOriginal,
    EditFilterAll,
    EditFilterChanged,
    EditFilterUnchanged,
    EditApply,
    EditUndo,
    EditRedo,
    EditOpenOriginal,
    EditSave,
    EditFindPlaceholder,
    EditReplacePlaceholder,
    EditFindAll,
    EditReplaceAll,
    EditMatches,             // matches, entries
    EditDiscardUnwritable,   // why the text cannot be written
    HelpViewOriginal,
    DesktopDialogMissing,
    MoreFaults,          // how many faults were not listed
    Joined,              // up to four messages written one after another
    // Text files as editors write them.
    NotUnicode,              // the form read ("UTF-8"), the bytes in hexadecimal
    CharacterHasNoShiftJis,  // the character, its code point ("U+00E9")
    WriteInstead,            // a hint: what to write in its place
    KeywordNearMiss,         // line, the token, the keyword meant
    KeywordWideMark,         // line
    CharListNotFullWidth,    // the character, a hint
    CharListBlank,
    CharListTooLong,         // characters
    NameLineMissing,         // names found, needed, the prefix missing
    NameLineRepeated,        // names found, needed, the prefix
    NameLineOutOfOrder,      // names found, needed, the prefix
    MessageEntryMissing,     // entries found, needed, the header missing
    MessageEntryRepeated,    // entries found, needed, the header
    MessageEntryOutOfOrder,  // entries found, needed, the header
    IpsRecordRunsPastEnd,    // file name as written, target, bytes
    FileNameAmbiguous,       // file name as written, the files it could be
    ReasonNoSuchFile,        // why a file cannot be read or written
    ReasonNoPermission,
    ReasonDiskFull,
    ReasonNameTooLong,
    ReasonReadOnly,
    Count_
};

}  // namespace zelm
