#pragma once
// The results dialog RezultatiDlg: shows REZULT.DAT, reloaded from the file
// each time the dialog becomes active, and copies a selection of it.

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
    // `reportPath` is the REZULT.DAT that the dialog shows.
    TRezultatiDlg(const ResultsLayout& layout, Platform& platform, std::string reportPath, QWidget* parent = nullptr);

    QPushButton* Button1;  // "&Povratak"
    QPlainTextEdit* Memo1;
    QPushButton* Button2;  // "&Kopiranje"

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void Button2Click();

    Platform& platform_;
    std::string reportPath_;
    bool skipActivation_ = false;
};

}  // namespace vodaris::ui
