#pragma once
// Helpers for the tests of the desktop dialog: answering modal windows from
// inside their event loop, picking a category as the user does, and an image
// file that the start-up accepts.

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "front/dispatch.h"
#include "front/user_interface.h"
#include "catalogue/editor_state.h"

#include "support/demo_image.h"

namespace zelm::test {

// Runs `act` on the modal window once one is open (a dialog's exec() has
// started its own event loop). Gives up, failing, after `attempts` turns.
inline void whenModalOpens(std::function<void(QWidget&)> act, int attempts = 500) {
    auto* timer = new QTimer(qApp);  // deletes itself below
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act), attempts]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(*modal);
        } else if (--attempts <= 0) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window opened";
        }
    });
    timer->start();
}

// Types `name` into a file dialog's name field, as the user does.
// QFileDialog::selectFile leaves the field as it is while the field has the
// keyboard focus, which it gets only once the dialog's window is active: a
// test that used it would depend on how soon that happens.
inline void typeFileName(QFileDialog& dialog, const QString& name) {
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->setText(name);
}

// The user picks `category` in the list: the selection moves and the list
// reports it the way it reports a pick with mouse or keyboard.
inline void pickCategory(QComboBox& combo, int category) {
    combo.setCurrentIndex(category);
    Q_EMIT combo.activated(category);
}

// Counts how often a widget was shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget& widget) { widget.installEventFilter(this); }
    int shows() const { return shows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shows_;
        return QObject::eventFilter(watched, event);
    }

private:
    int shows_ = 0;
};

// Writes an image that opens without complaint: the demo image.
inline std::vector<std::uint8_t> writeLoadableImage(const std::filesystem::path& path) {
    const RomImage& rom = demoImage();
    std::vector<std::uint8_t> bytes(rom.bytes().begin(), rom.bytes().end());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Records what the dialog asks to run, and with what.
struct OperationSpy {
    struct Call {
        Operation operation;
        EditorState* state;
        Platform* platform;
        bool waitCursor;
    };
    std::vector<Call> calls;

    std::function<std::optional<Outcome>(Operation, EditorState&, Platform&)> runner() {
        return [this](Operation operation, EditorState& state, Platform& platform) {
            const QCursor* cursor = QApplication::overrideCursor();
            calls.push_back({operation, &state, &platform, cursor && cursor->shape() == Qt::WaitCursor});
            return std::optional<Outcome>(Outcome{});
        };
    }
    std::vector<Operation> operations() const {
        std::vector<Operation> out;
        for (const Call& call : calls) out.push_back(call.operation);
        return out;
    }
};

}  // namespace zelm::test
