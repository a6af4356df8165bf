#pragma once
// The Paste entry of a text box's context menu, found by the paste key it
// shows after its tab (or carries as its shortcut), never by an object name.

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace vodaris::ui::test {

inline QAction* pasteEntry(const QMenu* menu) {
    const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Paste);
    for (QAction* action : menu->actions()) {
        const QString text = action->text();
        const qsizetype tab = text.lastIndexOf(QLatin1Char('\t'));
        const QKeySequence shown = tab < 0 ? QKeySequence() : QKeySequence(text.mid(tab + 1), QKeySequence::NativeText);
        if (keys.contains(action->shortcut()) || keys.contains(shown)) return action;
    }
    return nullptr;
}

}  // namespace vodaris::ui::test
