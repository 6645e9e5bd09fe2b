/*
 * Checks that both dialogs are laid out in dialog units, a grid derived from the dialog font, and
 * not in fixed pixels. The first test ties the unit conversion to the font's metrics, the second
 * makes sure that the face found on the machine can draw the Japanese labels, and the third
 * compares real widget geometry with template rectangles converted by the same class. Expected
 * pixel values are computed from the font at run time, so they follow whatever size it has there.
 */
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/about_dialog.h"
#include "app/dialog_units.h"
#include "app/main_dialog.h"
#include "app/ui_text.h"
#include "support/scripted_platform.h"

namespace zelm {
namespace {

TEST(DialogUnits, FollowTheFontsAverageWidthAndHeight) {
    const QFont font = dialogFont();
    const DialogUnits units(font);
    const QFontMetrics metrics(font);
    EXPECT_EQ(units.baseHeight(), metrics.height());
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The tolerance is half a pixel for each of the 52 letters: an alphabet 338 pixels wide
    // averages 6.5, and a base width rounded to 7 gives 364, exactly 26 away.
    EXPECT_LE(std::abs(units.baseWidth() * 52 - alphabet), 26);  // the average, rounded
    EXPECT_EQ(units.x(4), units.baseWidth());
    EXPECT_EQ(units.y(8), units.baseHeight());
    EXPECT_EQ(units.x(0), 0);
    EXPECT_EQ(units.x(400), 100 * units.baseWidth());
    // Rounded to the nearest pixel: one unit is a quarter (an eighth) of the base.
    EXPECT_EQ(units.x(1), (units.baseWidth() + 2) / 4);
    // Adding half the divisor rounds to nearest in integer division: a base height of 15 gives (45
    // + 4) / 8 = 6 for 5.625, where 45 / 8 would give 5.
    EXPECT_EQ(units.y(3), (3 * units.baseHeight() + 4) / 8);
}

TEST(DialogUnits, TheDialogFontHasEveryCharacterOfTheLabels) {
    const QFont font = dialogFont();
    EXPECT_EQ(font.pointSize(), 9);
    // A Japanese face of its own, not whatever face the system falls back to.
    const QStringList japanese = {uiLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                                  QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                                  QStringLiteral("IPAGothic"), QStringLiteral("VL PGothic")};
    // QFontInfo names the face that font matching really picked; font.family() would just repeat
    // the requested name.
    const QString family = QFontInfo(font).family();
    EXPECT_TRUE(japanese.contains(family, Qt::CaseInsensitive)) << family.toStdString();
    const QFontMetrics metrics(font);
    for (const char* label : {"ROM", "顔グラフィック", "顔グラBMP", "ユニットグラフィック等", "名前リスト",
                              "テキスト", "変更点書き込み", "イベント", "保存", "再読込", "抜き出し", "書き込み",
                              "ZELMのﾊﾞｰｼﾞｮﾝ情報"}) {
        // Walks whole code points, so that a character stored as a surrogate pair would be looked
        // up as one.
        for (char32_t character : uiLiteral(label).toUcs4()) {
            EXPECT_TRUE(metrics.inFontUcs4(character)) << label << " U+" << std::hex << unsigned(character);
        }
    }
}

TEST(DialogUnits, BothDialogsAreLaidOutFromTheirTemplates) {
    EditorState state;
    ScriptedPlatform platform;
    MainDialog dialog(state, platform);
    const DialogUnits units(dialog.font());
    EXPECT_EQ(dialog.size(), units.size(111, 79));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());  // not resizable
    EXPECT_EQ(dialog.firstButton()->geometry(), units.rect(16, 45, 33, 15));
    EXPECT_EQ(dialog.secondButton()->geometry(), units.rect(61, 45, 35, 15));
    const QRect combo = dialog.categoryCombo()->geometry();
    EXPECT_EQ(combo.topLeft(), units.rect(16, 19, 81, 87).topLeft());
    EXPECT_EQ(combo.width(), units.x(81));
    EXPECT_LT(combo.height(), units.y(87));  // the closed list; 87 units hold the dropped one

    AboutDialog about;
    // Units are taken from this dialog's own font, so the check holds even if the two dialogs'
    // fonts differ.
    const DialogUnits aboutUnits(about.font());
    EXPECT_EQ(about.size(), aboutUnits.size(203, 57));
    EXPECT_EQ(about.okButton()->geometry(), aboutUnits.rect(151, 17, 38, 15));
    EXPECT_EQ(about.versionLabel()->geometry().topLeft(), aboutUnits.rect(40, 10, 60, 8).topLeft());
    EXPECT_EQ(about.buildLabel()->geometry().topLeft(), aboutUnits.rect(40, 25, 102, 8).topLeft());
    // The whole version line shows, even where the font is wider than the template's.
    EXPECT_GE(about.versionLabel()->width(), about.versionLabel()->sizeHint().width());
    EXPECT_TRUE(about.rect().contains(about.buildLabel()->geometry()));
}

}  // namespace
}  // namespace zelm
