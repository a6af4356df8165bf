#pragma once
// The main window GlavniForm: the 27 edit fields, the two contour lists and
// the commands. Built from a layout table, so both deliverables share it.
// The window owns all input; it copies it into a WatershedForm value for the
// core and takes one back.

#include <QHash>
#include <QString>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

#include "model/watershed.h"
#include "ui/layout.h"

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vodaris::ui {

class Platform;

class TGlavniForm : public QWidget {
    Q_OBJECT

public:
    // `programDir` ends with "/": REZULT.DAT is written and read there.
    TGlavniForm(const MainLayout& layout, Platform& platform, std::string programDir, QWidget* parent = nullptr);
    ~TGlavniForm() override;

    // All input as the window holds it: field texts (8-bit, at most 255
    // characters each), the contour lists and the share arrays.
    WatershedForm record() const;
    // Sets fields, lists and shares; leaves the delete buttons as they are.
    void setRecord(const WatershedForm& form);

    // YShares, XaShares, FiShares: they live as long as the window.
    Shares& sharesOf(CoefKind kind) { return shares_[static_cast<std::size_t>(coefIndex(kind))]; }
    const Shares& sharesOf(CoefKind kind) const { return shares_[static_cast<std::size_t>(coefIndex(kind))]; }

    // Loads a data file as "&U~itavanje" does, whole or not at all (a failure
    // shows the error box), and makes it the open dialog's proposal.
    void Ucitaj(const QString& path);

    // The field of a field number 1 to 100; filled at the first activation,
    // nullptr before it and for numbers no field carries.
    QLineEdit* EditByNumber(int number) const;

    // A component by its name ("Edit24", "Button8", "ListBox1", ...).
    template <class T>
    T* component(const char* name) const {
        return qobject_cast<T*>(byName_.value(QString::fromLatin1(name)));
    }

signals:
    // After a load or a save: the form is what that data file holds.
    void matchesFile();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One data file dropped on the window is loaded.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // One contour list with its controls.
    struct Contour {
        ContourList* data;
        QListWidget* box;
        QLineEdit* entry;
        QPushButton* deleteButton;
    };
    // A coefficient's read-only field with its "&Izmjena" button.
    struct Coefficient {
        QLineEdit* field;
        QPushButton* change;
    };

    // Construction (Glavni.cpp).
    void buildControls();
    void findControls();
    void setTabOrder();
    QPushButton* button(int number) const { return buttons_[static_cast<std::size_t>(number)]; }
    Coefficient& coefficient(CoefKind kind) { return coefficients_[static_cast<std::size_t>(coefIndex(kind))]; }

    // Start, new watershed, exit (Glavni.cpp).
    void FormActivate();
    void Button2Click();  // "&Novi sliv"
    void Button5Click();  // "&Kraj"

    // Fields (GlavniFields.cpp).
    void connectFields();
    static int fieldNumberOf(const QLineEdit* edit);

    // Contour lists (GlavniLists.cpp).
    void connectLists();
    bool Edit1KeyPress(const QKeyEvent* key);
    bool Edit3KeyPress(const QKeyEvent* key);
    void enterAdds(QLineEdit* entry, void (TGlavniForm::*dodaj)());
    void DodajL();
    void DodajF();
    void add(const Contour& list);
    void ListBox1Click();
    void ListBox2Click();
    bool ListBox2KeyDown(const QKeyEvent* key);
    void Button3Click();
    void Button4Click();
    void remove(const Contour& list);
    void showRows(const Contour& list);

    // "&Rezultati" (GlavniResults.cpp).
    void Button1Click();
    void writeBackTrimmed(const WatershedForm& typed, const WatershedForm& trimmed);

    // The coefficient commands (GlavniCoefficients.cpp).
    void connectCoefficients();
    void Button8Click();   // "&Unos" Y
    void Button9Click();   // "&Unos" Xa
    void Button10Click();  // "&Unos" Fi
    void Button11Click();  // "&Izmjena" Y
    void Button12Click();  // "&Izmjena" Xa
    void Button13Click();  // "&Izmjena" Fi
    void UnesiKoeficijent(CoefKind kind, bool izmjena);
    void Edit10Change();
    void Edit11Change();
    void Edit12Change();
    void enableChange(CoefKind kind);

    // "&Snimanje" and "&U~itavanje" (GlavniFiles.cpp).
    void connectFiles();
    void Button6Click();
    void Button7Click();

    MainLayout layout_;
    Platform& platform_;
    std::string programDir_;

    // The components by name: a search through the widget tree for each of
    // them costs the start of the program several milliseconds.
    QHash<QString, QWidget*> byName_;
    std::vector<QLineEdit*> edits_;  // in component order
    std::array<QLineEdit*, 101> editByNumber_{};
    // Found once, after the controls are built.
    std::array<QPushButton*, 14> buttons_{};  // Button1 to Button13 by number
    Contour liz_{}, f_{};
    std::array<Coefficient, 3> coefficients_{};
    bool activated_ = false;

    ContourList lizData_, fData_;
    std::array<Shares, 3> shares_{};
    // Each file dialog proposes the name chosen in its own previous use.
    QString saveDialogName_, openDialogName_;
};

}  // namespace vodaris::ui
