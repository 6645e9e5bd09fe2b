#include "app/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

#include "app/ui_text.h"

namespace zelm {

QFont dialogFont() {
    constexpr int kPointSize = 9;
    // The template's face first (fontconfig may list it under either name),
    // then the Japanese sans-serifs that Debian packages.
    const QStringList preferred = {uiLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                                   QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                                   QStringLiteral("IPAGothic"), QStringLiteral("VL PGothic")};
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : preferred) {
        if (installed.contains(family, Qt::CaseInsensitive)) return QFont(family, kPointSize);
    }
    QFont fallback(QString(), kPointSize);
    fallback.setStyleHint(QFont::SansSerif);
    return fallback;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // Rounded average over the alphabet, as dialog templates measure it.
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseWidth_ = std::max(1, (alphabet / 26 + 1) / 2);
    baseHeight_ = std::max(1, metrics.height());
}

// Rounded to the nearest pixel, halves upwards.
int DialogUnits::x(int units) const { return (units * baseWidth_ + 2) / 4; }
int DialogUnits::y(int units) const { return (units * baseHeight_ + 4) / 8; }

}  // namespace zelm
