#include "platform/file_error.h"

#include "platform/messages.h"
#include "text/cp932.h"

namespace zelm {

std::string fileErrorText(const FileError& error, std::string_view nameText) {
    const std::string name(nameText);
    switch (error.kind) {
        case FileErrorKind::CannotRead:
            return formatText(cp932FromUtf8("%sが読み込めません"), name.c_str());
        case FileErrorKind::CannotWrite:
            return formatText(cp932FromUtf8("%sに書き込めませんでした"), name.c_str());
        case FileErrorKind::NoFileName:
            if (name.empty()) return cp932FromUtf8("ファイル名がありません");
            return formatText(cp932FromUtf8("%sにはファイル名がありません"), name.c_str());
        case FileErrorKind::NoWorkingFolder:
            return formatText(cp932FromUtf8("作業フォルダがなくなったため%sが開けません"), name.c_str());
        case FileErrorKind::NotAFile:
            return formatText(cp932FromUtf8("%sはファイルではありません"), name.c_str());
        case FileErrorKind::TooLarge:
            return formatText(cp932FromUtf8("%sは大きすぎます（%lldバイト）"), name.c_str(),
                              static_cast<long long>(error.size));
    }
    return {};
}

std::string fileErrorMessage(const FileError& error, std::string_view nativeName) {
    return fileErrorText(error, fileNameText(nativeName));
}

}  // namespace zelm
