#include "ui/platform.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QWindow>

#include <algorithm>

#include "model/errors.h"
#include "ui/recovery.h"

namespace vodaris::ui {

namespace {

// Room for a title in a window manager's title bar: the text in a bold
// face, with the window's icon before it and the close button after it.
int titleBarWidth(const QString& title) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return metrics.horizontalAdvance(title) + 4 * metrics.height() + 40;
}

// A box of the program: one button captioned "OK" whatever language Qt's own
// texts are in, no minimise button, wide enough for its title, centred on
// the screen with its frame.
void showBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent = nullptr) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    // The box takes the width of its widest row: a spacer row holds the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(titleBarWidth(title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    askForNoMinimise(&box);
    keepCentred(&box);
    box.exec();
}

// The dialog's columns in Croatian, as Qt's Croatian texts leave them: its
// file model writes sizes and dates in the system's language and a folder's
// type as "Folder".
class CroatianColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || index.column() == 0 || !files) return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        const QLocale croatian(QLocale::Croatian, QLocale::Croatia);
        switch (index.column()) {
        case 1: return files->isDir(file) ? QString() : croatian.formattedDataSize(files->size(file));
        case 2: return files->isDir(file) ? QStringLiteral("Mapa") : QIdentityProxyModel::data(index, role);
        case 3: return croatian.toString(files->lastModified(file), QLocale::ShortFormat);
        default: return QIdentityProxyModel::data(index, role);
        }
    }
};

const QString kVodarisFilter = QStringLiteral("Vodaris (*.vdr)");
const QString kAllFilesFilter = QStringLiteral("Svi fajlovi (*.*)");

// The data file dialog: the filters list by filterPatterns, and the open
// dialog opens a typed name by openedFileName.
class DataFileDialog final : public QFileDialog {
public:
    DataFileDialog(QWidget* parent, bool save) : QFileDialog(parent) {
        // Qt's own dialog, whose filters and typed names the program rules.
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The open dialog adds the extension itself, only where no file has
        // the typed name.
        if (save) setDefaultSuffix(QStringLiteral("vdr"));
        setNameFilters({kVodarisFilter, kAllFilesFilter});
        selectNameFilter(kVodarisFilter);
        setProxyModel(new CroatianColumns(this));
        // The detail view's columns as wide as their texts, none cut.
        if (auto* view = findChild<QTreeView*>(QStringLiteral("treeView"))) {
            for (int column = 1; column < 4; ++column) {
                view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
            }
        }
        // The dialog takes a filter's patterns as they are written, and
        // "*.*" would hide the names without a dot.
        connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
            if (auto* model = findChild<QFileSystemModel*>()) model->setNameFilters(filterPatterns(filter));
        });
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!save && buttons && name) {
            openButton_ = buttons->button(QDialogButtonBox::Open);
            // After the dialog's own handler of the typed name.
            connect(name, &QLineEdit::textChanged, this, &DataFileDialog::keepOpenButton);
            if (openButton_) openButton_->installEventFilter(this);
        }
    }

    // The file chosen once the dialog has been accepted.
    QString chosen() const { return chosen_.isEmpty() ? selectedFiles().value(0) : chosen_; }

    // The side bar's places, each shown whole ("vodaris-large" too): the
    // side bar is widened to its longest name.
    void showPlaces(const QList<QUrl>& places) {
        if (!places.isEmpty()) setSidebarUrls(places);
        auto* sidebar = findChild<QListView*>(QStringLiteral("sidebar"));
        auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
        if (!sidebar || !splitter || splitter->count() < 2) return;
        const int needed = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() +
                           sidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sidebar);
        QList<int> sizes = splitter->sizes();
        if (sizes.size() < 2 || sizes[0] >= needed) return;
        sizes[1] = std::max(sizes[1] - (needed - sizes[0]), 0);
        sizes[0] = needed;
        sidebar->setMinimumWidth(needed);
        splitter->setSizes(sizes);
    }

protected:
    void accept() override {
        if (const std::optional<QString> opened = openedForTypedName()) {
            chosen_ = *opened;
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

    // The dialog greys its Open button for a typed name that no file has;
    // one that opens with ".vdr" added keeps the button, as Enter opens it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == openButton_ && event->type() == QEvent::EnabledChange) keepOpenButton();
        return QFileDialog::eventFilter(watched, event);
    }

private:
    void keepOpenButton() {
        if (openButton_ && !openButton_->isEnabled() && openedForTypedName()) openButton_->setEnabled(true);
    }

    // The file that the open dialog opens in place of the one typed, where
    // openedFileName adds the extension and such a file exists.
    std::optional<QString> openedForTypedName() const {
        const QStringList files = selectedFiles();
        if (acceptMode() != QFileDialog::AcceptOpen || files.size() != 1) return std::nullopt;
        const QString opened = openedFileName(files.constFirst());
        if (opened == files.constFirst() || !QFileInfo(opened).isFile()) return std::nullopt;
        return opened;
    }

    QString chosen_;
    QPointer<QPushButton> openButton_;
};

std::optional<QString> runFileDialog(QWidget* parent, const FileDialogRequest& request, bool save,
                                     const QList<QUrl>& sidebar = {}) {
    DataFileDialog dialog(parent, save);
    dialog.showPlaces(sidebar);
    if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty()) return std::nullopt;
    return dialog.chosen();
}

}  // namespace

QStringList filterPatterns(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    QStringList patterns;
    if (open < 0 || close < open) return patterns;
    for (const QString& p : filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    return patterns;
}

QString openedFileName(const QString& typed) {
    const QFileInfo file(typed);
    if (file.exists() || file.fileName().contains(QLatin1Char('.'))) return typed;
    return typed + QStringLiteral(".vdr");
}

QMargins frameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry(), client = window->geometry();
    return {client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
            outer.bottom() - client.bottom()};
}

void centreOnScreen(QWidget* window, const QMargins& frame) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect outer(QPoint(), window->size().grownBy(frame));
    outer.moveCenter(screen->geometry().center());
    // A window's position is that of its frame, but a window that exists
    // before its frame is known is placed by its client area.
    QPoint at = outer.topLeft();
    if (window->testAttribute(Qt::WA_WState_Created) && frameOf(window).isNull()) {
        at += QPoint(frame.left(), frame.top());
    }
    window->move(at);
}

QMargins expectedFrame(const QWidget* window) {
    const QMargins own = frameOf(window);
    if (!own.isNull()) return own;
    const QWidget* active = QApplication::activeWindow();
    return active && active != window ? frameOf(active) : QMargins();
}

// The type list puts a torn-off toolbar, which no manager minimises or
// maximises, before the dialog type.
void askForNoMinimise(QWidget* window) {
    window->winId();
    QWindow* handle = window->windowHandle();
    constexpr int kToolbar = 0x08;  // the X11 platform's window type bit, listed before the dialog's own
    handle->setProperty("_q_xcb_wm_window_type", kToolbar);
    // The platform reads the type again only when the flags change.
    const Qt::WindowFlags flags = handle->flags();
    handle->setFlags(flags | Qt::WindowDoesNotAcceptFocus);
    handle->setFlags(flags);
}

PlacedByFrame::PlacedByFrame(QWidget* window, std::function<void(const QMargins&)> place)
    : QObject(window), window_(window), place_(std::move(place)) {
    window->installEventFilter(this);
}

void PlacedByFrame::placeNow() { placeWith(known_ ? frameOf(window_) : expectedFrame(window_)); }

void PlacedByFrame::placeWith(const QMargins& frame) {
    used_ = frame;
    place_(frame);
}

bool PlacedByFrame::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == window_ && !known_) {
        if (type == QEvent::Show || (type == QEvent::Resize && window_->isVisible())) {
            // Also when a message box sets its own size as it is shown.
            placeWith(expectedFrame(window_));
        } else if (window_->isVisible() && (type == QEvent::Move || type == QEvent::WindowActivate)) {
            const QMargins own = frameOf(window_);
            if (!own.isNull()) {
                known_ = true;
                if (own != used_) placeWith(own);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void keepCentred(QWidget* window) {
    new PlacedByFrame(window, [window](const QMargins& frame) { centreOnScreen(window, frame); });
}

void DesktopPlatform::beep() { QApplication::beep(); }

void DesktopPlatform::message(const QString& text) {
    showBox(QMessageBox::NoIcon, QFileInfo(QCoreApplication::applicationFilePath()).fileName(), text);
}

void DesktopPlatform::error(const QString& text) {
    showBox(QMessageBox::Critical, QStringLiteral("Vodaris"), text + QLatin1Char('.'));
}

std::optional<QString> DesktopPlatform::saveFileName(QWidget* parent, const FileDialogRequest& request) {
    // The save dialog accepts a name in a folder that does not exist; the
    // path must exist, so such a name is refused and the dialog comes again.
    for (FileDialogRequest next = request;;) {
        std::optional<QString> chosen = runFileDialog(parent, next, true);
        if (!chosen || QFileInfo(*chosen).absoluteDir().exists()) return chosen;
        showBox(QMessageBox::Warning, QStringLiteral("Vodaris"),
                QDir::toNativeSeparators(QFileInfo(*chosen).absolutePath()) + QLatin1String(kPathMissingText), parent);
        next.proposedName = QFileInfo(*chosen).fileName();
    }
}

std::optional<QString> DesktopPlatform::openFileName(QWidget* parent, const FileDialogRequest& request) {
    // The side bar shows only folders that exist.
    if (!recoveryFolder_.isEmpty()) makeRecoveryFolder(recoveryFolder_);
    return runFileDialog(parent, request, false, openSidebar(recoveryFolder_));
}

QList<QUrl> openSidebar(const QString& recoveryFolder) {
    QList<QUrl> places{QUrl::fromLocalFile(QDir::homePath())};
    if (!recoveryFolder.isEmpty()) places << QUrl::fromLocalFile(recoveryFolder);
    return places;
}

}  // namespace vodaris::ui
