#include "app/editor_app.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/data_viewer.h"
#include "app/main_dialog.h"
#include "app/dialog_units.h"
#include "app/font_configuration.h"
#include "app/program_icon.h"
#include "app/program_translations.h"
#include "app/qt_platform.h"
#include "front/start_up.h"
#include "front/unsaved_changes.h"
#include "catalogue/rom_file.h"
#include "platform/start_trace.h"

namespace zelm {

EditorApp::EditorApp(Platform& platform, OperationRunner runner)
    : state_(std::make_unique<EditorState>()),
      dialog_(std::make_unique<MainDialog>(*state_, platform, std::move(runner))) {}

EditorApp::~EditorApp() = default;

int EditorApp::run(const std::optional<std::filesystem::path>& image) {
    switch (dialog_->startUp(image)) {
        case MainDialog::StartUp::Cancelled: return 0;
        case MainDialog::StartUp::Refused: return 1;
        case MainDialog::StartUp::Ready: break;
    }
    dialog_->exec();
    return 0;  // closing the dialog is the normal end, whichever way it closed
}

namespace {

// With ZELM_SCREENSHOT=PATH the dialog saves a picture of itself to PATH once
// it is on screen and then closes: for the documentation, under Xvfb.
class ScreenshotOnShow : public QObject {
public:
    ScreenshotOnShow(QWidget& window, QString path) : window_(window), path_(std::move(path)) {
        window_.installEventFilter(this);
    }
    bool failed() const { return failed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && !taken_) {
            taken_ = true;
            QTimer::singleShot(300, &window_, [this] {
                failed_ = !window_.grab().save(path_, "PNG");
                if (failed_) std::cerr << "zelm: cannot write the screenshot to " << path_.toStdString() << '\n';
                window_.close();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
    QString path_;
    bool taken_ = false;
    bool failed_ = false;
};

// Marks the start's last step once the window's first picture is on the
// screen: its first exposure handled, which paints and flushes the window.
class TraceWhenShown : public QObject {
public:
    explicit TraceWhenShown(QWidget& window) : window_(window) { window_.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && window_.windowHandle() && !watching_) {
            watching_ = true;
            window_.windowHandle()->installEventFilter(this);
        } else if (watched == window_.windowHandle() && event->type() == QEvent::Expose && !traced_ &&
                   window_.windowHandle()->isExposed()) {
            traced_ = true;
            QTimer::singleShot(0, this, [] { traceStartStep("shown"); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
    bool watching_ = false;
    bool traced_ = false;
};

std::unique_ptr<TraceWhenShown> traceWhenShown(QWidget& window) {
    if (!qEnvironmentVariableIsEmpty("ZELM_START_TRACE")) return std::make_unique<TraceWhenShown>(window);
    return nullptr;
}

}  // namespace

// `zelm view IMAGE [--original ORIGINAL]`: the data viewer alone, on IMAGE,
// editing its names and messages beside ORIGINAL's; ends when it closes,
// asking first about edits not saved.
int runDataViewer(ViewImagesReading& reading) {
    QtPlatform platform;
    ViewImages images = reading.take();
    if (!images.refusal) {
        platform.messageBox(images.refusal.message());
        return 1;
    }
    traceStartStep("image");
    EditorState& state = *images.state;
    DataViewer viewer(state);
    platform.setParentWidget(&viewer);
    ViewerSession session(state, platform, std::move(images.loaded));
    const QString title =
        viewer.windowTitle() + QStringLiteral(" - %1[*]").arg(qStringFromPath(reading.request().image.filename()));
    viewer.setWindowTitle(title);
    QObject::connect(&viewer, &DataViewer::edited, &viewer, [&] { viewer.setWindowModified(session.pending()); });
    const auto save = [&] {
        session.save();
        viewer.refreshAfterSave();
        viewer.setWindowModified(session.pending());
    };
    const auto mayClose = [&] { return session.mayClose(); };
    viewer.setUserInterface(&platform);
    viewer.setHooks({save, [&] { return openOriginalImage(platform); }, mayClose});
    if (images.original) viewer.setOriginal(std::move(images.original));
    std::unique_ptr<ScreenshotOnShow> screenshot;
    if (const QString path = qEnvironmentVariable("ZELM_SCREENSHOT"); !path.isEmpty()) {
        screenshot = std::make_unique<ScreenshotOnShow>(viewer, path);
    }
    const std::unique_ptr<TraceWhenShown> shown = traceWhenShown(viewer);
    traceStartStep("window");
    viewer.exec();
    return screenshot && screenshot->failed() ? 1 : 0;
}

namespace {

// `view IMAGE ...` as typed, before the toolkit has taken out its own
// options: a request whose images can be read while the toolkit starts.
std::optional<ViewRequest> typedViewRequest(int argc, char** argv) {
    if (argc < 3 || std::string_view(argv[1]) != "view") return std::nullopt;
    return viewRequest(std::vector<std::string>(argv + 2, argv + argc));
}

}  // namespace

int runEditorApp(int argc, char** argv) {
    // The viewer's images are read while the toolkit starts; the request is
    // made again from the arguments the toolkit leaves, and a reading they
    // do not ask for is dropped unused.
    FileAccess readingFiles;
    std::optional<ViewImagesReading> reading;
    if (const std::optional<ViewRequest> typed = typedViewRequest(argc, argv)) reading.emplace(readingFiles, *typed);
    FontConfigurationReading fontConfiguration;
    QApplication application(argc, argv);
    traceStartStep("application");
    const ProgramTranslations translations(chosenLanguage());
    traceStartStep("translations");
    fontConfiguration.finish();
    // File dialogs and message boxes show Japanese file names and messages in
    // the dialogs' Japanese face rather than in whatever face has the glyphs.
    QApplication::setFont(dialogFont());
    traceStartStep("font");
    QApplication::setWindowIcon(programIcon());
    traceStartStep("icon");

    const QStringList arguments = QApplication::arguments();  // without Qt's own options
    if (arguments.size() >= 3 && arguments.at(1) == QStringLiteral("view")) {
        // The image, and the original beside it, in either order.
        std::vector<std::string> viewArguments;
        for (qsizetype at = 2; at < arguments.size(); ++at) viewArguments.push_back(arguments.at(at).toStdString());
        if (const auto request = viewRequest(viewArguments)) {
            if (!reading || !(reading->request() == *request)) reading.emplace(readingFiles, *request);
            return runDataViewer(*reading);
        }
        std::cerr << messageText(MessageId::DialogUsage) << '\n';
        return 2;
    }
    if (arguments.size() > 2) {
        std::cerr << messageText(MessageId::DialogUsage) << '\n';
        return 2;
    }
    std::optional<std::filesystem::path> image;
    if (arguments.size() == 2) image = pathFromQString(arguments.at(1));

    QtPlatform platform;
    EditorApp app(platform);
    platform.setParentWidget(&app.dialog());
    std::unique_ptr<ScreenshotOnShow> screenshot;
    if (const QString path = qEnvironmentVariable("ZELM_SCREENSHOT"); !path.isEmpty()) {
        screenshot = std::make_unique<ScreenshotOnShow>(app.dialog(), path);
    }
    const std::unique_ptr<TraceWhenShown> shown = traceWhenShown(app.dialog());
    const int status = app.run(image);
    return screenshot && screenshot->failed() ? 1 : status;
}

}  // namespace zelm
