#include "ui/field_behaviour.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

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

// A validator that changes the text: the line edit keeps the cursor, and a
// text it refuses after an edit is undone, while the program's own setText
// is taken as it is.
class HeldText final : public QValidator {
public:
    HeldText(int typingLimit, QObject* parent) : QValidator(parent), limit_(typingLimit) {}

    State validate(QString& input, int&) const override {
        const QString shown = displayText(heldText(input));
        if (shown != input) input = shown;
        return limit_ > 0 && input.size() > limit_ ? Invalid : Acceptable;
    }

private:
    int limit_;
};

bool takesTabFocus(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled();
}

}  // namespace

void installFocusColours(QLineEdit* edit) { edit->installEventFilter(new FocusColours(edit)); }

void installHeldText(QLineEdit* edit, int typingLimit) { edit->setValidator(new HeldText(typingLimit, edit)); }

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
