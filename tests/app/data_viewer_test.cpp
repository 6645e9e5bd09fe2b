#include "app/data_viewer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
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
#include <vector>

#include "app/main_dialog.h"
#include "app/ui_text.h"
#include "base/messages.h"
#include "catalogue/rom_writer.h"
#include "support/demo_image.h"
#include "text/message_file.h"
#include "text/text_codec.h"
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

// The number and line columns hold the widest entry of every row shown, the
// last messages' as much as the first ones'.
TEST(DataViewer, SizesTheNumberAndLineColumnsToTheirWidestEntry) {
    const EditorState state = test::loadedDemoState();
    DataViewer viewer(state);
    viewer.tabs()->setCurrentIndex(DataViewer::MessagesTab);
    viewer.show();
    QTableView* table = viewer.messageTable();
    const auto widestOf = [&](int column) {
        int widest = 0;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            widest = std::max(widest, table->sizeHintForIndex(table->model()->index(row, column)).width());
        }
        return widest;
    };
    for (const int column : {DataViewer::NumberColumn, DataViewer::LineColumn}) {
        EXPECT_GE(table->horizontalHeader()->sectionSize(column), widestOf(column)) << column;
    }
    // The rows a search leaves.
    viewer.messageSearch()->setText(QStringLiteral("15"));
    QApplication::processEvents();
    ASSERT_GT(table->model()->rowCount(), 0);
    ASSERT_LT(table->model()->rowCount(), kTextCount);
    for (const int column : {DataViewer::NumberColumn, DataViewer::LineColumn}) {
        EXPECT_GE(table->horizontalHeader()->sectionSize(column), widestOf(column)) << column;
    }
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
        Outcome renamed;
        renamed.changed.add(LoadedCategory::Names);
        return std::optional<Outcome>(renamed);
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

// The clear buttons' icon comes from the desktop's icon theme, whose index
// the first lookup reads: the window opens without them and they follow its
// first picture.
TEST(DataViewer, TheSearchFieldsGetTheirClearButtonsOnceTheWindowIsPainted) {
    EditorState state = test::loadedDemoState();
    DataViewer viewer(state);
    const std::vector<QLineEdit*> fields = {viewer.nameSearch(), viewer.messageSearch(), viewer.findField()};
    for (QLineEdit* field : fields) {
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->isClearButtonEnabled()) << field->placeholderText().toStdString();
    }
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    for (QLineEdit* field : fields) {
        EXPECT_TRUE(QTest::qWaitFor([field] { return field->isClearButtonEnabled(); }))
            << field->placeholderText().toStdString();
    }
    EXPECT_FALSE(viewer.replaceField()->isClearButtonEnabled());
}

// The workbench: an entry edited in place, checked as it is typed.
TEST(DataViewer, EditsAMessageInPlaceWithItsFaultShownAtOnceAndTheRoomFollowing) {
    EditorState state = test::loadedDemoState();
    DataViewer viewer(state);
    const EntryEditing& editing = viewer.editing(EntryKind::Message);
    const EntryRef message{EntryKind::Message, 0x12A};
    viewer.selectEntry(message);
    EXPECT_EQ(viewer.tabs()->currentIndex(), DataViewer::MessagesTab);
    EXPECT_EQ(editing.editor->toPlainText().toStdString(), editableText(state, message));
    const QString roomBefore = editing.room->text();

    // A character the tables lack: the import's message, at once, and nothing applies.
    editing.editor->setPlainText(uiLiteral("だんちょう\nきた鬱"));
    EXPECT_TRUE(editing.fault->text().startsWith(uiLiteral("##No.01 2A:2:3: 鬱は使用できません"))) << editing.fault->text().toStdString();
    EXPECT_FALSE(editing.apply->isEnabled());
    EXPECT_FALSE(viewer.applyEdit(EntryKind::Message));
    EXPECT_FALSE(viewer.history().canUndo());

    // Fixed, and much longer: the room figures follow before anything applies.
    QString longer = uiLiteral("だんちょう\nきた");
    for (int k = 0; k < 20; ++k) longer += uiLiteral("、ながいながいことば");
    editing.editor->setPlainText(longer);
    EXPECT_TRUE(editing.fault->text().isEmpty()) << editing.fault->text().toStdString();
    EXPECT_TRUE(editing.apply->isEnabled());
    EXPECT_NE(editing.room->text(), roomBefore);
    const RomBlock before = state.catalogue.textBlocks()[0x12A];
    EXPECT_EQ(state.catalogue.textBlocks()[0x12A], before);  // only a preview so far

    // Applied: the row, the room bars and the undo follow.
    editing.apply->click();
    EXPECT_EQ(editableText(state, message), longer.toStdString());
    const QAbstractItemModel* rows = viewer.table(EntryKind::Message)->model();
    EXPECT_TRUE(rows->index(0x12A, DataViewer::TextColumn).data().toString().startsWith(uiLiteral("だんちょう \u21B5 きた")));
    EXPECT_EQ(viewer.sharedRoomBar()->parts()[2].bytes, measureFill(state).messages.needed);
    ASSERT_TRUE(viewer.undoButton()->isEnabled());
    viewer.undoButton()->click();
    EXPECT_EQ(state.catalogue.textBlocks()[0x12A], before);
    EXPECT_EQ(editing.editor->toPlainText().toStdString(), editableText(state, message));
    viewer.redoButton()->click();
    EXPECT_EQ(editableText(state, message), longer.toStdString());
}

// Leaving a row whose text would not be written asks first: no keeps the
// editor on the row with the text and its fault; yes drops the text and
// moves on. Closing the viewer asks the same. Nothing is ever applied.
TEST(DataViewer, LeavingATextThatWouldNotBeWrittenAsksBeforeDroppingIt) {
    EditorState state = test::loadedDemoState();
    ScriptedPlatform platform;
    DataViewer viewer(state);
    viewer.setUserInterface(&platform);
    viewer.show();
    const EntryEditing& editing = viewer.editing(EntryKind::Message);
    const EntryRef message{EntryKind::Message, 5};
    const RomBlock before = state.catalogue.textBlocks()[5];
    viewer.selectEntry(message);
    const QString bad = uiLiteral("あ\nい鬱");
    editing.editor->setPlainText(bad);
    const QString fault = editing.fault->text();
    ASSERT_FALSE(fault.isEmpty());
    const auto refusal = previewText(state, message, bad.toStdString()).refusal;
    ASSERT_TRUE(refusal);
    const std::string question = messageText(MessageId::EditDiscardUnwritable, failureText(*refusal));
    QTableView* table = viewer.table(EntryKind::Message);
    const auto moveTo = [&](int row) { table->setCurrentIndex(table->model()->index(row, DataViewer::TextColumn)); };

    platform.answerQuestion(false);
    moveTo(6);
    EXPECT_EQ(platform.questions(), std::vector<std::string>{question});
    EXPECT_EQ(table->currentIndex().row(), 5);
    EXPECT_TRUE(table->selectionModel()->isRowSelected(5, QModelIndex()));
    EXPECT_FALSE(table->selectionModel()->isRowSelected(6, QModelIndex()));
    EXPECT_EQ(editing.editor->toPlainText(), bad);
    EXPECT_EQ(editing.fault->text(), fault);
    EXPECT_FALSE(viewer.history().canUndo());

    platform.answerQuestion(true);
    moveTo(6);
    EXPECT_EQ(platform.questions().size(), 2u);
    EXPECT_EQ(table->currentIndex().row(), 6);
    EXPECT_EQ(editing.editor->toPlainText().toStdString(), editableText(state, {EntryKind::Message, 6}));
    EXPECT_TRUE(editing.fault->text().isEmpty());
    EXPECT_FALSE(viewer.history().canUndo());
    EXPECT_EQ(state.catalogue.textBlocks()[5], before);

    // A text that encodes goes without a question.
    moveTo(5);
    EXPECT_EQ(platform.questions().size(), 2u);

    editing.editor->setPlainText(bad);
    platform.answerQuestion(false);
    viewer.reject();
    EXPECT_EQ(platform.questions().size(), 3u);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(editing.editor->toPlainText(), bad);
    platform.answerQuestion(true);
    viewer.reject();
    EXPECT_EQ(platform.questions().size(), 4u);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_FALSE(viewer.history().canUndo());
    EXPECT_EQ(state.catalogue.textBlocks()[5], before);
}

// A name edited or its edit undone: every message that refers to it shows
// the name as it now is, and no other message changes.
TEST(DataViewer, MessagesShowANameAsItIsEdited) {
    EditorState state = test::loadedDemoState();
    const std::vector<ListedEntry> before = listMessages(state);
    // The name the first reference of the demo's messages refers to.
    int name = -1;
    for (const ListedEntry& message : before) {
        const std::size_t at = message.text.find("[F");
        if (at == std::string::npos || message.text.find(":(", at) != at + 6) continue;
        name = std::stoi(message.text.substr(at + 2, 1) + message.text.substr(at + 4, 2), nullptr, 16);
        break;
    }
    ASSERT_GE(name, 0);
    DataViewer viewer(state);
    const QAbstractItemModel* rows = viewer.table(EntryKind::Message)->model();
    const auto expectRowsAsListed = [&](const std::vector<ListedEntry>& listed) {
        ASSERT_EQ(rows->rowCount(), static_cast<int>(listed.size()));
        for (int row = 0; row < rows->rowCount(); ++row) {
            ASSERT_EQ(rows->index(row, DataViewer::TextColumn).data(Qt::ToolTipRole).toString(),
                      QString::fromStdString(listed[static_cast<std::size_t>(row)].text))
                << listed[static_cast<std::size_t>(row)].label;
        }
    };
    viewer.selectEntry({EntryKind::Name, name});
    viewer.editing(EntryKind::Name).editor->setPlainText(uiLiteral("アレス"));
    ASSERT_TRUE(viewer.applyEdit(EntryKind::Name));
    const std::vector<ListedEntry> after = listMessages(state);
    const std::string reference = nameReferenceStart(name) + std::string(uiLiteral("アレス)]").toStdString());
    const auto showing = std::count_if(after.begin(), after.end(), [&](const ListedEntry& message) {
        return message.text.find(reference) != std::string::npos;
    });
    EXPECT_GT(showing, 0);
    expectRowsAsListed(after);
    viewer.undo();
    expectRowsAsListed(before);
}

TEST(DataViewer, ShowsTheOriginalBesideMarksAndCountsTheChangesAndFiltersThem) {
    EditorState state = test::loadedDemoState();
    DataViewer viewer(state);
    viewer.setOriginal(std::make_unique<EditorState>(test::loadedDemoState()));
    const EntryEditing& editing = viewer.editing(EntryKind::Message);
    EXPECT_EQ(editing.progress->text(), uiLiteral("テキスト 5,607 件中 0 件を変更"));
    const QString originalText = viewer.table(EntryKind::Message)->model()->index(5, DataViewer::TextColumn).data().toString();

    // Moving on to the next entry takes what was typed.
    viewer.selectEntry({EntryKind::Message, 5});
    editing.editor->setPlainText(uiLiteral("かえた"));
    viewer.selectEntry({EntryKind::Message, 6});
    EXPECT_EQ(editableText(state, {EntryKind::Message, 5}), "かえた");
    EXPECT_EQ(editing.progress->text(), uiLiteral("テキスト 5,607 件中 1 件を変更"));
    const QAbstractItemModel* rows = viewer.table(EntryKind::Message)->model();
    EXPECT_FALSE(viewer.table(EntryKind::Message)->isColumnHidden(DataViewer::OriginalColumn));
    EXPECT_EQ(rows->index(5, DataViewer::OriginalColumn).data().toString(), originalText);
    EXPECT_EQ(rows->index(5, DataViewer::TextColumn).data().toString(), uiLiteral("かえた"));

    // Searching or filtering keeps the entry in the editor, untouched.
    editing.editor->setPlainText(uiLiteral("まだ"));
    viewer.messageSearch()->setText(QStringLiteral("##No.00 0"));
    viewer.messageSearch()->clear();
    EXPECT_EQ(editing.editor->toPlainText(), uiLiteral("まだ"));
    EXPECT_TRUE(editing.editor->isEnabled());
    EXPECT_NE(editableText(state, {EntryKind::Message, 6}), "まだ");
    viewer.selectEntry({EntryKind::Message, 5});
    EXPECT_EQ(editableText(state, {EntryKind::Message, 6}), "まだ");  // taken on moving on
    viewer.undo();

    editing.filter->setCurrentIndex(1);  // changed
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0, DataViewer::NumberColumn).data().toString(), QStringLiteral("##No.00 05"));
    editing.filter->setCurrentIndex(2);  // unchanged
    EXPECT_EQ(rows->rowCount(), kTextCount - 1);
    // Undone, it is unchanged again.
    viewer.undo();
    EXPECT_EQ(rows->rowCount(), kTextCount - 1);  // the rows stay until the filter is chosen again
    EXPECT_EQ(editing.progress->text(), uiLiteral("テキスト 5,607 件中 0 件を変更"));
    editing.filter->setCurrentIndex(0);
    EXPECT_EQ(rows->rowCount(), kTextCount);
}

TEST(DataViewer, ShowsEveryMatchBeforeAReplaceThatIsOneUndo) {
    EditorState state = test::loadedDemoState();
    DataViewer viewer(state);
    const BlockCatalogue before = state.catalogue;
    viewer.findField()->setText(uiLiteral("ﾀﾞﾝ"));
    EXPECT_FALSE(viewer.replaceAllButton()->isEnabled());  // nothing shown yet
    viewer.findButton()->click();
    const auto names = findInEntries(EntryKind::Name, listNames(state), "だん");
    const auto messages = findInEntries(EntryKind::Message, listMessages(state), "だん");
    ASSERT_GT(messages.size(), 1u);
    EXPECT_EQ(static_cast<std::size_t>(viewer.matchList()->count()), names.size() + messages.size());
    ASSERT_TRUE(viewer.replaceAllButton()->isEnabled());
    viewer.replaceField()->setText(uiLiteral("ダン"));
    viewer.replaceAllButton()->click();
    EXPECT_EQ(viewer.matchList()->count(), static_cast<int>(names.size() + messages.size()));  // ダン folds as だん
    EXPECT_NE(editableText(state, messages.front().entry).find("ダン"), std::string::npos);
    viewer.undo();
    EXPECT_TRUE(state.catalogue == before);

    // A replace that would not encode is refused whole, naming the entries.
    viewer.replaceField()->setText(uiLiteral("鬱"));
    viewer.findButton()->click();
    viewer.replaceAllButton()->click();
    EXPECT_FALSE(viewer.replaceFault()->isHidden());
    EXPECT_TRUE(viewer.replaceFault()->text().contains(QString::fromStdString(messageNumberLabel(messages.front().entry.number))))
        << viewer.replaceFault()->text().toStdString();
    EXPECT_TRUE(state.catalogue == before);
    EXPECT_FALSE(viewer.history().canUndo());
}

// What was typed and not applied is the latest change: undo takes it back
// and redo brings it again, a replace works on it, and the main window's
// commands and its quit see it. A text that would not be written stops each
// of them unless the user gives it up.
TEST(DataViewer, WhatWasTypedIsTheLatestChangeForUndoReplaceAndTheMainWindow) {
    EditorState state = test::loadedDemoState();
    ScriptedPlatform platform;
    std::vector<Operation> ran;
    MainDialog dialog(state, platform, [&](Operation operation, EditorState&, Platform&) {
        ran.push_back(operation);
        return std::optional<Outcome>(Outcome{});
    });
    std::vector<UnsavedMoment> asked;
    dialog.setUnsavedQuestion([&](UnsavedMoment moment) {
        asked.push_back(moment);
        return UnsavedAnswer::Cancel;
    });
    dialog.show();
    dialog.viewDataAction()->trigger();
    DataViewer& viewer = *dialog.dataViewer();
    const EntryEditing& editing = viewer.editing(EntryKind::Message);
    const EntryRef message{EntryKind::Message, 5};
    const std::string before = editableText(state, message);
    viewer.selectEntry(message);

    // Undo and redo.
    const QString typed = uiLiteral("あいう");
    editing.editor->setPlainText(typed);
    viewer.undoButton()->click();
    EXPECT_EQ(editableText(state, message), before);
    EXPECT_EQ(editing.editor->toPlainText().toStdString(), before);
    ASSERT_TRUE(viewer.redoButton()->isEnabled());
    viewer.redoButton()->click();
    EXPECT_EQ(editableText(state, message), typed.toStdString());
    EXPECT_EQ(editing.editor->toPlainText(), typed);

    // A replace over a text just typed.
    editing.editor->setPlainText(uiLiteral("かきく"));
    viewer.findField()->setText(uiLiteral("か"));
    viewer.findButton()->click();
    ASSERT_TRUE(viewer.replaceAllButton()->isEnabled());
    viewer.replaceField()->setText(uiLiteral("さ"));
    viewer.replaceAllButton()->click();
    EXPECT_EQ(editableText(state, message), uiLiteral("さきく").toStdString());
    EXPECT_EQ(editing.editor->toPlainText(), uiLiteral("さきく"));

    // A text that would not be written, kept: nothing runs, nothing ends.
    const QString bad = uiLiteral("あ鬱");
    const BlockCatalogue kept = state.catalogue;
    viewer.findField()->setText(uiLiteral("あ"));
    viewer.findButton()->click();
    ASSERT_TRUE(viewer.replaceAllButton()->isEnabled());
    const auto stopped = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(editing.editor->toPlainText(), bad);
        EXPECT_TRUE(state.catalogue == kept);
        EXPECT_TRUE(ran.empty());
        EXPECT_TRUE(asked.empty());
        EXPECT_TRUE(dialog.isVisible());
    };
    editing.editor->setPlainText(bad);
    platform.answerQuestion(false);
    viewer.undoButton()->click();
    stopped("undo");
    platform.answerQuestion(false);
    viewer.replaceAllButton()->click();
    stopped("replace");
    platform.answerQuestion(false);
    test::pickCategory(*dialog.categoryCombo(), 4);
    dialog.secondButton()->click();
    stopped("command");
    platform.answerQuestion(false);
    dialog.reject();
    stopped("quit");
    EXPECT_EQ(platform.questions().size(), 4u);

    // A text that encodes is an edit before the quit asks about unsaved changes.
    editing.editor->setPlainText(uiLiteral("たちつ"));
    dialog.reject();
    EXPECT_EQ(editableText(state, message), uiLiteral("たちつ").toStdString());
    EXPECT_EQ(asked, std::vector<UnsavedMoment>{UnsavedMoment::BeforeQuit});
    EXPECT_TRUE(dialog.isVisible());
    // And before a command runs.
    editing.editor->setPlainText(uiLiteral("なにぬ"));
    dialog.secondButton()->click();
    EXPECT_EQ(editableText(state, message), uiLiteral("なにぬ").toStdString());
    EXPECT_EQ(ran.size(), 1u);
}

TEST(DataViewer, AnEditInTheViewerIsTheMainWindowsUnsavedChangeAndItsSaveSavesIt) {
    EditorState state = test::loadedDemoState();
    ScriptedPlatform platform;
    std::vector<Operation> ran;
    MainDialog dialog(state, platform, [&](Operation operation, EditorState&, Platform&) {
        ran.push_back(operation);
        return std::optional<Outcome>(Outcome{});
    });
    dialog.show();
    dialog.viewDataAction()->trigger();
    DataViewer* viewer = dialog.dataViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->editable());
    EXPECT_FALSE(dialog.isWindowModified());
    viewer->selectEntry({EntryKind::Name, 7});
    viewer->editing(EntryKind::Name).editor->setPlainText(uiLiteral("アレス"));
    ASSERT_TRUE(viewer->applyEdit(EntryKind::Name));
    EXPECT_TRUE(dialog.isWindowModified());
    viewer->undo();
    EXPECT_FALSE(dialog.isWindowModified());
    viewer->redo();
    EXPECT_TRUE(dialog.isWindowModified());
    ASSERT_TRUE(viewer->saveButton()->isVisible());
    viewer->saveButton()->click();
    EXPECT_EQ(ran, std::vector<Operation>{Operation::SaveRom});
    // A save keeps the edits undoable.
    EXPECT_TRUE(viewer->history().canUndo());
}

}  // namespace
}  // namespace zelm
