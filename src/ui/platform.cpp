#include "ui/platform.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>

namespace vodaris::ui {

namespace {

void showCentred(QMessageBox& box) {
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
    box.exec();
}

std::optional<QString> runFileDialog(QWidget* parent, const FileDialogRequest& request, bool save) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("vdr"));
    dialog.setNameFilters({QStringLiteral("Vodaris (*.vdr)"), QStringLiteral("Svi fajlovi (*.*)")});
    dialog.selectNameFilter(QStringLiteral("Vodaris (*.vdr)"));
    if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace

void DesktopPlatform::beep() { QApplication::beep(); }

void DesktopPlatform::message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QFileInfo(QCoreApplication::applicationFilePath()).fileName(), text,
                    QMessageBox::Ok);
    showCentred(box);
}

void DesktopPlatform::error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Vodaris"), text + QLatin1Char('.'), QMessageBox::Ok);
    showCentred(box);
}

std::optional<QString> DesktopPlatform::saveFileName(QWidget* parent, const FileDialogRequest& request) {
    // The save dialog accepts a name in a folder that does not exist; the
    // path must exist, so such a name is refused and the dialog comes again.
    for (FileDialogRequest next = request;;) {
        std::optional<QString> chosen = runFileDialog(parent, next, true);
        if (!chosen || QFileInfo(*chosen).absoluteDir().exists()) return chosen;
        QMessageBox::warning(parent, QStringLiteral("Vodaris"),
                             QStringLiteral("%1\nPath does not exist.\nPlease verify the correct path was given.")
                                 .arg(QDir::toNativeSeparators(QFileInfo(*chosen).absolutePath())));
        next.proposedName = QFileInfo(*chosen).fileName();
    }
}

std::optional<QString> DesktopPlatform::openFileName(QWidget* parent, const FileDialogRequest& request) {
    return runFileDialog(parent, request, false);
}

}  // namespace vodaris::ui
