#include "ui/field_behaviour.h"

#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "model/watershed.h"

#include "ui/display_text.h"
#include "ui/fonts.h"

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

// A dropped file is for the window, which loads it, not text for a field.
class FilesToWindow final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls()) return false;
        drop->ignore();
        return true;
    }
};

// The rules of what comes into a field, kept where every way in passes.
// Typing, the paste keys, the context menu's Paste, the middle button's
// selection paste, a drop and an input method's commit all end in the line
// edit's own insertion, which hands the resulting text to the validator
// before it stands; so does whatever way Qt adds. Catching each way on its
// own (key, mouse, menu and drop events) missed those that Qt handles
// inside, the context menu's Paste among them.
//
// A change is the user's when it leaves the field modified and is no undo:
// setText() clears the modified flag, and an undo leaves something to redo,
// which any new edit discards. The user's inserted part ends before its first
// CR, LF or Ctrl-Z (which ends a line of the data file as a CR does), is
// shown as the 8-bit text it will be held as, and is cut so that the text
// grows to the typing limit at most (255 characters, what a data file keeps,
// where the field has none), or not at all when it already holds more. Texts
// the program sets, and the states an undo brings back, stand whole.
//
// A change that had to be fitted is refused as it came, which leaves the
// field and its undo history as they were, and its fitted part is inserted
// as an edit of its own right after (before any later input of the field),
// so that Ctrl+Z takes back the fitted paste and then the typing before it.
// The line edit would otherwise take the fitted text as a new text and drop
// its undo history.
class FieldInput final : public QValidator {
public:
    FieldInput(QLineEdit* edit, int typingLimit, bool showsHeldText)
        : QValidator(edit),
          edit_(edit),
          limit_(typingLimit > 0 ? typingLimit : static_cast<int>(kMaxFieldText)),
          showsHeldText_(showsHeldText),
          before_(edit->text()) {
        connect(edit, &QLineEdit::textChanged, this, &FieldInput::remember);
        edit->installEventFilter(this);
    }

    State validate(QString& input, int& cursor) const override {
        if (edit_->isModified() && !edit_->isRedoAvailable())
            return fitsInsertion(input, cursor) ? Acceptable : Invalid;
        if (showsHeldText_) {
            // One character for one: the cursor stays where it is.
            const QString shown = displayText(heldText(input));
            if (shown != input) input = shown;
        }
        return Acceptable;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            applyFitted();
            // A typed letter that is held otherwise goes in as it is shown
            // at once (a "{" as "š", "Љ" as "Lj").
            auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            const bool plain = (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
            if (!showsHeldText_ || edit_->isReadOnly() || !plain || typed.isEmpty() ||
                !std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); })) {
                return false;
            }
            const QString shown = displayText(heldText(typed));
            if (shown == typed) return false;
            edit_->insert(shown);
            return true;
        }
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Drop:
        case QEvent::ContextMenu:
        case QEvent::FocusOut: applyFitted(); return false;
        default: return false;
        }
    }

private:
    // A fitted change waiting to be inserted: the field's text it applies to,
    // the part of it that the change replaced, and what goes in there.
    struct Fitted {
        QString base;
        qsizetype start, replaced;
        QString text;
    };

    void remember(const QString& text) { before_ = text; }
    static bool endsLine(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x1A); }

    // Whether the part of `input` that the change inserted keeps the rules;
    // if not, the fitted part waits to go in. The inserted part ends at the
    // cursor; it starts where `input` stops agreeing with the text before.
    bool fitsInsertion(const QString& input, int cursor) const {
        const qsizetype after = commonSuffix(input, cursor);
        const qsizetype start = std::min({commonPrefix(input), input.size() - after, before_.size() - after});
        const qsizetype inserted = input.size() - after - start;
        const QString part = input.mid(start, inserted);
        QString fitted = part.left(std::find_if(part.begin(), part.end(), endsLine) - part.begin());
        if (showsHeldText_) fitted = displayText(heldText(fitted));
        const qsizetype room = std::max<qsizetype>(limit_, before_.size()) - (input.size() - inserted);
        fitted.truncate(std::clamp<qsizetype>(room, 0, fitted.size()));
        if (fitted == part) return true;
        const qsizetype replaced = before_.size() - after - start;
        if (!fitted.isEmpty() || replaced > 0) {
            fitted_ = Fitted{before_, start, replaced, fitted};
            QMetaObject::invokeMethod(const_cast<FieldInput*>(this), &FieldInput::applyFitted, Qt::QueuedConnection);
        }
        return false;
    }

    void applyFitted() {
        if (!fitted_) return;
        const Fitted f = *std::exchange(fitted_, std::nullopt);
        if (edit_->text() != f.base) return;  // changed otherwise meanwhile
        endUndoStep(static_cast<int>(f.start));
        if (f.replaced > 0) edit_->setSelection(static_cast<int>(f.start), static_cast<int>(f.replaced));
        edit_->insert(f.text);
        endUndoStep(edit_->cursorPosition());
    }

    // Ends the undo step of the edits so far, with the cursor at `at`: the
    // line edit joins insertions into one step until the cursor moves, and
    // a fitted text is a step of its own, as a paste is.
    void endUndoStep(int at) {
        if (!edit_->text().isEmpty()) edit_->setCursorPosition(at == 0 ? 1 : 0);
        edit_->setCursorPosition(at);
    }

    qsizetype commonPrefix(const QString& input) const {
        const qsizetype most = std::min(input.size(), before_.size());
        qsizetype n = 0;
        while (n < most && input[n] == before_[n]) ++n;
        return n;
    }
    // The agreeing end of both texts, at most the part behind the cursor.
    qsizetype commonSuffix(const QString& input, int cursor) const {
        const qsizetype most = std::min(input.size() - std::clamp<qsizetype>(cursor, 0, input.size()), before_.size());
        qsizetype n = 0;
        while (n < most && input[input.size() - 1 - n] == before_[before_.size() - 1 - n]) ++n;
        return n;
    }

    QLineEdit* edit_;
    int limit_;
    bool showsHeldText_;
    QString before_;  // the text before the change being validated
    mutable std::optional<Fitted> fitted_;
};

void installFieldInput(QLineEdit* edit, int typingLimit, bool showsHeldText) {
    edit->setValidator(new FieldInput(edit, typingLimit, showsHeldText));
    edit->installEventFilter(new FilesToWindow(edit));
}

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

void installHeldText(QLineEdit* edit, int typingLimit) { installFieldInput(edit, typingLimit, true); }

void installOneLine(QLineEdit* edit, int typingLimit) { installFieldInput(edit, typingLimit, false); }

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
