#include "ui/field_behaviour.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <vector>

#include "ui/fonts.h"
#include "ui/yuscii.h"

namespace vodaris::ui {

namespace {

void setBase(QLineEdit* edit, const QColor& colour) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

class FocusColours final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusIn) {
            setBase(edit, kAqua);
        } else if (event->type() == QEvent::FocusOut) {
            // A dialog or menu taking the activation does not leave the field:
            // it is still the window's focused control.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) setBase(edit, kWhite);
        }
        return false;
    }
};

// The window's side of the focus colours. While a message box has the
// activation, a command may give another control the focus; that control
// takes it only when the window is active again, and the field that stayed
// aqua for the box then loses the focus without being told.
class WindowFocusColours final : public QObject {
public:
    explicit WindowFocusColours(QWidget* window) : QObject(window) {
        setObjectName(QStringLiteral("focusColours"));
        window->installEventFilter(this);
    }
    void add(QLineEdit* edit) { edits_.emplace_back(edit); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowActivate) return false;
        const QWidget* focus = static_cast<QWidget*>(watched)->focusWidget();
        for (const QPointer<QLineEdit>& edit : edits_) {
            if (edit && edit != focus && edit->palette().color(QPalette::Base) == kAqua) setBase(edit, kWhite);
        }
        return false;
    }

private:
    std::vector<QPointer<QLineEdit>> edits_;
};

// Every way text comes into a field, typed, pasted, dropped or composed,
// keeps to one line: an inserted text ends before its first line break, as
// in a single-line edit box. With a typing limit, an insertion that would
// lengthen a text of the limit or more is cut or refused, while deleting and
// replacing within a longer text set by the program work.
class OneLineInput final : public QObject {
public:
    OneLineInput(int typingLimit, QObject* parent) : QObject(parent), limit_(typingLimit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = static_cast<QLineEdit*>(watched);
        if (edit->isReadOnly()) return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                insert(edit, QGuiApplication::clipboard()->text(QClipboard::Clipboard));
                return true;
            }
            const QString text = key->text();
            if (text.isEmpty() || !text.front().isPrint()) return false;
            return room(edit, 0) < text.size();  // true: refused
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection() ||
                !edit->rect().contains(mouse->position().toPoint())) {
                return false;
            }
            insert(edit, QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        case QEvent::ContextMenu: {
            QMenu* menu = edit->createStandardContextMenu();
            if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
                paste->disconnect();
                connect(paste, &QAction::triggered, edit,
                        [this, edit] { insert(edit, QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // Files are for the window: a dropped data file is loaded.
            if (drop->mimeData()->hasUrls()) {
                drop->ignore();
                return true;
            }
            if (event->type() != QEvent::Drop || drop->source() == edit) return false;
            edit->setCursorPosition(edit->cursorPositionAt(drop->position().toPoint()));
            edit->deselect();
            insert(edit, drop->mimeData()->text());
            drop->acceptProposedAction();
            return true;
        }
        case QEvent::InputMethod: {
            auto* input = static_cast<QInputMethodEvent*>(event);
            const QString kept = fitting(edit, input->commitString(), input->replacementLength());
            if (kept == input->commitString()) return false;
            QInputMethodEvent cut(input->preeditString(), input->attributes());
            cut.setCommitString(kept, input->replacementStart(), input->replacementLength());
            QCoreApplication::sendEvent(edit, &cut);
            return true;
        }
        default:
            return false;
        }
    }

private:
    // How many characters may take the place of the selection and of
    // `replaced` more characters.
    qsizetype room(const QLineEdit* edit, qsizetype replaced) const {
        if (limit_ <= 0) return std::numeric_limits<qsizetype>::max();
        const qsizetype length = edit->text().size();
        const qsizetype kept = length - edit->selectedText().size() - replaced;
        return std::max<qsizetype>(0, std::max<qsizetype>(limit_, length) - kept);
    }
    QString fitting(const QLineEdit* edit, const QString& text, qsizetype replaced = 0) const {
        qsizetype end = 0;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
        return text.left(std::min(end, room(edit, replaced)));
    }
    void insert(QLineEdit* edit, const QString& text) const {
        const QString line = fitting(edit, text);
        if (!line.isEmpty() || edit->hasSelectedText()) edit->insert(line);
    }

    int limit_;
};

class EnterMovesOn final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        focusNextLater(static_cast<QWidget*>(watched));
        return true;
    }
};

// A validator that changes the text: the line edit keeps the cursor.
class HeldText final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        const QString shown = displayText(heldText(input));
        if (shown != input) input = shown;
        return Acceptable;
    }
};

bool takesTabFocus(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled();
}

}  // namespace

void installFocusColours(QLineEdit* edit) {
    edit->installEventFilter(new FocusColours(edit));
    QWidget* window = edit->window();
    auto* colours = window->findChild<WindowFocusColours*>(QStringLiteral("focusColours"), Qt::FindDirectChildrenOnly);
    if (!colours) colours = new WindowFocusColours(window);
    colours->add(edit);
}

void installHeldText(QLineEdit* edit, int typingLimit) {
    edit->setValidator(new HeldText(edit));
    installOneLine(edit, typingLimit);
}

void installOneLine(QLineEdit* edit, int typingLimit) { edit->installEventFilter(new OneLineInput(typingLimit, edit)); }

void installEnterMovesOn(QLineEdit* edit) { edit->installEventFilter(new EnterMovesOn(edit)); }

void focusNextLater(QWidget* from) {
    QPointer<QWidget> start(from);
    QTimer::singleShot(0, from, [start] {
        if (!start) return;
        const QWidget* window = start->window();
        for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
            if (w->window() == window && takesTabFocus(w)) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    });
}

}  // namespace vodaris::ui
