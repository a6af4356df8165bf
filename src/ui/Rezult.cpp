#include "ui/Rezult.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "model/errors.h"
#include "storage/file_reader.h"
#include "ui/display_text.h"
#include "ui/platform.h"

namespace vodaris::ui {

TRezultatiDlg::TRezultatiDlg(const ResultsLayout& layout, Platform& platform, std::string reportPath,
                             std::string report, QWidget* parent)
    : QDialog(parent), platform_(platform), reportPath_(std::move(reportPath)), report_(std::move(report)) {
    setObjectName(QStringLiteral("RezultatiDlg"));
    setWindowTitle(QStringLiteral("Rezultati"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(fontOf(layout.dialogFont));
    setFixedSize(layout.client);
    askForNoMinimise(this);
    keepCentred(this);

    // Created in tab order.
    Button1 = new QPushButton(displayText("&Povratak"), this);
    Memo1 = new QPlainTextEdit(this);
    Button2 = new QPushButton(displayText("&Kopiranje"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    place(Memo1, layout.memo);
    place(Button2, layout.copyButton);
    place(Button1, layout.returnButton);
    for (QPushButton* b : {Button1, Button2}) {
        b->setFont(fontOf(layout.buttonFont));
        setTextColour(b, QPalette::ButtonText, layout.buttonFont);
    }

    Memo1->setFont(fontOf(layout.dialogFont));
    setTextColour(Memo1, QPalette::Text, layout.dialogFont);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    // The selection stays visible while "&Kopiranje" has the focus.
    QPalette palette = Memo1->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    Memo1->setPalette(palette);
    Memo1->installEventFilter(this);

    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &TRezultatiDlg::Button2Click);
    Button1->setFocus();
}

bool TRezultatiDlg::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        if (skipActivation_) {
            skipActivation_ = false;
        } else {
            FormActivate();
        }
    }
    return QDialog::event(event);
}

bool TRezultatiDlg::eventFilter(QObject* watched, QEvent* event) {
    // The text box keeps Esc: it neither closes the dialog nor changes the text.
    if (watched == Memo1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TRezultatiDlg::FormActivate() {
    try {
        // The report of record must still be there to read, at every showing.
        readInputFile(reportPath_, InputKind::RegularFile);
    } catch (const CommandError&) {
        // The error box takes the activation; getting it back is no new
        // showing of the dialog, or a missing file would raise the box again
        // and again.
        platform_.error(QLatin1String(kCannotOpenFileText) + QFile::decodeName(reportPath_.c_str()));
        skipActivation_ = QApplication::activeWindow() != this;
        return;
    }
    // Every window of a layout writes the one REZULT.DAT of the program
    // folder, so the file may hold another window's report by now: the
    // dialog shows its own command's, which the file held when it was written.
    QString text = displayText(report_);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->setPlainText(text);
}

void TRezultatiDlg::Button2Click() { Memo1->copy(); }

}  // namespace vodaris::ui
