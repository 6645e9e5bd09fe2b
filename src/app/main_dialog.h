#pragma once
// The program's one window: the category list and its two command buttons.
// What a press runs comes from the toolkit-free dispatch; this class only
// lays out, relabels and forwards.

#include <QDialog>
#include <QIcon>

#include <filesystem>
#include <functional>
#include <optional>

#include "front/unsaved_changes.h"
#include "front/dispatch.h"
#include "front/start_up.h"
#include "front/user_interface.h"
#include "catalogue/editor_state.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;

namespace zelm {

class DataViewer;

// Runs one operation to completion; runOperation in the program, a spy in tests.
using OperationRunner = std::function<std::optional<Outcome>(Operation, EditorState&, Platform&)>;

// The command value of the About item in the system menu.
inline constexpr unsigned kAboutCommand = 0x0010;

class MainDialog : public QDialog {
    Q_OBJECT

public:
    MainDialog(EditorState& state, Platform& platform, OperationRunner runner = runOperation,
               QWidget* parent = nullptr);
    ~MainDialog() override;

    using StartUp = zelm::StartUp;
    // The rest of the set-up before the window shows: choose the image (unless
    // one is given), read it, fill the tables, load the catalogue and select
    // category 0. The buttons keep their first labels, which are category 0's.
    // A refused image has been reported through the platform.
    StartUp startUp(const std::optional<std::filesystem::path>& image);

    QComboBox* categoryCombo() const { return categoryCombo_; }
    QPushButton* firstButton() const { return firstButton_; }
    QPushButton* secondButton() const { return secondButton_; }
    // The menu that a right-click opens: the window commands, a separator and
    // the About item.
    QMenu* systemMenu() const { return systemMenu_; }
    QAction* aboutAction() const { return aboutAction_; }
    QAction* viewDataAction() const { return viewDataAction_; }
    // The data viewer, once opened; it follows every command run here.
    DataViewer* dataViewer() const { return dataViewer_; }
    const QIcon& appIcon() const { return appIcon_; }

    // Every way of ending (Escape, the close box, Enter on the list, the
    // menu) comes here: with changes not saved, the user is asked first
    // whether to save them, drop them or stay. A reload asks the same.
    void done(int result) override;
    void setUnsavedQuestion(UnsavedQuestion question) { unsavedQuestion_ = std::move(question); }

public Q_SLOTS:
    void showAbout();
    void showDataViewer();

Q_SIGNALS:
    // After the buttons were set for the category the user picked.
    void relabelled(int category);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

private:
    void buildLayout();
    void buildSystemMenu();
    void relabel(int category);
    void runCommand(CommandButton button);
    void runOperationNow(Operation operation);
    // Before changes would be dropped: true to go on (saved or discarded).
    bool settleUnsavedChanges(UnsavedMoment moment);
    // "ZELM - demo.smc", with a mark while edits are unsaved.
    void updateTitle();

    EditorState& state_;
    Platform& platform_;
    OperationRunner runner_;
    UnsavedChanges unsaved_;
    QString imageName_;
    UnsavedQuestion unsavedQuestion_;  // the file the image was loaded from, without its folder
    QPushButton* secondButton_ = nullptr;
    QPushButton* firstButton_ = nullptr;
    QComboBox* categoryCombo_ = nullptr;
    QAction* viewDataAction_ = nullptr;
    DataViewer* dataViewer_ = nullptr;
    QIcon appIcon_;
    QMenu* systemMenu_ = nullptr;
    QAction* aboutAction_ = nullptr;
};

}  // namespace zelm
