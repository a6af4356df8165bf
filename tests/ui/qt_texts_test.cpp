// Qt's own texts in Croatian, whatever the locale, while every caption and
// button text that the program sets stays as it is.

#include <QAbstractButton>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTreeView>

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
    // The application must exist before a translator can be installed in it. The English locale is
    // set before installQtTexts(), so Croatian texts cannot come from the default locale.
    CroatianQtTexts() {
        ensureQApplication();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Tests assert this first: without the translation file every later comparison would fail
        // for the wrong reason.
        installed = installQtTexts(translator);
    }
    // Later tests in the same process must not see the Croatian texts. The default locale becomes
    // C, whatever it was before the constructor.
    ~CroatianQtTexts() {
        QCoreApplication::removeTranslator(&translator);
        QLocale::setDefault(QLocale::c());
    }
    // Qt keeps the translator's address while it is installed, so the object has to stay where it
    // was made.
    CroatianQtTexts(const CroatianQtTexts&) = delete;
    CroatianQtTexts& operator=(const CroatianQtTexts&) = delete;

    QTranslator translator;
    bool installed = false;
};

// The texts of a field's right-click menu.
QStringList menuTexts() {
    QLineEdit field;
    // The caller owns the menu. Declared after the field, it is destroyed before it.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions()) {
        // Qt puts the shortcut after a tab, so "&Undo\tCtrl+Z" gives "&Undo". Shortcuts are not
        // translated and would only blur the comparison.
        if (!a->isSeparator()) texts << a->text().section(QLatin1Char('\t'), 0, 0);
    }
    return texts;
}

TEST(QtTexts, TheFieldsMenuIsCroatianInAnEnglishLocale) {
    ensureQApplication();
    // Read before the translator is installed, as the texts to differ from.
    const QStringList english = menuTexts();
    // Shows that the starting texts really are English; otherwise a difference below would prove
    // nothing.
    ASSERT_TRUE(english.contains(QStringLiteral("&Undo"))) << english.join(u'|').toStdString();
    CroatianQtTexts croatian;
    ASSERT_TRUE(croatian.installed) << "no qtbase_hr.qm: the package qt6-translations-l10n";
    const QStringList shown = menuTexts();
    // Entries are compared by position, so both menus must have the same number of them.
    ASSERT_EQ(shown.size(), english.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        EXPECT_NE(shown[i], english[i]) << english[i].toStdString();
        EXPECT_FALSE(shown[i].isEmpty()) << english[i].toStdString();
    }
    // One known Croatian entry, because texts in some other language would also differ from the
    // English ones.
    EXPECT_TRUE(shown.contains(QStringLiteral("&Kopiraj"))) << shown.join(u'|').toStdString();
}

TEST(QtTexts, TheOpenDialogIsCroatian) {
    CroatianQtTexts croatian;
    ASSERT_TRUE(croatian.installed);
    DesktopPlatform platform;
    ModalScript script;
    QString nameLabel, typeLabel;
    script.then([&](QWidget* w) {
        // Copied into strings here, since the dialog is not there to ask once openFileName() has
        // returned.
        nameLabel = w->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
        typeLabel = w->findChild<QLabel*>(QStringLiteral("fileTypeLabel"))->text();
        static_cast<QDialog*>(w)->reject();
    });
    // The script rejects the dialog, and a cancelled dialog gives no name.
    EXPECT_EQ(platform.openFileName(nullptr, {}), std::nullopt);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(nameLabel, QCoreApplication::translate("QFileDialog", "File &name:"));
    // translate() returns its source text when it finds no translation, so the line above would
    // hold without one too; this line rules that out.
    EXPECT_NE(nameLabel, QStringLiteral("File &name:"));
    EXPECT_NE(typeLabel, QStringLiteral("Files of type:"));
}

// The open dialog's detail view in Croatian, every column as wide as its
// texts: a folder's type, a file's size, type and date, and the headers.
TEST(QtTexts, TheOpenDialogsColumnsAreCroatianAndWhole) {
    CroatianQtTexts croatian;
    ASSERT_TRUE(croatian.installed);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("slivovi")));
    // Not a .vdr file, so it is listed only after the script picks the all-files filter.
    QFile file(dir.filePath(QStringLiteral("primjer.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    // Closed before the dialog opens, so that the three bytes are on disk and the size and date no
    // longer change.
    file.close();
    DesktopPlatform platform;
    ModalScript script;
    QStringList folderRow, fileRow, headers;
    bool whole = false;
    script.then([&](QWidget* w) {
        auto* dialog = static_cast<QFileDialog*>(w);
        // Set before the tree view is read, because the columns belong to the detail view; the
        // list view shows names alone.
        dialog->setViewMode(QFileDialog::Detail);
        dialog->selectNameFilter(QStringLiteral("Svi fajlovi (*.*)"));
        dialog->setDirectory(dir.path());
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QAbstractItemModel* model = view->model();
        // Finds the row by its name in column 0 and returns columns 1 to 3: size, type and date. A
        // name that is not listed gives an empty list, which fails the comparisons after the
        // dialog.
        const auto rowOf = [&](const QString& name) {
            QStringList row;
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < model->rowCount(root); ++r) {
                if (model->index(r, 0, root).data().toString() != name) continue;
                for (int c = 1; c < 4; ++c) row << model->index(r, c, root).data().toString();
            }
            return row;
        };
        // The folder is read in the background; two rows mean that both the subfolder and the file
        // have arrived.
        if (!QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == 2; }, 5000)) ADD_FAILURE() << "no rows";
        // Only the name column is fitted here, so the width check below skips column 0 and judges
        // the others as the dialog left them.
        view->resizeColumnToContents(0);
        QApplication::processEvents();
        folderRow = rowOf(QStringLiteral("slivovi"));
        fileRow = rowOf(QStringLiteral("primjer.txt"));
        // Set only here, so that `whole` stays false if the script never gets this far.
        whole = true;
        for (int c = 0; c < 4; ++c) {
            headers << model->headerData(c, Qt::Horizontal).toString();
            // sizeHintForColumn() is public in QAbstractItemView but protected in QTreeView, hence
            // the base pointer.
            const QAbstractItemView* cells = view;
            // The wider of the cells and the header decides: cells of 90 under a header of 60 need
            // 90, and a column of 80 would be reported.
            const int needed = std::max(cells->sizeHintForColumn(c), view->header()->sectionSizeHint(c));
            if (c > 0 && view->columnWidth(c) < needed) {
                ADD_FAILURE() << "column " << c << ": " << view->columnWidth(c) << " of " << needed;
                whole = false;
            }
        }
        dialog->reject();
    });
    EXPECT_EQ(platform.openFileName(nullptr, {}), std::nullopt);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Ime"), QString::fromUtf8("Veličina"), QStringLiteral("Vrsta"),
                                    QStringLiteral("Datum promjene")}));
    // The Croatian locale is named outright, because the default locale is English during this
    // test.
    const QString date = QLocale(QLocale::Croatian, QLocale::Croatia)
                             .toString(QFileInfo(file.fileName()).lastModified(), QLocale::ShortFormat);
    // A folder has no size, so its first column is empty.
    EXPECT_EQ(folderRow, (QStringList{QString(), QStringLiteral("Mapa"),
                                      QLocale(QLocale::Croatian, QLocale::Croatia)
                                          .toString(QFileInfo(dir.filePath(QStringLiteral("slivovi"))).lastModified(),
                                                    QLocale::ShortFormat)}));
    // Guards the indexes below when the row was not found.
    ASSERT_EQ(fileRow.size(), 3);
    EXPECT_EQ(fileRow[0], QStringLiteral("3 bajtovi"));
    // The type's wording comes from the system's MIME data, so the test asks only that it is
    // neither the English text nor empty.
    EXPECT_NE(fileRow[1], QStringLiteral("plain text document"));
    EXPECT_FALSE(fileRow[1].isEmpty());
    EXPECT_EQ(fileRow[2], date);
    EXPECT_TRUE(whole);
}

// Every text a window shows on its buttons, labels and group boxes, by
// object name and place.
QStringList shownTexts(const QWidget* top) {
    // The title comes first, without a name; the children follow as "name=text" in the order of
    // the object tree. Empty texts are left out, so a text that appears or vanishes changes the
    // list as well.
    QStringList texts{top->windowTitle()};
    for (const QObject* o : top->findChildren<QObject*>()) {
        QString text;
        if (const auto* b = qobject_cast<const QAbstractButton*>(o)) text = b->text();
        if (const auto* l = qobject_cast<const QLabel*>(o)) text = l->text();
        if (const auto* g = qobject_cast<const QGroupBox*>(o)) text = g->title();
        if (!text.isEmpty()) texts << o->objectName() + QLatin1Char('=') + text;
    }
    return texts;
}

// `texts` builds its window anew at each call, so one row can be read both with and without the
// translator.
struct Fixed {
    const char* name;
    std::function<QStringList()> texts;
};

class FixedTexts : public ::testing::TestWithParam<Fixed> {};

// The first reading is made without the translator and the second with it. The window has to be
// new for the second one, since one already built could simply keep its old texts.
TEST_P(FixedTexts, StayAsTheyAre) {
    ensureQApplication();
    const QStringList before = GetParam().texts();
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
    // CoefKind is static and shared by all dialogs of the class, so it is set at each call and
    // does not depend on what an earlier test left.
    UnosKoef::CoefKind = CoefKind::Y;
    TUnosKoeficijenataDlg dialog(platform, large ? kLargeUnosKoef : kStandardUnosKoef);
    dialog.Inicijalizuj();
    return shownTexts(&dialog);
}

QStringList resultsDialog() {
    RecordingPlatform platform;
    // The dialog is neither shown nor run; its texts are read straight after construction.
    TRezultatiDlg dialog(standardLayout().results, platform, "/nema/REZULT.DAT", "");
    return shownTexts(&dialog);
}

// The box the desktop platform shows, by `show`, with its OK button.
QStringList box(const std::function<void(DesktopPlatform&)>& show) {
    DesktopPlatform platform;
    ModalScript script;
    QStringList texts;
    // Has to be in place before show(), which waits until the box is closed.
    script.then([&](QWidget* w) {
        auto* b = qobject_cast<QMessageBox*>(w);
        // Another dialog is closed so that show() returns; the texts then stay empty and the
        // caller's check fails.
        if (!b) return static_cast<QDialog*>(w)->reject();
        // Read before the click, which closes the box.
        texts = QStringList{b->windowTitle(), b->text(), b->button(QMessageBox::Ok)->text()};
        b->button(QMessageBox::Ok)->click();
    });
    show(platform);
    EXPECT_TRUE(script.done());
    return texts;
}

// The rows hold functions and not texts, because gtest builds them before a test has made the
// QApplication that widgets need.
INSTANTIATE_TEST_SUITE_P(
    Window, FixedTexts,
    ::testing::Values(
        Fixed{"MainWindow", [] { return mainWindow(false); }},
        Fixed{"MainWindowLarge", [] { return mainWindow(true); }},
        Fixed{"CoefficientDialog", [] { return coefficientDialog(false); }},
        Fixed{"CoefficientDialogLarge", [] { return coefficientDialog(true); }},
        Fixed{"ResultsDialog", [] { return resultsDialog(); }},
        Fixed{"MessageBox", [] { return box([](DesktopPlatform& p) { p.message(QStringLiteral("Poruka")); }); }},
        Fixed{"ErrorBox", [] { return box([](DesktopPlatform& p) { p.error(QStringLiteral("Disk full")); }); }}),
    vodaris::test::rowName);

TEST(QtTexts, TheBoxesKeepTheirOkButton) {
    CroatianQtTexts croatian;
    ASSERT_TRUE(croatian.installed);
    // "Disk full" is shown as "Disk full.": error() ends the text with a full stop.
    EXPECT_EQ(box([](DesktopPlatform& p) { p.error(QStringLiteral("Disk full")); }),
              (QStringList{QStringLiteral("Vodaris"), QStringLiteral("Disk full."), QStringLiteral("OK")}));
}

}  // namespace
}  // namespace vodaris::ui::test
