/*
 * Gives the Japanese or the English wording by the language in force at each call, so a string
 * already fetched keeps its language.
 */
#include "win32/window_texts.h"

#include "base/messages.h"
#include "win32/win32_text.h"

namespace zelm {

std::wstring windowText(WindowText text) {
    const bool japanese = chosenLanguage() == Language::Japanese;
    switch (text) {
        case WindowText::AboutMenuItem:
            return wideFromUtf8(japanese ? "ZELM のﾊﾞｰｼﾞｮﾝ情報(&A)..." : "&About ZELM...");
        case WindowText::AboutCaption: return wideFromUtf8(japanese ? "ZELMのﾊﾞｰｼﾞｮﾝ情報" : "About ZELM");
        case WindowText::Ok: return L"OK";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

}  // namespace zelm
