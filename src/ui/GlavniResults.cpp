// "&Rezultati": trim the fields, check and compute in the core, write
// REZULT.DAT and show it.

#include <QLineEdit>

#include "calc/rezultati.h"
#include "report/Rezult.h"
#include "report/report_writer.h"
#include "ui/Glavni.h"
#include "ui/platform.h"
#include "ui/yuscii.h"

namespace vodaris::ui {

void TGlavniForm::Button1Click() {
    const WatershedForm typed = record();
    WatershedForm form = typed;
    trimFields(form);
    writeBackTrimmed(typed, form);
    try {
        auto outcome = rezultati(form);
        if (const auto* failure = std::get_if<CheckFailure>(&outcome)) {
            platform_.beep();
            if (!failure->message.empty()) platform_.message(displayText(failure->message));
            if (QLineEdit* field = EditByNumber(failure->field)) field->setFocus();
            return;
        }
        writeReport(programDir_, std::get<std::string>(outcome));
    } catch (const CommandError& e) {
        platform_.error(displayText(e.what()));
        return;
    }
    TRezultatiDlg dialog(layout_.results, platform_, programDir_, this);
    dialog.exec();
}

void TGlavniForm::writeBackTrimmed(const WatershedForm& typed, const WatershedForm& trimmed) {
    // Only fields that held blanks are written, so only their change
    // reactions run.
    for (QLineEdit* edit : edits_) {
        const int number = fieldNumberOf(edit);
        if (trimmed.text(number) != typed.text(number)) edit->setText(displayText(trimmed.text(number)));
    }
}

}  // namespace vodaris::ui
