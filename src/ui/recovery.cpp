#include "ui/recovery.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "storage/data_file.h"
#include "storage/file_writer.h"
#include "storage/state_folder.h"
#include "ui/Glavni.h"

namespace vodaris::ui {

namespace {

const QRegularExpression& recoveryNamePattern() {
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.\\d{3}\\.vdr$"));
    return pattern;
}

}  // namespace

QString recoveryFolder(std::string_view command) {
    return QFile::decodeName(QByteArray::fromStdString(stateFolderOf(command)));
}

bool makeRecoveryFolder(const QString& folder) { return makeFolders(QFile::encodeName(folder).toStdString()); }

QString recoveryFileName(const QDateTime& start) {
    return start.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss.zzz")) + QStringLiteral(".vdr");
}

RecoveryFile::RecoveryFile(TGlavniForm& window, QString folder, const QDateTime& start)
    : QObject(&window), window_(window), folder_(std::move(folder)), name_(recoveryFileName(start)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kRecoveryDelayMs);
    connect(&timer_, &QTimer::timeout, this, &RecoveryFile::keepNow);
    // Every input shows in a field or a list: the coefficient commands write
    // their field, loading and "&Novi sliv" set fields and lists.
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        connect(edit, &QLineEdit::textChanged, this, &RecoveryFile::changed);
    }
    for (QListWidget* box : window.findChildren<QListWidget*>()) {
        QAbstractItemModel* model = box->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, &RecoveryFile::changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &RecoveryFile::changed);
        connect(model, &QAbstractItemModel::modelReset, this, &RecoveryFile::changed);
    }
}

QString RecoveryFile::path() const { return folder_ + QLatin1Char('/') + name_; }

void RecoveryFile::changed() {
    // Not restarted by the next key: a form typed without a pause is kept too.
    if (!timer_.isActive()) timer_.start();
}

void RecoveryFile::keepNow() {
    timer_.stop();
    if (folder_.isEmpty()) return;
    WatershedForm form = window_.record();
    if (form == written_) return;
    if (!makeRecoveryFolder(folder_)) return;
    try {
        replaceFile(QFile::encodeName(path()).toStdString(), dataFileBytes(form));
    } catch (const CommandError&) {
        // A full or read-only disk: tried again at the next change and at
        // the exit; an error box every few seconds would stop the typing.
        return;
    }
    written_ = std::move(form);
    pruneFolder();
}

void RecoveryFile::pruneFolder() const {
    const QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden, QDir::Time);
    int others = 0;
    for (const QFileInfo& file : files) {
        if (file.fileName() == name_ || !recoveryNamePattern().match(file.fileName()).hasMatch()) continue;
        if (++others >= kRecoveryFilesKept) QFile::remove(file.filePath());
    }
}

namespace {

// The pipe between the signal handler and the event loop.
int signalPipe[2] = {-1, -1};
constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void onQuitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> beforeQuit) : beforeQuit_(std::move(beforeQuit)) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitOnSignals::arrived);
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kQuitSignals) ::sigaction(s, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals() {
    if (!notifier_) return;
    for (int s : kQuitSignals) std::signal(s, SIG_DFL);
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void QuitOnSignals::arrived() {
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    beforeQuit_();
    // Ends the main loop and those of open dialogs and message boxes alike.
    QCoreApplication::exit(0);
}

}  // namespace vodaris::ui
