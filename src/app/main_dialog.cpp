#include "app/main_dialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "app/about_dialog.h"
#include "app/data_viewer.h"
#include "app/dialog_units.h"
#include "app/program_icon.h"
#include "app/qt_platform.h"
#include "app/ui_text.h"
#include "base/messages.h"
#include "front/start_up.h"

namespace zelm {
namespace {

// The wait cursor for as long as a command runs.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QString aboutItemText() { return QCoreApplication::translate("MainDialog", "ZELM のﾊﾞｰｼﾞｮﾝ情報(&A)..."); }

void applyLook(QPushButton& button, const ButtonLook& look) {
    if (!look.visible) {
        button.hide();  // keeps its text
        return;
    }
    button.setText(uiText(look.text));
    button.show();
}

}  // namespace

MainDialog::MainDialog(EditorState& state, Platform& platform, OperationRunner runner, QWidget* parent)
    : QDialog(parent),
      state_(state),
      platform_(platform),
      runner_(std::move(runner)),
      appIcon_(programIcon()) {
    if (!runner_) runner_ = runOperation;
    unsaved_.markSaved(state_);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("ZELM"));
    setFont(dialogFont());
    buildLayout();
    buildSystemMenu();
    setWindowIcon(appIcon_);
}

MainDialog::~MainDialog() = default;

void MainDialog::buildLayout() {
    const DialogUnits units(font());
    setFixedSize(units.size(111, 79));

    // Created in tab order: the list first, so that it has the focus at start.
    categoryCombo_ = new QComboBox(this);
    for (const std::string& name : categoryNames()) categoryCombo_->addItem(uiText(name));
    categoryCombo_->setMaxVisibleItems(kCategoryCount);
    // The selection field has the font's own height; the template's 87 units
    // are the height with the list dropped.
    const QRect comboRect = units.rect(16, 19, 81, 87);
    categoryCombo_->setGeometry(comboRect.x(), comboRect.y(), comboRect.width(),
                                categoryCombo_->sizeHint().height());
    // The dropped list is as wide as its longest entry, so every entry reads whole.
    categoryCombo_->view()->setMinimumWidth(categoryCombo_->view()->sizeHintForColumn(0) +
                                            2 * categoryCombo_->view()->frameWidth() + units.x(4));
    connect(categoryCombo_, &QComboBox::activated, this, &MainDialog::relabel);

    firstButton_ = new QPushButton(uiText(messageText(MessageId::ButtonSave)), this);
    firstButton_->setGeometry(units.rect(16, 45, 33, 15));
    secondButton_ = new QPushButton(uiText(messageText(MessageId::ButtonReload)), this);
    secondButton_->setGeometry(units.rect(61, 45, 35, 15));
    for (QPushButton* button : {firstButton_, secondButton_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(firstButton_, &QPushButton::clicked, this, [this] { runCommand(CommandButton::First); });
    connect(secondButton_, &QPushButton::clicked, this, [this] { runCommand(CommandButton::Second); });
    categoryCombo_->setFocus();  // the first tab stop has the focus when the window opens
}

void MainDialog::buildSystemMenu() {
    // Linux window managers own the system menu, so the right-click menu
    // stands in for it: the usual window commands, a separator, About.
    systemMenu_ = new QMenu(this);
    systemMenu_->addAction(QCoreApplication::translate("MainDialog", "最小化(&N)"), this, &QWidget::showMinimized);
    systemMenu_->addAction(QCoreApplication::translate("MainDialog", "閉じる(&C)"), this, &QDialog::reject);
    systemMenu_->addSeparator();
    viewDataAction_ =
        systemMenu_->addAction(uiText(messageText(MessageId::ViewerMenuItem)), this, &MainDialog::showDataViewer);
    const QString about = aboutItemText();
    if (about.isEmpty()) return;
    // The About item keeps the separator before it that the system menu gives it.
    systemMenu_->addSeparator();
    aboutAction_ = systemMenu_->addAction(about, this, &MainDialog::showAbout);
#ifdef Q_OS_WIN
    // Where the real system menu can be reached, the item goes there as well.
    if (HMENU menu = ::GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE)) {
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(menu, MF_STRING, kAboutCommand, reinterpret_cast<LPCWSTR>(about.utf16()));
    }
#endif
}

#ifdef Q_OS_WIN
bool MainDialog::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == kAboutCommand) {
        showAbout();
        *result = 0;
        return true;
    }
    return QDialog::nativeEvent(eventType, message, result);
}
#endif

MainDialog::StartUp MainDialog::startUp(const std::optional<std::filesystem::path>& image) {
    const StartedImage started = startUpImage(state_, platform_, image);
    if (started.outcome != StartUp::Ready) return started.outcome;
    // A programmatic selection is no pick of the user's: no relabelling.
    categoryCombo_->setCurrentIndex(0);
    unsaved_.markSaved(state_);
    imageName_ = qStringFromPath(started.path.filename());
    updateTitle();
    return StartUp::Ready;
}

void MainDialog::showAbout() {
    AboutDialog about(this);
    about.exec();
}

void MainDialog::showDataViewer() {
    if (!dataViewer_) {
        dataViewer_ = new DataViewer(state_, this);
        // The edits made there are this window's unsaved changes; its save
        // is this window's.
        connect(dataViewer_, &DataViewer::edited, this, &MainDialog::updateTitle);
        dataViewer_->setUserInterface(&platform_);
        dataViewer_->setHooks({[this] { runOperationNow(Operation::SaveRom); }, [this] { return openOriginalImage(platform_); }, {}});
    }
    dataViewer_->show();
    dataViewer_->raise();
    dataViewer_->activateWindow();
}

void MainDialog::relabel(int category) {
    const std::optional<Relabel> look = relabelFor(category);
    if (!look) return;
    applyLook(*firstButton_, look->firstButton);
    applyLook(*secondButton_, look->secondButton);
    Q_EMIT relabelled(category);
}

void MainDialog::runCommand(CommandButton button) {
    const Operation operation = operationFor(categoryCombo_->currentIndex(), button);
    if (operation == Operation::None) return;
    // What was typed in the viewer is part of the state the command sees.
    if (dataViewer_ && !dataViewer_->settleTyping()) return;
    if (operation == Operation::ReloadRom && !settleUnsavedChanges(UnsavedMoment::BeforeReload)) return;
    runOperationNow(operation);
}

void MainDialog::runOperationNow(Operation operation) {
    WaitCursor wait;
    const Outcome outcome = runner_(operation, state_, platform_).value_or(Outcome{});
    if (dataViewer_) {
        // An operation that changed nothing of the state (a save, an export, a
        // cancelled dialog) leaves the viewer's edits undoable.
        if (outcome.changed.any() || outcome.reloaded) {
            dataViewer_->refresh();
        } else {
            dataViewer_->refreshAfterSave();
        }
    }
    // A save that wrote its file, and a reload that read one, leave nothing unsaved.
    if (outcome.leavesNothingUnsaved()) unsaved_.markSaved(state_);
    if (outcome.reloaded) imageName_ = qStringFromPath(outcome.reloaded->filename());
    updateTitle();
}

void MainDialog::updateTitle() {
    // Qt shows "[*]" as the mark while the window is modified, and as nothing otherwise.
    setWindowTitle(imageName_.isEmpty() ? QStringLiteral("ZELM")
                                        : QStringLiteral("ZELM - %1[*]").arg(imageName_));
    setWindowModified(unsaved_.pending(state_));
}

bool MainDialog::settleUnsavedChanges(UnsavedMoment moment) {
    return zelm::settleUnsavedChanges(platform_, moment, unsaved_.pending(state_), [this] {
        // The save as its button runs it; a cancelled or refused save keeps everything.
        runOperationNow(Operation::SaveRom);
        return !unsaved_.pending(state_);
    }, unsavedQuestion_);
}

void MainDialog::done(int result) {
    if (dataViewer_ && !dataViewer_->settleTyping()) return;
    if (!settleUnsavedChanges(UnsavedMoment::BeforeQuit)) return;
    QDialog::done(result);
}

void MainDialog::contextMenuEvent(QContextMenuEvent* event) {
    systemMenu_->exec(event->globalPos());
    event->accept();
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!enter || modifiers != Qt::NoModifier) {
        QDialog::keyPressEvent(event);  // Escape closes the dialog
        return;
    }
    // Enter presses the button that has the focus; anywhere else, and on the
    // closed list in particular, it closes the dialog as OK does.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isVisible()) {
        button->click();
    } else {
        accept();
    }
    event->accept();
}

}  // namespace zelm
