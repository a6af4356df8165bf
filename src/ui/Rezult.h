#pragma once
// The results dialog RezultatiDlg: shows the report that its command wrote
// to REZULT.DAT, anew each time the dialog becomes active, and copies a
// selection of it.

#include <QDialog>

#include <string>

#include "ui/layout.h"

class QPlainTextEdit;
class QPushButton;

namespace vodaris::ui {

class Platform;

class TRezultatiDlg : public QDialog {
    Q_OBJECT

public:
    // `report` is what the command wrote to the REZULT.DAT at `reportPath`.
    TRezultatiDlg(const ResultsLayout& layout, Platform& platform, std::string reportPath, std::string report,
                  QWidget* parent = nullptr);

    // The components, by their names.
    QPushButton* button1() const { return Button1; }  // "&Povratak"
    QPlainTextEdit* memo1() const { return Memo1; }
    QPushButton* button2() const { return Button2; }  // "&Kopiranje"

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    void Button2Click();

    QPushButton* Button1;
    QPlainTextEdit* Memo1;
    QPushButton* Button2;
    Platform& platform_;
    std::string reportPath_;
    std::string report_;
    bool skipActivation_ = false;
};

}  // namespace vodaris::ui
