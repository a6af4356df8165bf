#include "ui/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QWindow>

#include "ui/Glavni.h"
#include "ui/platform.h"
#include "ui/recovery.h"

namespace vodaris::ui {

std::string programDirectory() { return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + "/"; }

// The sizes title bars, task bars and window switchers draw, as the build
// puts them into the program (VODARIS_WINDOW_ICON_SIZES). The menu entries
// take the larger pictures from the installed icon theme; each size the
// window carries stays decoded in memory for the whole run.
QIcon applicationIcon() {
    QIcon icon;
    for (const QString& file : QDir(QStringLiteral(":/icons")).entryList(QDir::Files)) {
        icon.addFile(QStringLiteral(":/icons/") + file);
    }
    return icon;
}

namespace {

// Sets the application icon once the first exposure of a window has been
// handled, that is after the window's first painting.
class IconAfterExposure final : public QObject {
public:
    explicit IconAfterExposure(QWindow* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose) return false;
        watched->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);  // the window paints itself now
        QTimer::singleShot(0, this, [this] {
            QApplication::setWindowIcon(applicationIcon());
            deleteLater();
        });
        return true;
    }
};

}  // namespace

void showMainWindow(TGlavniForm& window) {
    window.winId();  // the platform window, to watch its exposure
    new IconAfterExposure(window.windowHandle());
    window.showMaximized();
    window.activateWindow();
}

QStringList programArguments(int argc, const char* const argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
    return arguments;
}

void loadFileArgument(TGlavniForm& window, const QStringList& arguments) {
    std::vector<std::string> after;
    for (qsizetype i = 1; i < arguments.size(); ++i) after.push_back(QFile::encodeName(arguments.at(i)).toStdString());
    const std::optional<std::string> file = readCommandLine(kStandardProgram, after).file;
    // Queued, so that a failure is shown over the empty form on the screen.
    if (file) {
        QTimer::singleShot(
            0, &window, [&window, name = QFile::decodeName(QByteArray::fromStdString(*file))] { window.Ucitaj(name); });
    }
}

bool installQtTexts(QTranslator& translator) {
    // The names of file types in the file dialogs follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Croatian, QLocale::Croatia));
    return translator.load(QStringLiteral("qtbase_hr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
           QCoreApplication::installTranslator(&translator);
}

int runProgram(const MainLayout& layout, const ProgramName& program, const QStringList& arguments) {
    const std::string dir = programDirectory();
    QCoreApplication::setApplicationName(QStringLiteral("Vodaris"));
    QTranslator qtTexts;
    installQtTexts(qtTexts);
    const QString recovery = recoveryFolder(program.command);
    DesktopPlatform platform(recovery);
    TGlavniForm window(layout, platform, dir);
    RecoveryFile kept(window, platform, recovery);
    QuitOnSignals endings([&kept] { kept.keepNow(); });
    showMainWindow(window);
    loadFileArgument(window, arguments);
    const int status = QApplication::exec();
    kept.keepNow();
    return status;
}

}  // namespace vodaris::ui
