// Qt's own texts in Croatian, whatever the locale, while every caption and
// button text that the program sets stays as it is.

#include <QAbstractButton>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>

#include "../support/cases.h"
#include "ui/Rezult.h"
#include "ui/UnosKoef.h"
#include "ui/application.h"
#include "ui/modal_script.h"
#include "ui/platform.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

using vodaris::test::PrintTo;

// Qt's Croatian texts for the test's lifetime, under an English locale.
class CroatianQtTexts {
public:
    // The default locale is forced to English, so the Croatian texts can't come from the locale
    // and must come from the translator.
    CroatianQtTexts() {
        // A translator is installed on the application object, so that has to exist first.
        ensureQApplication();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        installed = installQtTexts(translator);
    }
    // Takes the translator off while it is still alive, as members are destroyed only after this
    // body, and leaves C as the default locale, so later tests in the process see Qt's
    // untranslated texts again.
    ~CroatianQtTexts() {
        QCoreApplication::removeTranslator(&translator);
        QLocale::setDefault(QLocale::c());
    }
    CroatianQtTexts(const CroatianQtTexts&) = delete;
    CroatianQtTexts& operator=(const CroatianQtTexts&) = delete;

    QTranslator translator;
    // The result of installQtTexts. Tests assert it first, so a missing translation file fails as
    // such and not as a text that differs.
    bool installed = false;
};

// The texts of a field's right-click menu.
QStringList menuTexts() {
    QLineEdit field;
    // The caller owns this menu, which is also a child of the field. Declared after the field, it
    // is deleted first and so only once.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions()) {
        // Qt appends the shortcut after a tab, so "&Undo\tCtrl+Z" gives "&Undo".
        if (!a->isSeparator()) texts << a->text().section(QLatin1Char('\t'), 0, 0);
    }
    return texts;
}

// Reads the menu once before the translator is installed and once after. Each reading builds a new
// menu, as the entries get their texts when the menu is made.
TEST(QtTexts, TheFieldsMenuIsCroatianInAnEnglishLocale) {
    ensureQApplication();
    const QStringList english = menuTexts();
    // Proves that the reference list really is English; otherwise the comparison below would mean
    // nothing.
    ASSERT_TRUE(english.contains(QStringLiteral("&Undo"))) << english.join(u'|').toStdString();
    CroatianQtTexts croatian;
    ASSERT_TRUE(croatian.installed) << "no qtbase_hr.qm: the package qt6-translations-l10n";
    const QStringList shown = menuTexts();
    // The loop indexes both lists with one counter, so a different length has to stop the test
    // here.
    ASSERT_EQ(shown.size(), english.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        EXPECT_NE(shown[i], english[i]) << english[i].toStdString();
        EXPECT_FALSE(shown[i].isEmpty()) << english[i].toStdString();
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("&Kopiraj"))) << shown.join(u'|').toStdString();
}

// openFileName blocks in the dialog's own event loop, so the queued step reads the labels from
// inside it and then rejects the dialog, which lets the call return nullopt.
TEST(QtTexts, TheOpenDialogIsCroatian) {
    CroatianQtTexts croatian;
    ASSERT_TRUE(croatian.installed);
    DesktopPlatform platform;
    ModalScript script;
    QString nameLabel, typeLabel;
    // These object names belong to Qt's own widget dialog; a native desktop dialog has no such
    // children.
    script.then([&](QWidget* w) {
        nameLabel = w->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
        typeLabel = w->findChild<QLabel*>(QStringLiteral("fileTypeLabel"))->text();
        static_cast<QDialog*>(w)->reject();
    });
    EXPECT_EQ(platform.openFileName(nullptr, {}), std::nullopt);
    EXPECT_TRUE(script.done());
    // translate() gives back the source text when it finds no translation, so this line alone
    // would also pass in English. The next two rule that out.
    EXPECT_EQ(nameLabel, QCoreApplication::translate("QFileDialog", "File &name:"));
    EXPECT_NE(nameLabel, QStringLiteral("File &name:"));
    EXPECT_NE(typeLabel, QStringLiteral("Files of type:"));
}

// Every text a window shows on its buttons, labels and group boxes, by
// object name and place.
QStringList shownTexts(const QWidget* top) {
    QStringList texts{top->windowTitle()};
    for (const QObject* o : top->findChildren<QObject*>()) {
        QString text;
        // No widget is of two of these classes, so at most one line sets the text.
        if (const auto* b = qobject_cast<const QAbstractButton*>(o)) text = b->text();
        if (const auto* l = qobject_cast<const QLabel*>(o)) text = l->text();
        if (const auto* g = qobject_cast<const QGroupBox*>(o)) text = g->title();
        // The object name ties each text to its widget, so two texts that change places count as a
        // difference.
        if (!text.isEmpty()) texts << o->objectName() + QLatin1Char('=') + text;
    }
    return texts;
}

// One row of the suite. `texts` is called twice, before and after the translator is installed, and
// has to build its window anew each time.
struct Fixed {
    const char* name;
    std::function<QStringList()> texts;
};

class FixedTexts : public ::testing::TestWithParam<Fixed> {};

TEST_P(FixedTexts, StayAsTheyAre) {
    // The first call of texts() makes widgets before CroatianQtTexts could create the application.
    ensureQApplication();
    const QStringList before = GetParam().texts();
    // box() returns an empty list if something other than a message box opened, and two empty
    // lists would compare equal.
    ASSERT_FALSE(before.isEmpty());
    CroatianQtTexts croatian;
    ASSERT_TRUE(croatian.installed);
    EXPECT_EQ(GetParam().texts(), before);
}

QStringList mainWindow(bool large) {
    WindowFixture w(large ? largeLayout() : standardLayout());
    return shownTexts(w.window.get());
}

QStringList coefficientDialog(bool large) {
    RecordingPlatform platform;
    // The kind is set outside the dialog object, so each call sets it again and both runs show the
    // same coefficients.
    UnosKoef::CoefKind = CoefKind::Y;
    TUnosKoeficijenataDlg dialog(platform, large ? kLargeUnosKoef : kStandardUnosKoef);
    dialog.Inicijalizuj();
    return shownTexts(&dialog);
}

QStringList resultsDialog() {
    RecordingPlatform platform;
    TRezultatiDlg dialog(standardLayout().results, platform, "/nema/REZULT.DAT", "");
    return shownTexts(&dialog);
}

// The box the desktop platform shows, by `show`, with its OK button.
QStringList box(const std::function<void(DesktopPlatform&)>& show) {
    DesktopPlatform platform;
    ModalScript script;
    QStringList texts;
    script.then([&](QWidget* w) {
        auto* b = qobject_cast<QMessageBox*>(w);
        // Another kind of dialog is closed too, so that `show` returns; `texts` then stays empty.
        if (!b) return static_cast<QDialog*>(w)->reject();
        texts = QStringList{b->windowTitle(), b->text(), b->button(QMessageBox::Ok)->text()};
        // The click ends the box's event loop, so `texts` has to be filled before it.
        b->button(QMessageBox::Ok)->click();
    });
    show(platform);
    EXPECT_TRUE(script.done());
    return texts;
}

INSTANTIATE_TEST_SUITE_P(
    Window, FixedTexts,
    ::testing::Values(Fixed{"MainWindow", [] { return mainWindow(false); }},
                      Fixed{"MainWindowLarge", [] { return mainWindow(true); }},
                      Fixed{"CoefficientDialog", [] { return coefficientDialog(false); }},
                      Fixed{"CoefficientDialogLarge", [] { return coefficientDialog(true); }},
                      Fixed{"ResultsDialog", [] { return resultsDialog(); }},
                      Fixed{"MessageBox", [] { return box([](DesktopPlatform& p) { p.message(QStringLiteral("Poruka")); }); }},
                      Fixed{"ErrorBox", [] { return box([](DesktopPlatform& p) { p.error(QStringLiteral("Disk full")); }); }}),
    vodaris::test::rowName);

// FixedTexts only compares before with after; this pins the texts themselves. The error "Disk
// full" is shown with a final full stop added.
TEST(QtTexts, TheBoxesKeepTheirOkButton) {
    CroatianQtTexts croatian;
    ASSERT_TRUE(croatian.installed);
    EXPECT_EQ(box([](DesktopPlatform& p) { p.error(QStringLiteral("Disk full")); }),
              (QStringList{QStringLiteral("Vodaris"), QStringLiteral("Disk full."), QStringLiteral("OK")}));
}

}  // namespace
}  // namespace vodaris::ui::test
