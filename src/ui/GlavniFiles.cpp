// "&Snimanje" and "&U~itavanje": the window's record to a data file and back.

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>

#include "storage/data_file.h"
#include "ui/Glavni.h"
#include "ui/display_text.h"
#include "ui/platform.h"

namespace vodaris::ui {

namespace {

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The one local file that a drop brings, or an empty text.
QString droppedFile(const QMimeData* data) {
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    const QString path = urls.front().toLocalFile();
    return QFileInfo(path).isDir() ? QString() : path;
}

}  // namespace

void TGlavniForm::connectFiles() {
    connect(button(6), &QPushButton::clicked, this, &TGlavniForm::Button6Click);
    connect(button(7), &QPushButton::clicked, this, &TGlavniForm::Button7Click);
}

void TGlavniForm::Button6Click() {
    const std::optional<QString> path = platform_.saveFileName(this, {saveDialogName_});
    if (!path) return;
    saveDialogName_ = *path;
    try {
        saveDataFile(localPath(*path), record());
        emit matchesFile();
    } catch (const CommandError& e) {
        platform_.error(displayText(e.text()));
    }
}

void TGlavniForm::Button7Click() {
    const std::optional<QString> path = platform_.openFileName(this, {openDialogName_});
    if (path) Ucitaj(*path);
}

void TGlavniForm::Ucitaj(const QString& path) {
    openDialogName_ = QFileInfo(path).absoluteFilePath();
    try {
        // The whole file or nothing: a failed load leaves the window as it was.
        setRecord(loadDataFile(localPath(path), record()));
        emit matchesFile();
    } catch (const CommandError& e) {
        platform_.error(displayText(e.text()));
    }
}

void TGlavniForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TGlavniForm::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    Ucitaj(path);
}

}  // namespace vodaris::ui
