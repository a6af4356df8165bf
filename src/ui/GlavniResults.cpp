// "&Rezultati": trim the fields, check and compute in the core, write
// REZULT.DAT and show the report written.

#include <QLineEdit>

#include "command/rezultati_command.h"
#include "ui/Glavni.h"
#include "ui/Rezult.h"
#include "ui/display_text.h"
#include "ui/platform.h"

namespace vodaris::ui {

void TGlavniForm::Button1Click() {
    const WatershedForm typed = record();
    const TrimmedForm trimmed(typed);
    writeBackTrimmed(typed, trimmed.form());
    const std::string path = reportPath(programDir_);
    std::string report;
    try {
        auto outcome = rezultati(trimmed);
        if (const auto* failure = std::get_if<CheckFailure>(&outcome)) {
            platform_.beep();
            if (!failure->message.empty()) platform_.message(displayText(failure->message));
            if (QLineEdit* field = EditByNumber(failure->field)) field->setFocus();
            return;
        }
        report = std::move(std::get<Report>(outcome).bytes);
        writeReportFile(path, report);
    } catch (const CommandError& e) {
        platform_.error(displayText(e.text()));
        return;
    }
    TRezultatiDlg dialog(layout_.results, platform_, path, std::move(report), this);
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
