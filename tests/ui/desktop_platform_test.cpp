/*
 * Opens DesktopPlatform's file dialogs for real and answers them from inside while openFileName or
 * saveFileName is still running. Those calls return only once their dialog is closed, so a test
 * queues its ModalScript steps first, makes the call next and then checks script.done(), which
 * catches a dialog or box that did not come. The steps store what they saw in the test's local
 * variables, and most comparisons follow after the call. Files are made in temporary folders, so
 * the outcome does not hang on what the user's folders hold.
 */
#include "../support/cases.h"
#include "ui/platform.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "support/scoped_env.h"
#include "ui/modal_script.h"
#include "ui/window_fixture.h"

namespace vodaris::ui {
namespace {

using vodaris::test::PrintTo;

class DesktopFileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureQApplication();
        ASSERT_TRUE(folder.isValid());
    }

    // Types the name into the dialog's name field and presses Enter.
    static void typeName(QFileDialog* dialog, const QString& path) {
        // This is the object name inside Qt's own file dialog; a native dialog would have no such
        // child.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->clear();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
    }

    // The path and the pointer are captured by value because the step runs after choose has
    // returned; the string behind `proposed` must outlive the dialog call. The proposal is read
    // before typing, which replaces it.
    static test::ModalScript::Step choose(const QString& path, QString* proposed = nullptr) {
        return [path, proposed](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            if (proposed) *proposed = dialog->selectedFiles().value(0);
            typeName(dialog, path);
        };
    }
    // The box must really have `button`, since QMessageBox::button gives null for one it lacks.
    // The text is copied before the click that closes the box.
    static test::ModalScript::Step answerBox(QString* text, QMessageBox::StandardButton button) {
        return [text, button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            *text = box->text();
            box->button(button)->click();
        };
    }

    // These are built before SetUp runs, so their constructors must not count on a QApplication.
    QTemporaryDir folder;
    DesktopPlatform platform;
    test::ModalScript script;
};

// The refused name is offered again although its folder is missing, so the user can correct it.
// The second answer, "b", comes back as b.vdr.
TEST_F(DesktopFileDialogs, SaveRefusesAFolderThatDoesNotExistAndAsksAgain) {
    const QString missing = folder.filePath("no-such-folder/a.vdr");
    QString warning, proposedAgain;
    script.then(choose(missing))
        .then(answerBox(&warning, QMessageBox::Ok))
        .then(choose(folder.filePath("b"), &proposedAgain));

    const auto chosen = platform.saveFileName(nullptr, {});
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(warning.contains("Path does not exist")) << warning.toStdString();
    EXPECT_TRUE(proposedAgain.endsWith("/a.vdr")) << proposedAgain.toStdString();
    EXPECT_EQ(chosen.value_or("").toStdString(), folder.filePath("b.vdr").toStdString());  // the default extension
}

TEST_F(DesktopFileDialogs, SaveAsksBeforeReplacingAFile) {
    const QString existing = folder.filePath("old.vdr");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString question;
    // Answering No closes only the question and leads back to a file dialog. The third step
    // rejects that one, or the call would not return.
    script.then(choose(existing)).then(answerBox(&question, QMessageBox::No)).then([](QWidget* w) {
        static_cast<QDialog*>(w)->reject();
    });

    EXPECT_EQ(platform.saveFileName(nullptr, {}), std::nullopt);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(question.contains("old.vdr")) << question.toStdString();
}

// The earlier path is passed in and must come back as the full selected path. After the refusal
// the dialog is cancelled, so the result is nullopt and not the missing name.
TEST_F(DesktopFileDialogs, OpenProposesTheEarlierNameAndRefusesAMissingFile) {
    const QString earlier = folder.filePath("earlier.vdr");
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString proposed, warning;
    script
        .then([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            proposed = dialog->selectedFiles().value(0);
            typeName(dialog, folder.filePath("missing.vdr"));  // stays open: the file must exist
        })
        .then(answerBox(&warning, QMessageBox::Ok))
        .then([](QWidget* w) {  // the same open dialog, once the warning is gone
            ASSERT_NE(qobject_cast<QFileDialog*>(w), nullptr);
            static_cast<QDialog*>(w)->reject();
        });

    EXPECT_EQ(platform.openFileName(nullptr, {earlier}), std::nullopt);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(proposed.toStdString(), earlier.toStdString());
    EXPECT_TRUE(warning.contains("File not found")) << warning.toStdString();
}

// The open dialog's Open button for a typed name, in a folder that holds
// only good.vdr: it opens what Enter opens.
struct TypedName {
    const char* name;
    const char* typed;
    bool enabled;        // the Open button
    // Left empty in the rows with the button off, where it is not compared.
    const char* opened;  // the file the button opens, with `enabled`
};

class OpenButton : public ::testing::TestWithParam<TypedName> {};

TEST_P(OpenButton, OpensWhatEnterOpens) {
    const TypedName& t = GetParam();
    test::ensureQApplication();
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("good.vdr")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    DesktopPlatform platform;
    test::ModalScript script;
    // Starts as the opposite of the expected state, so a step that did not run, or stopped at an
    // ASSERT before reading the button, cannot pass.
    bool enabled = !t.enabled;
    script.then([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(buttons, nullptr);
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        name->clear();
        QTest::keyClicks(name, QString::fromLatin1(t.typed));
        // Let the dialog take in the typed name and its folder's listing.
        QTest::qWait(200);
        enabled = open->isEnabled();
        if (enabled) {
            QTest::mouseClick(open, Qt::LeftButton);
        } else {
            // A disabled button cannot close the dialog, so it is rejected to let openFileName
            // return.
            dialog->reject();
        }
    });
    // No file "x" exists; its path only puts the dialog into the temporary folder, and the step
    // clears the name field before typing.
    const auto chosen = platform.openFileName(nullptr, {folder.filePath(QStringLiteral("x"))});
    EXPECT_TRUE(script.done());
    EXPECT_EQ(enabled, t.enabled);
    if (t.enabled) {
        EXPECT_EQ(chosen.value_or(QString()).toStdString(),
                  folder.filePath(QString::fromLatin1(t.opened)).toStdString());
    }
}

// "good" finds good.vdr through the default extension. "nema" and "good.txt" match no file, with
// .vdr added or without, so the button must stay off.
INSTANTIATE_TEST_SUITE_P(Window, OpenButton,
                         ::testing::Values(TypedName{"WithoutExtension", "good", true, "good.vdr"},
                                           TypedName{"AsItIs", "good.vdr", true, "good.vdr"},
                                           TypedName{"NoSuchFile", "nema", false, ""},
                                           TypedName{"OtherExtension", "good.txt", false, ""}),
                         vodaris::test::rowName);

TEST(OpenDialog, TheSideBarShowsTheHomeAndTheRecoveryFolder) {
    test::ensureQApplication();
    QTemporaryDir state;
    // The test does not create this folder; it must exist by the time the dialog call returns, as
    // the last check demands.
    const QString recovery = state.filePath(QStringLiteral("vodaris"));
    DesktopPlatform platform(recovery);
    test::ModalScript script;
    QList<QUrl> shown;
    script.then([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->sidebarUrls();
        dialog->reject();
    });
    EXPECT_EQ(platform.openFileName(nullptr, {}), std::nullopt);
    EXPECT_TRUE(script.done());
    // Comparing whole lists fixes the order too: home first, then recovery, and none of Qt's other
    // places.
    EXPECT_EQ(shown, (QList<QUrl>{QUrl::fromLocalFile(QDir::homePath()), QUrl::fromLocalFile(recovery)}));
    EXPECT_TRUE(QFileInfo(recovery).isDir()) << "a side bar place that does not exist is not shown";
}

// The large layout's folder "vodaris-large", the longest name, shows whole,
// also after the standard layout's dialog, whose shorter names Qt's dialog
// history keeps the side bar's width for (every Qt program shares it).
TEST(OpenDialog, TheSideBarShowsEveryPlaceWhole) {
    test::ensureQApplication();
    QTemporaryDir state, home;
    // A home folder called "a" has a short label, so it cannot widen the side bar and hide a cut
    // recovery name.
    const vodaris::test::ScopedEnv shortHome("HOME", QFile::encodeName(home.filePath(QStringLiteral("a"))).constData());
    // The folder has to exist to be shown as a place.
    ASSERT_TRUE(QDir().mkpath(QDir::homePath()));
    int needed = 0, room = 0;
    QStringList names;
    // The order matters: the short name's dialog goes first and leaves its width in Qt's history
    // for the long name's dialog to meet.
    for (const char* program : {"vodaris", "vodaris-large"}) {
        DesktopPlatform platform(state.filePath(QString::fromLatin1(program)));
        test::ModalScript script;
        script.then([&](QWidget* w) {
            auto* sidebar = w->findChild<QListView*>(QStringLiteral("sidebar"));
            // The dialog is rejected here by hand because an ASSERT would return with it still
            // open, and the call would keep waiting.
            if (!sidebar) {
                ADD_FAILURE() << "no side bar";
                static_cast<QDialog*>(w)->reject();
                return;
            }
            // Lets pending layout work finish, so that the widths measured below are the final
            // ones.
            QApplication::processEvents();
            names.clear();
            needed = 0;
            for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
                const QModelIndex place = sidebar->model()->index(row, 0);
                names << place.data().toString();
                // The right end a row needs is its left edge plus its preferred width: a left of 2
                // and a hint of 118 need 120. The widest row counts.
                needed = std::max(needed, sidebar->visualRect(place).left() + sidebar->sizeHintForIndex(place).width());
            }
            room = sidebar->viewport()->width();
            static_cast<QDialog*>(w)->reject();
        });
        EXPECT_EQ(platform.openFileName(nullptr, {}), std::nullopt);
        EXPECT_TRUE(script.done());
        EXPECT_GE(room, needed) << program << ": a place's name is cut";
    }
    // The names are those of the last pass; without the long one among them the width check would
    // have proved nothing.
    EXPECT_TRUE(names.contains(QStringLiteral("vodaris-large"))) << names.join(u'|').toStdString();
}

}  // namespace
}  // namespace vodaris::ui
