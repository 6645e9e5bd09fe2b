#include "app/data_viewer.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/main_dialog.h"
#include "app/ui_text.h"
#include "catalogue/rom_writer.h"
#include "gui_test_support.h"
#include "support/scripted_platform.h"
#include "support/test_support.h"

namespace zelm {
namespace {

TEST(DataViewer, ListsEveryNameAndMessageAndSearchesAsOneTypes) {
    const EditorState state = test::loadedDemoState();
    DataViewer viewer(state);
    ASSERT_EQ(viewer.tabs()->count(), 5);
    EXPECT_EQ(viewer.tabs()->tabText(DataViewer::MessagesTab), uiLiteral("テキスト"));
    EXPECT_EQ(viewer.nameTable()->model()->rowCount(), kNameCount);
    EXPECT_EQ(viewer.messageTable()->model()->rowCount(), kTextCount);

    // A phrase of message 0x12A: the rows left are exactly the messages holding it.
    const auto messages = listMessages(state);
    const std::string& text = messages[0x12A].text;
    const std::string phrase = text.substr(0, std::min<std::size_t>(text.find('\r'), 12));
    ASSERT_FALSE(phrase.empty());
    int holding = 0;
    for (const ListedEntry& entry : messages) holding += entryMatches(entry, phrase) ? 1 : 0;
    // Typed one character after the other: the list follows each.
    const QString typed = QString::fromStdString(phrase);
    for (qsizetype length = 1; length <= typed.size(); ++length) viewer.messageSearch()->setText(typed.left(length));
    const QAbstractItemModel* shown = viewer.messageTable()->model();
    ASSERT_EQ(shown->rowCount(), holding);
    bool found = false;
    for (int row = 0; row < shown->rowCount(); ++row) {
        found = found || shown->index(row, 0).data().toString() == QStringLiteral("##No.01 2A");
    }
    EXPECT_TRUE(found);
    // The first row shown is the first message holding it, with its line in the export.
    const auto first = std::find_if(messages.begin(), messages.end(),
                                    [&](const ListedEntry& entry) { return entryMatches(entry, phrase); });
    EXPECT_EQ(shown->index(0, 0).data().toString(), QString::fromStdString(first->label));
    EXPECT_EQ(shown->index(0, 2).data().toInt(), first->exportLine);

    // By number, and back to everything.
    viewer.nameSearch()->setText(QStringLiteral("F1 A3"));
    ASSERT_EQ(viewer.nameTable()->model()->rowCount(), 1);
    EXPECT_EQ(viewer.nameTable()->model()->index(0, 0).data().toString(), QStringLiteral("[F1 A3]"));
    viewer.nameSearch()->clear();
    EXPECT_EQ(viewer.nameTable()->model()->rowCount(), kNameCount);
}

TEST(DataViewer, RoomBarsShowWhatTheFillReportComputes) {
    const EditorState state = test::loadedDemoState();
    DataViewer viewer(state);
    const FillReport report = measureFill(state);
    const AreaFill areas[] = {report.names, report.palettes};
    ASSERT_EQ(viewer.roomBars().size(), std::size(areas));
    for (std::size_t i = 0; i < std::size(areas); ++i) {
        const QProgressBar* bar = viewer.roomBars()[i];
        EXPECT_EQ(bar->maximum(), areas[i].room) << i;
        EXPECT_EQ(bar->value(), std::min(areas[i].needed, areas[i].room)) << i;
        EXPECT_TRUE(bar->text().contains(QString::number(areas[i].needed))) << bar->text().toStdString();
    }
    // Faces, unit graphics and messages: one bar of three parts against the
    // room they share, and their total.
    const SharedRoomBar* shared = viewer.sharedRoomBar();
    ASSERT_EQ(shared->parts().size(), 3u);
    EXPECT_EQ(shared->parts()[0].bytes, report.faces.needed);
    EXPECT_EQ(shared->parts()[1].bytes, report.unitGraphics.needed);
    EXPECT_EQ(shared->parts()[2].bytes, report.messages.needed);
    EXPECT_EQ(shared->room(), report.faces.room);
    EXPECT_TRUE(shared->fits());
    const long long total = report.faces.needed + report.unitGraphics.needed + report.messages.needed;
    const QString figures = viewer.sharedRoomFigures()->text();
    EXPECT_TRUE(figures.contains(uiLiteral("合計 %1 / %2 バイト（%3%）").arg(total).arg(report.faces.room).arg(total * 100 / report.faces.room)))
        << figures.toStdString();
    EXPECT_TRUE(figures.contains(QString::number(report.unitGraphics.needed))) << figures.toStdString();
}

TEST(DataViewer, DrawsEveryFaceWithItsPalettesAndTellsTheUnitUnderThePointer) {
    const EditorState state = test::loadedDemoState();
    DataViewer viewer(state);
    ASSERT_EQ(viewer.faceList()->count(), kFaceCount);
    const QListWidgetItem* face = viewer.faceList()->item(130);
    // Numbered as its file (face82.png), with the decimal beside it.
    EXPECT_EQ(face->text(), uiLiteral("82（130）顔番号 ") +
                                QStringLiteral("%1").arg(state.catalogue.faceBlocks()[130].index, 2, 16, QChar('0')).toUpper());
    EXPECT_FALSE(face->icon().isNull());
    viewer.faceList()->setCurrentRow(130);
    ASSERT_FALSE(viewer.paletteView()->pixmap().isNull());
    EXPECT_EQ(viewer.paletteView()->pixmap().height() % 8, 0);  // eight sub-palettes

    viewer.tabs()->setCurrentIndex(DataViewer::UnitsTab);
    viewer.show();
    // Cells of 16 x 16 pixels shown at twice their size, 32 a row.
    QWidget* sheet = viewer.unitSheet();
    EXPECT_EQ(sheet->size(), QSize(2 * 512, 2 * 2960));
    QMouseEvent move(QEvent::MouseMove, QPointF(3 * 32 + 5, 2 * 32 + 5), QPointF(), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(sheet, &move);
    EXPECT_EQ(viewer.unitUnderPointer()->text(), uiLiteral("ユニットグラフィック 0043（67）"));
}

TEST(DataViewer, OpensFromTheMenuAndFollowsEveryCommand) {
    EditorState state = test::loadedDemoState();
    ScriptedPlatform platform;
    // The command renames name 5, as an import would.
    MainDialog dialog(state, platform, [](Operation, EditorState& edited, Platform&) {
        edited.catalogue.nameBlocks[5].unpacked = {0x82, 0xA0, 0};  // あ
        return true;
    });
    ASSERT_NE(dialog.viewDataAction(), nullptr);
    EXPECT_EQ(dialog.viewDataAction()->text(), uiLiteral("データを表示(&V)..."));
    dialog.show();
    dialog.viewDataAction()->trigger();
    DataViewer* viewer = dialog.dataViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    test::pickCategory(*dialog.categoryCombo(), 4);  // the name list
    dialog.secondButton()->click();
    EXPECT_EQ(viewer->nameTable()->model()->index(5, 1).data().toString(), uiLiteral("あ"));
}

}  // namespace
}  // namespace zelm
