#include "codec/codec_error.h"

#include "base/cp932.h"

namespace zelm {

std::string codecErrorText(CodecError error) {
    switch (error) {
        case CodecError::None:
            return cp932FromUtf8("エラーはありません");
        case CodecError::StreamOutsideImage:
            return cp932FromUtf8("圧縮データがROMの範囲外にあります");
        case CodecError::ReferenceOutsideImage:
            return cp932FromUtf8("辞書の参照がROMの範囲外を指しています");
        case CodecError::PackedTooLarge:
            return cp932FromUtf8("圧縮データが4096バイトを超えています");
        case CodecError::UnpackedTooLarge:
            return cp932FromUtf8("展開後のデータが4096バイトを超えています");
        case CodecError::InputTooLarge:
            return cp932FromUtf8("圧縮する入力の大きさが不正です(上限4096バイト)");
    }
    return cp932FromUtf8("不明なエラーです");
}

}  // namespace zelm
