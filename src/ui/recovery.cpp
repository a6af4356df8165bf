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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/data_file.h"
#include "storage/file_writer.h"
#include "storage/io_error.h"
#include "storage/state_folder.h"
#include "ui/Glavni.h"
#include "ui/display_text.h"
#include "ui/platform.h"

namespace vodaris::ui {

namespace {

// A recovery file's name: the stem of recoveryStem(), or the start time alone
// as windows named their files before.
const QRegularExpression& recoveryNamePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.\\d{3}(-\\d+){0,2})\\.vdr$"));
    return pattern;
}

QString lockName(const QString& stem) { return QLatin1Char('.') + stem + QStringLiteral(".lock"); }

QByteArray local(const QString& path) { return QFile::encodeName(path); }

// True while a running window holds the lock file `path`. A lock file that no
// window holds any more (its program was killed) is removed, under the lock,
// so that a window that has just made it sees it gone and takes another name.
bool lockHeld(const QString& path) {
    const int fd = ::open(local(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held) ::unlink(local(path).constData());
    ::close(fd);
    return held;
}

}  // namespace

QString recoveryFolder(std::string_view command) {
    return QFile::decodeName(QByteArray::fromStdString(stateFolderOf(command)));
}

bool makeRecoveryFolder(const QString& folder) { return makeFolders(local(folder).toStdString()); }

QString recoveryStem(const QDateTime& start, qint64 pid, int n) {
    QString stem = start.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss.zzz")) + QLatin1Char('-') + QString::number(pid);
    if (n > 1) stem += QLatin1Char('-') + QString::number(n);
    return stem;
}

RecoveryFile::RecoveryFile(TGlavniForm& window, Platform& platform, QString folder, const QDateTime& start)
    : QObject(&window), window_(window), platform_(platform), folder_(std::move(folder)), start_(start) {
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
    // A loaded or saved form is in its file already.
    connect(&window, &TGlavniForm::matchesFile, this, [this] {
        unchanged_ = window_.record();
        keepNow();
    });
}

RecoveryFile::~RecoveryFile() {
    if (lock_ < 0) return;
    // Removed while still locked: a window taking names never finds it free.
    ::unlink(local(folder_ + QLatin1Char('/') + lockName(stem_)).constData());
    ::close(lock_);
}

QString RecoveryFile::path() const { return stem_.isEmpty() ? QString() : folder_ + QLatin1Char('/') + stem_ + ".vdr"; }

void RecoveryFile::changed() {
    // Not restarted by the next key: a form typed without a pause is kept too.
    if (!timer_.isActive()) timer_.start();
    // After the command that changed the field has ended: a load sets many
    // fields, and only then is its form known as the file's.
    if (lock_ < 0 && !warned_) QTimer::singleShot(0, this, &RecoveryFile::firstChange);
}

void RecoveryFile::firstChange() {
    if (lock_ >= 0 || warned_ || folder_.isEmpty() || window_.record() == unchanged_) return;
    takeName();
}

bool RecoveryFile::takeName() {
    if (lock_ >= 0) return true;
    if (!makeRecoveryFolder(folder_)) {
        cannotKeep(folder_, ioErrorText(errno, local(folder_).toStdString()));
        return false;
    }
    for (int n = 1;; ++n) {
        const QString stem = recoveryStem(start_, ::getpid(), n);
        const QByteArray lockPath = local(folder_ + QLatin1Char('/') + lockName(stem));
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            cannotKeep(folder_, ioErrorText(errno, lockPath.toStdString()));
            return false;
        }
        struct stat st {};
        // Another window may have taken the new lock file for one left by a
        // killed program and removed it: then it is no lock, and the next name
        // is tried. So is a name whose recovery file an earlier run left.
        const bool mine = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0 &&
                          !QFileInfo::exists(folder_ + QLatin1Char('/') + stem + ".vdr");
        if (!mine) {
            if (st.st_nlink > 0) ::unlink(lockPath.constData());
            ::close(fd);
            continue;
        }
        lock_ = fd;
        stem_ = stem;
        return true;
    }
}

void RecoveryFile::cannotKeep(const QString& where, const std::string& why) {
    // Once: an error box every few seconds would stop the typing.
    if (warned_) return;
    warned_ = true;
    platform_.error(QString::fromLatin1(kCannotKeepFormText) + where + QStringLiteral(": ") + displayText(why));
}

void RecoveryFile::keepNow() {
    timer_.stop();
    if (folder_.isEmpty()) return;
    WatershedForm form = window_.record();
    if (form == unchanged_) {
        if (fileWritten_) {
            QFile::remove(path());
            fileWritten_ = false;
        }
        return;
    }
    // Written again when it is gone, also with the form it held.
    if (fileWritten_ && form == written_ && QFileInfo::exists(path())) return;
    if (!takeName()) return;
    try {
        replaceFile(local(path()).toStdString(), dataFileBytes(form));
    } catch (const CommandError& e) {
        // A full or read-only disk: tried again at the next change and at
        // the exit.
        cannotKeep(path(), e.text());
        return;
    }
    written_ = std::move(form);
    fileWritten_ = true;
    pruneFolder();
}

void RecoveryFile::pruneFolder() const {
    // The files of windows that have ended, newest first.
    const QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files, QDir::Time);
    int ended = 0;
    for (const QFileInfo& file : files) {
        const QRegularExpressionMatch name = recoveryNamePattern().match(file.fileName());
        if (!name.hasMatch() || name.captured(1) == stem_) continue;
        if (lockHeld(folder_ + QLatin1Char('/') + lockName(name.captured(1)))) continue;
        if (++ended > kRecoveryFilesKept) QFile::remove(file.filePath());
    }
    // Lock files that killed programs left behind go as they are found.
    for (const QFileInfo& file : QDir(folder_).entryInfoList({QStringLiteral(".*.lock")}, QDir::Files | QDir::Hidden)) {
        if (file.fileName() != lockName(stem_)) lockHeld(file.filePath());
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
