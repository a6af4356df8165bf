// The coefficient commands: "&Unos" and "&Izmjena" for Y, Xa and Fi open the
// entry dialog, store the accepted shares and write the weighted coefficient
// into its read-only field, whose text enables the change command.

#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <optional>

#include "coef/coefficients.h"
#include "model/number_text.h"
#include "ui/Glavni.h"
#include "ui/UnosKoef.h"
#include "ui/display_text.h"
#include "ui/platform.h"

namespace vodaris::ui {

void TGlavniForm::connectCoefficients() {
    connect(button(8), &QPushButton::clicked, this, &TGlavniForm::Button8Click);
    connect(button(9), &QPushButton::clicked, this, &TGlavniForm::Button9Click);
    connect(button(10), &QPushButton::clicked, this, &TGlavniForm::Button10Click);
    connect(button(11), &QPushButton::clicked, this, &TGlavniForm::Button11Click);
    connect(button(12), &QPushButton::clicked, this, &TGlavniForm::Button12Click);
    connect(button(13), &QPushButton::clicked, this, &TGlavniForm::Button13Click);
    // Every change of the text, by a command, a load, "&Novi sliv" or the trim
    // step of "&Rezultati".
    connect(coefficient(CoefKind::Y).field, &QLineEdit::textChanged, this, &TGlavniForm::Edit10Change);
    connect(coefficient(CoefKind::Xa).field, &QLineEdit::textChanged, this, &TGlavniForm::Edit11Change);
    connect(coefficient(CoefKind::Fi).field, &QLineEdit::textChanged, this, &TGlavniForm::Edit12Change);
}

void TGlavniForm::Button8Click() { UnesiKoeficijent(CoefKind::Y, false); }
void TGlavniForm::Button9Click() { UnesiKoeficijent(CoefKind::Xa, false); }
void TGlavniForm::Button10Click() { UnesiKoeficijent(CoefKind::Fi, false); }
void TGlavniForm::Button11Click() { UnesiKoeficijent(CoefKind::Y, true); }
void TGlavniForm::Button12Click() { UnesiKoeficijent(CoefKind::Xa, true); }
void TGlavniForm::Button13Click() { UnesiKoeficijent(CoefKind::Fi, true); }

void TGlavniForm::Edit10Change() { enableChange(CoefKind::Y); }
void TGlavniForm::Edit11Change() { enableChange(CoefKind::Xa); }
void TGlavniForm::Edit12Change() { enableChange(CoefKind::Fi); }

void TGlavniForm::enableChange(CoefKind kind) {
    const Coefficient& c = coefficient(kind);
    c.change->setEnabled(!c.field->text().isEmpty());
}

void TGlavniForm::UnesiKoeficijent(CoefKind kind, bool izmjena) {
    const UnosKoefLayout& design = *layout_.coefficients;
    const int n = categoryCount(kind);
    std::optional<Real48> sum;
    std::optional<QString> failure;

    // A dialog of its own for every command, destroyed when the command ends.
    auto dialog = std::make_unique<TUnosKoeficijenataDlg>(platform_, design);
    try {
        if (design.titledByCommand) {
            dialog->setWindowTitle(izmjena ? QStringLiteral("Izmjena koeficijenata")
                                           : QStringLiteral("Unos koeficijenata"));
        }
        UnosKoef::CoefKind = kind;
        if (izmjena) {
            const Shares& stored = sharesOf(kind);
            for (int i = 1; i <= n; ++i) {
                const std::int16_t share = stored[static_cast<std::size_t>(i - 1)];
                dialog->edit(i)->setText(share == 0 ? QString() : displayText(integerText(share)));
            }
        }
        dialog->Inicijalizuj();
        dialog->exec();  // the modal result says nothing: SharesAccepted does
    } catch (const CommandError& e) {
        failure = displayText(e.text());
    }

    // Clean-up, also after a failure.
    if (UnosKoef::SharesAccepted) {
        Shares& stored = sharesOf(kind);
        for (int i = 0; i < n; ++i)
            stored[static_cast<std::size_t>(i)] = UnosKoef::DialogShares[static_cast<std::size_t>(i)];
        sum = weightedCoefficient(kind, stored);
    }
    dialog.reset();

    if (failure) {
        platform_.error(*failure);
        return;
    }
    if (sum) coefficient(kind).field->setText(displayText(coefficientText(*sum)));
}

}  // namespace vodaris::ui
