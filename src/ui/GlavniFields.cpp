// The edit fields: focus colours, Enter moving on, the held 8-bit text.

#include <QLineEdit>

#include "ui/Glavni.h"
#include "ui/field_behaviour.h"

namespace vodaris::ui {

int TGlavniForm::fieldNumberOf(const QLineEdit* edit) { return edit->objectName().mid(4).toInt(); }

void TGlavniForm::connectFields() {
    for (const ControlSpec& c : layout_.controls) {
        if (c.kind != ControlKind::Edit) continue;
        auto* edit = component<QLineEdit>(c.name);
        installFocusColours(edit);  // EditEnter, EditExit
        installHeldText(edit, c.typingLimit);
        const int number = fieldNumberOf(edit);
        if (number != 1 && number != 3) installEnterMovesOn(edit);  // KeyPress
    }
}

}  // namespace vodaris::ui
