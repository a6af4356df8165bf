// Opening a data file: from the command line, by a drop, and the rules of
// the open dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "../support/cases.h"
#include "model/errors.h"
#include "storage/data_file.h"
#include "support/worked_example.h"
#include "ui/application.h"
#include "ui/modal_script.h"
#include "ui/platform.h"
#include "ui/window_fixture.h"

namespace vodaris::ui {
namespace {

using vodaris::test::PrintTo;

using test::WindowFixture;

// Brings data files into the main window by a command-line argument and by a drop, and checks
// which path the open dialog gives for a typed name. The window tests run in both layouts:
// writeExample() saves the worked example in the fixture's folder, the window is given the path,
// and its record is compared with the same example. An argument is loaded from the event loop, so
// events must be processed before the record is read. The naming rule is checked on
// openedFileName() alone, then through a real dialog that a modal script drives while
// openFileName() waits.
class OpenFile : public ::testing::TestWithParam<bool> {
protected:
    QString writeExample(const char* name) {
        const QString path = w.dir.filePath(QString::fromLatin1(name));
        // saveDataFile() takes a byte path, so the name is encoded for the file system. The
        // QString is what the tests hand to the window and compare with the dialog's proposal.
        saveDataFile(QFile::encodeName(path).toStdString(), vodaris::test::workedExampleForm());
        return path;
    }
    // Built anew for each test, once gtest has set the parameter: true gives the large layout,
    // false the standard one.
    WindowFixture w{GetParam() ? largeLayout() : standardLayout()};
};

TEST_P(OpenFile, TheFileArgumentIsLoadedAndProposedByTheOpenDialog) {
    // A name without a dot: the argument has to be opened as given.
    const QString path = writeExample("SLIV1");
    loadFileArgument(*w.window, {QStringLiteral("vodaris"), path});
    EXPECT_EQ(w.edit(5)->text(), QString()) << "loaded before the event loop ran";
    // The queued load runs here; without this call the record would still be the empty form.
    QApplication::processEvents();
    EXPECT_EQ(w.window->record(), vodaris::test::workedExampleForm());
    w.load(QString());  // the open dialog: cancelled
    // The index below needs at least one request, so a wrong count ends the test here.
    ASSERT_EQ(w.platform.openRequests.size(), 1u);
    EXPECT_EQ(w.platform.openRequests[0].proposedName, path);
}

TEST_P(OpenFile, AFileArgumentThatFailsShowsTheErrorOverTheEmptyForm) {
    const QString missing = w.dir.filePath(QStringLiteral("nema.vdr"));
    loadFileArgument(*w.window, {QStringLiteral("vodaris"), missing});
    QApplication::processEvents();
    // The whole event list is compared, so a second box after the error fails the test too.
    EXPECT_EQ(w.platform.events, std::vector{test::errorEvent(QLatin1String(kFileNotFoundText))});
    EXPECT_EQ(w.window->record(), WatershedForm{});
}

TEST_P(OpenFile, ANameThatBeginsWithADashFollowsTwoDashes) {
    const QString path = writeExample("-sliv.vdr");
    // The item after "--" is the file. If "--" itself were looked up as a file, an error event
    // would show it.
    loadFileArgument(*w.window, {QStringLiteral("vodaris"), QStringLiteral("--"), path});
    QApplication::processEvents();
    EXPECT_TRUE(w.platform.events.empty());
    EXPECT_EQ(w.window->record(), vodaris::test::workedExampleForm());
}

TEST_P(OpenFile, TwoDashesAloneLoadNothing) {
    loadFileArgument(*w.window, {QStringLiteral("vodaris"), QStringLiteral("--")});
    QApplication::processEvents();
    EXPECT_TRUE(w.platform.events.empty());
    EXPECT_EQ(w.window->record(), WatershedForm{});
}

TEST_P(OpenFile, NoArgumentLoadsNothing) {
    // The list holds the program's own name alone, as when it is started without arguments. Taking
    // that name for a file would leave an error event.
    loadFileArgument(*w.window, {QStringLiteral("vodaris")});
    QApplication::processEvents();
    EXPECT_TRUE(w.platform.events.empty());
    EXPECT_EQ(w.window->record(), WatershedForm{});
}

// A drop reaches the window from any control under it, a field included.
TEST_P(OpenFile, OneDroppedDataFileIsLoaded) {
    const QString path = writeExample("primjer.vdr");
    // A line edit takes text drops by itself and a label takes none, so both ways to the window
    // are covered.
    for (QWidget* target :
         {static_cast<QWidget*>(w.edit(2)), static_cast<QWidget*>(w.window->component<QLabel>("Label2"))}) {
        // Emptied for each target, so that the second drop cannot pass on what the first one
        // loaded.
        w.window->setRecord(WatershedForm{});
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The path is offered as text as well. A field that kept the drop for itself would insert
        // this text, and the record would differ from the example.
        data.setText(path);
        const QPoint at = target->rect().center();
        // sendEvent() delivers at once and skips Qt's drag handling, so the test sends the enter
        // and the drop itself, in the order of a real drag.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_EQ(w.window->record(), vodaris::test::workedExampleForm()) << target->objectName().toStdString();
    }
    EXPECT_TRUE(w.platform.events.empty());
}

TEST_P(OpenFile, TwoDroppedFilesAreRefused) {
    // Both files are good ones, so their number is the only reason to refuse them.
    const QString a = writeExample("a.vdr"), b = writeExample("b.vdr");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.window.get(), &enter);
    // Qt sends no drop to a widget that did not accept the enter, so the refusal is settled here.
    EXPECT_FALSE(enter.isAccepted());
}

INSTANTIATE_TEST_SUITE_P(Layout, OpenFile, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Large" : "Standard"; });

// One row of the naming rule. The typed and the opened name are both relative to the row's own
// folder, and `name` becomes the end of the test's name.
struct TypedName {
    const char* name;
    std::vector<const char*> files;  // in the folder
    const char* typed;
    const char* opened;
};

class OpenDialogName : public ::testing::TestWithParam<TypedName> {};

TEST_P(OpenDialogName, FollowsTheFilesThatExist) {
    const TypedName& c = GetParam();
    QTemporaryDir dir;
    // Made for every row, because opening a file for writing does not create its folder. The dot
    // in the folder's name must not count as an extension of the file.
    QDir(dir.path()).mkdir(QStringLiteral("mapa.d"));
    for (const char* f : c.files) {
        QFile file(dir.filePath(QString::fromLatin1(f)));
        // Opening for writing creates an empty file; the rule depends on which names exist, not on
        // what the files hold.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(openedFileName(dir.filePath(QString::fromLatin1(c.typed))), dir.filePath(QString::fromLatin1(c.opened)));
}

// An existing file wins: with both SLIV1 and SLIV1.vdr there, "SLIV1" stays. Otherwise ".vdr" is
// added only where the last part of the path has no dot, so "mapa.d/SLIV2" becomes
// "mapa.d/SLIV2.vdr" while the missing "a.txt" stays as typed.
INSTANTIATE_TEST_SUITE_P(
    Rule, OpenDialogName,
    ::testing::Values(TypedName{"ExistsWithoutDot", {"SLIV1", "SLIV1.vdr"}, "SLIV1", "SLIV1"},
                      TypedName{"OnlyWithExtension", {"SLIV1.vdr"}, "SLIV1", "SLIV1.vdr"},
                      TypedName{"NeitherGetsExtension", {}, "SLIV1", "SLIV1.vdr"},
                      TypedName{"OtherExtensionKept", {"a.vdr"}, "a.txt", "a.txt"},
                      TypedName{"DotInFolderOnly", {"mapa.d/SLIV2.vdr"}, "mapa.d/SLIV2", "mapa.d/SLIV2.vdr"},
                      TypedName{"ExistingWithExtension", {"a.dat"}, "a.dat", "a.dat"}),
    vodaris::test::rowName);

TEST(FilterPatterns, AllFilesListsNamesWithoutADot) {
    EXPECT_EQ(filterPatterns(QStringLiteral("Vodaris (*.vdr)")), QStringList{QStringLiteral("*.vdr")});
    // As a wildcard "*.*" asks for a dot in the name and would hide a file such as SLIV1, hence
    // "*".
    EXPECT_EQ(filterPatterns(QStringLiteral("Svi fajlovi (*.*)")), QStringList{QStringLiteral("*")});
}

// The open dialog itself: its all-files entry keeps its label and lists a
// file without a dot; a typed name is opened as typed where such a file
// exists, else with ".vdr".
TEST(OpenDialog, AllFilesListsNamesWithoutADotAndTypedNamesFollowTheFiles) {
    test::ensureQApplication();
    QTemporaryDir dir;
    for (const char* f : {"SLIV1", "other.vdr"}) {
        QFile file(dir.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    DesktopPlatform platform;
    for (const auto& [typed, opened] : {std::pair{"SLIV1", "SLIV1"}, std::pair{"other", "other.vdr"}}) {
        test::ModalScript script;
        // Set before openFileName(), which does not return until the dialog closes. `typed` is
        // copied by name because a C++17 lambda cannot capture a structured binding.
        script.then([&, typed = typed](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* model = dialog->findChild<QFileSystemModel*>();
            if (!types || !name || !model) {
                ADD_FAILURE() << "not the dialog's own widgets";
                // Without this the dialog would stay open and openFileName() would never return.
                dialog->reject();
                return;
            }
            // Looks among the rows the model holds under the test's folder. The model reads
            // folders in the background, so this is polled and not asked once.
            auto listed = [&] {
                const QModelIndex folder = model->index(dir.path());
                for (int row = 0; row < model->rowCount(folder); ++row) {
                    if (model->fileName(model->index(row, 0, folder)) == QLatin1String("SLIV1")) return true;
                }
                return false;
            };
            // Waits the full 300 ms, since a single look could pass merely because the folder was
            // not read yet.
            EXPECT_FALSE(QTest::qWaitFor(listed, 300)) << "listed under Vodaris (*.vdr)";
            EXPECT_EQ(types->itemText(1), QStringLiteral("Svi fajlovi (*.*)"));
            types->setCurrentIndex(1);
            // setCurrentIndex() does not emit the signals of a choice made by a person, so they
            // are sent by hand.
            emit types->activated(1);
            emit types->textActivated(types->itemText(1));
            EXPECT_TRUE(QTest::qWaitFor(listed, 2000)) << "not listed under all files";
            name->setText(QString::fromLatin1(typed));
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");  // as the "Open" button
            // A name the dialog did not take leaves it open. Rejecting it lets openFileName()
            // return, and the comparison below then fails on an empty path.
            if (dialog->isVisible()) dialog->reject();
        });
        const std::optional<QString> chosen =
            platform.openFileName(nullptr, {dir.filePath(QStringLiteral("other.vdr"))});
        EXPECT_TRUE(script.done());
        EXPECT_EQ(chosen.value_or(QString()).toStdString(), dir.filePath(QString::fromLatin1(opened)).toStdString());
    }
}

}  // namespace
}  // namespace vodaris::ui
