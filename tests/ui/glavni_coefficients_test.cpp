// The coefficient commands of the main window: "&Unos" and "&Izmjena" open
// the entry dialog, which the tests answer with keys and clicks while it is
// open.

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <array>
#include <utility>
#include <vector>

#include "../support/cases.h"
#include "storage/data_file.h"
#include "ui/Rezult.h"
#include "ui/UnosKoef.h"
#include "ui/application.h"
#include "ui/display_text.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

using vodaris::test::PrintTo;

using Rows = std::vector<std::pair<int, const char*>>;  // row, text typed into it
// How command() ends the dialog: Ok and Prekid click the dialog's own buttons, Esc sends the key
// to whatever control has the focus.
enum class Close { Ok, Prekid, Esc };

// What the dialog showed when it opened.
struct Seen {
    // Stays false if no dialog came up. The other members then keep their defaults, and empty rows
    // would look like a dialog that opened empty, so tests check this one first.
    bool opened = false;
    QString title;
    std::array<QString, 10> rows;
    int edit1Width = 0;
};

// Counts dialogs that still exist, hidden ones included, since topLevelWidgets() lists both. Zero
// therefore means the dialog was destroyed and not merely closed.
int dialogsLeft() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<TUnosKoeficijenataDlg*>(w) != nullptr;
    return n;
}

// Replaces the text of each row as a person does: click, select all, type.
void typeRows(TUnosKoeficijenataDlg* dialog, const Rows& rows) {
    for (const auto& [row, text] : rows) {
        QLineEdit* edit = dialog->edit(row);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Empties the row before typing, so a stored share is replaced and not added to: "50" in
        // the row and "0" typed gives "0".
        QTest::keyClick(edit, Qt::Key_Backspace);
        WindowFixture::keys(edit, QString::fromLatin1(text));
    }
}

// Clicks `button` of the window; the dialog it opens gets `rows` typed in
// and is closed by `close`.
void command(QPushButton* button, const Rows& rows, Close close, Seen* seen = nullptr) {
    // Set up before the click at the end, because the answer must be waiting when the dialog
    // opens. The lambda copies the rows and the way to close, but `seen` is only a pointer, so the
    // caller's Seen has to outlive the click.
    whenModalOpens([=](QWidget* modal) {
        auto* dialog = qobject_cast<TUnosKoeficijenataDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Read before any typing, so `seen` holds what the dialog opened with.
        if (seen) {
            seen->opened = true;
            seen->title = dialog->windowTitle();
            // Rows count from 1 and the array from 0: row 10 goes into index 9.
            for (int row = 1; row <= 10; ++row)
                seen->rows[static_cast<std::size_t>(row - 1)] = dialog->edit(row)->text();
            seen->edit1Width = dialog->edit(1)->width();
        }
        typeRows(dialog, rows);
        switch (close) {
        case Close::Ok:
            QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
            if (dialog->isVisible()) {  // refused: close it so the test goes on
                ADD_FAILURE() << "OK refused the rows";
                dialog->reject();
            }
            break;
        case Close::Prekid: QTest::mouseClick(dialog->findChild<QPushButton*>("CancelBtn"), Qt::LeftButton); break;
        case Close::Esc: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); break;
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
}

// Shares given from row 1 on; the rows left out are 0, so {0, 50, 50} means 50 in rows 2 and 3 and
// nothing below. The copy has no bound check: give no more values than Shares holds.
Shares sharesOf(std::initializer_list<std::int16_t> values) {
    Shares s{};
    std::copy(values.begin(), values.end(), s.begin());
    return s;
}

// One entry through the dialog: the rows typed for a kind, then the coefficient text and the
// shares expected in the window.
struct EntryCase {
    const char* name;
    CoefKind kind;
    Rows rows;
    const char* text;
    Shares shares;
};

class CoefficientEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(CoefficientEntry, AcceptedSharesAreStoredAndTheFieldShowsTheCoefficient) {
    const EntryCase& c = GetParam();
    WindowFixture w;
    // The kinds count from 1: Y gives Button8, Xa Button9 and Fi Button10. The matching change
    // buttons lie three higher, hence 10 + kind below.
    const int enter = 7 + static_cast<int>(c.kind);  // Button8, 9, 10
    command(w.button(enter), c.rows, Close::Ok);

    EXPECT_TRUE(w.platform.events.empty());
    EXPECT_EQ(dialogsLeft(), 0);
    // Goes through all the kinds, not just the entered one, so that a coefficient landing in
    // another kind's field, button or shares is noticed.
    for (CoefKind kind : kCoefKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const bool entered = kind == c.kind;
        EXPECT_EQ(w.edit(coefField(kind))->text(), entered ? QString::fromLatin1(c.text) : QString());
        EXPECT_EQ(w.button(10 + static_cast<int>(kind))->isEnabled(), entered);
        EXPECT_EQ(w.window->sharesOf(kind), entered ? c.shares : Shares{});
    }
}

// The typed shares of each case sum to 100, which OK needs. The last case puts all of it in one
// row, so the text is that row's own coefficient, 0.05.
INSTANTIATE_TEST_SUITE_P(
    Window, CoefficientEntry,
    ::testing::Values(
        EntryCase{
            "YFromTheEnds", CoefKind::Y, {{1, "50"}, {10, "50"}}, "1.10", sharesOf({50, 0, 0, 0, 0, 0, 0, 0, 0, 50})},
        EntryCase{"YOnePointZeroFour", CoefKind::Y, {{2, "30"}, {7, "70"}}, "1.00", sharesOf({0, 30, 0, 0, 0, 0, 70})},
        EntryCase{"FiHalfAndHalf", CoefKind::Fi, {{2, "50"}, {3, "50"}}, "0.85", sharesOf({0, 50, 50})},
        EntryCase{"XaAllGoodForest", CoefKind::Xa, {{7, "100"}}, "0.05", sharesOf({0, 0, 0, 0, 0, 0, 100})}),
    vodaris::test::rowName);

// Each test starts with Y already entered through the dialog, 50 in rows 1 and 10, so its change
// button is enabled and there are shares to keep or replace.
class CoefficientCommands : public ::testing::Test {
protected:
    void SetUp() override {
        command(w.button(8), {{1, "50"}, {10, "50"}}, Close::Ok);
        // A fatal failure in SetUp skips the test body, so no test runs on a window without its
        // coefficient.
        ASSERT_EQ(w.edit(10)->text(), "1.10");
    }

    // Text, change button and shares are checked together, because a command that is cancelled or
    // refused may touch none of the three.
    void expectYUnchanged() const {
        EXPECT_EQ(w.edit(10)->text(), "1.10");
        EXPECT_TRUE(w.button(11)->isEnabled());
        EXPECT_EQ(w.window->sharesOf(CoefKind::Y), sharesOf({50, 0, 0, 0, 0, 0, 0, 0, 0, 50}));
    }

    WindowFixture w;
};

TEST_F(CoefficientCommands, UnosOpensWithEmptyRowsAndPrekidKeepsEverything) {
    Seen seen;
    command(w.button(8), {{3, "100"}}, Close::Prekid, &seen);

    // Needed before the loop: the rows of an unopened Seen are empty too.
    ASSERT_TRUE(seen.opened);
    for (const QString& row : seen.rows) EXPECT_TRUE(row.isEmpty());
    expectYUnchanged();
    EXPECT_TRUE(w.platform.events.empty());
    EXPECT_EQ(dialogsLeft(), 0);
}

TEST_F(CoefficientCommands, AnErrorInsideTheDialogStaysThereAndEscKeepsEverything) {
    // Not done with command(), which counts a dialog still open after OK as a failure; here
    // staying open is what is expected.
    whenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<TUnosKoeficijenataDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Shares are 16-bit signed numbers, at most 32767, so 40000 is out of range.
        typeRows(dialog, {{2, "40000"}});
        QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());  // the range error leaves the dialog open
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTest::mouseClick(w.button(11), Qt::LeftButton);

    EXPECT_EQ(w.platform.events, std::vector{errorEvent("Range check error")});
    expectYUnchanged();
}

TEST_F(CoefficientCommands, IzmjenaFillsTheRowsWithTheStoredShares) {
    Seen seen;
    // Created after SetUp, so it does not count the change made by the first entry.
    QSignalSpy changed(w.edit(10), &QLineEdit::textChanged);
    command(w.button(11), {}, Close::Ok, &seen);

    ASSERT_TRUE(seen.opened);
    for (int row = 1; row <= 10; ++row) {
        // A stored share of 0 is shown as an empty row, not as "0".
        EXPECT_EQ(seen.rows[static_cast<std::size_t>(row - 1)], row == 1 || row == 10 ? "50" : "") << row;
    }
    expectYUnchanged();
    EXPECT_EQ(changed.count(), 0);  // the same text again
    EXPECT_TRUE(w.platform.events.empty());
}

TEST_F(CoefficientCommands, IzmjenaReplacesTheShares) {
    // Row 10 is not typed, so its 50 comes from the stored shares; with 0 in row 1 and 50 in row 5
    // the sum is again 100. The result 0.625 is shown as 0.63.
    command(w.button(11), {{1, "0"}, {5, "50"}}, Close::Ok);  // 50 % in 5 and 10: 0.5 + 0.125
    EXPECT_EQ(w.edit(10)->text(), "0.63");
    EXPECT_EQ(w.window->sharesOf(CoefKind::Y), sharesOf({0, 0, 0, 0, 50, 0, 0, 0, 0, 50}));
}

TEST_F(CoefficientCommands, NoviSlivDisablesTheChangeCommandButKeepsTheShares) {
    QTest::mouseClick(w.button(2), Qt::LeftButton);
    EXPECT_TRUE(w.edit(10)->text().isEmpty());
    EXPECT_FALSE(w.button(11)->isEnabled());
    EXPECT_EQ(w.window->sharesOf(CoefKind::Y), sharesOf({50, 0, 0, 0, 0, 0, 0, 0, 0, 50}));

    // The shares are still stored at this point, yet "&Unos" must open with empty rows; only
    // "&Izmjena" fills them in.
    Seen seen;
    command(w.button(8), {}, Close::Prekid, &seen);
    for (const QString& row : seen.rows) EXPECT_TRUE(row.isEmpty());
}

TEST(CoefficientFields, TheTrimStepOfRezultatiRunsTheChangeReaction) {
    WindowFixture w;
    WatershedForm blanks;
    // Two blanks are not an empty text, so Button13 starts enabled. Trimming them empties the
    // field, and that change has to disable the button.
    blanks.text(12) = "  ";
    w.window->setRecord(blanks);
    ASSERT_TRUE(w.button(13)->isEnabled());
    QTest::mouseClick(w.button(1), Qt::LeftButton);  // trims, then stops at the empty F
    EXPECT_TRUE(w.edit(12)->text().isEmpty());
    EXPECT_FALSE(w.button(13)->isEnabled());
}

struct TitleCase {
    const char* name;
    bool large;
    int button;
    const char* title;
    // Tells the two layouts' dialogs apart: the first row is 65 wide in the standard one and 81 in
    // the large one.
    int edit1Width;
};

class CoefficientDialogTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(CoefficientDialogTitle, EachLayoutTitlesTheDialogItsWay) {
    const TitleCase& c = GetParam();
    WindowFixture w(c.large ? largeLayout() : standardLayout());
    WatershedForm entered;
    // The change buttons are enabled only while their field has a text, and a click on a disabled
    // button would open no dialog.
    for (CoefKind kind : kCoefKinds) entered.text(coefField(kind)) = "0.50";
    w.window->setRecord(entered);
    Seen seen;
    command(w.button(c.button), {}, Close::Prekid, &seen);

    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.title, QString::fromLatin1(c.title));
    EXPECT_EQ(seen.edit1Width, c.edit1Width);  // the dialog of the window's own layout
}

// The standard layout names the command in the title; the large one says "Unos koeficijenata" for
// both commands.
INSTANTIATE_TEST_SUITE_P(Window, CoefficientDialogTitle,
                         ::testing::Values(TitleCase{"StandardUnosY", false, 8, "Unos koeficijenata", 65},
                                           TitleCase{"StandardUnosFi", false, 10, "Unos koeficijenata", 65},
                                           TitleCase{"StandardIzmjenaY", false, 11, "Izmjena koeficijenata", 65},
                                           TitleCase{"StandardIzmjenaXa", false, 12, "Izmjena koeficijenata", 65},
                                           TitleCase{"LargeUnosXa", true, 9, "Unos koeficijenata", 81},
                                           TitleCase{"LargeIzmjenaY", true, 11, "Unos koeficijenata", 81},
                                           TitleCase{"LargeIzmjenaFi", true, 13, "Unos koeficijenata", 81}),
                         vodaris::test::rowName);

// --- The worked example, typed in from the first field to "&Rezultati" -------

TEST(WorkedExample, TypedWithTheCoefficientDialogsItGivesItsReportInTheProgramDirectory) {
    ensureQApplication();
    // Started from another folder: the report still goes next to the executable.
    const QString before = QDir::currentPath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // Restores the working directory also when an ASSERT leaves the test early. It is declared
    // after `elsewhere`, so it is destroyed first and the temporary folder is no longer the
    // current one when it is removed.
    struct Back {
        QString dir;
        ~Back() { QDir::setCurrent(dir); }
    } back{before};
    const std::string dir = programDirectory();
    // A report left by an earlier run could otherwise pass the comparison below.
    QFile::remove(QString::fromStdString(dir + "REZULT.DAT"));
    WindowFixture w(standardLayout(), dir);
    // An ASSERT inside the helper returns only from the helper; this wrapper stops the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(w.typeWorkedExample());

    whenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<TRezultatiDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->button1(), Qt::LeftButton);
    });
    QTest::mouseClick(w.button(1), Qt::LeftButton);

    EXPECT_TRUE(w.platform.events.empty());
    EXPECT_EQ(w.edit(10)->text(), "1.00");
    EXPECT_EQ(w.edit(11)->text(), "0.50");
    EXPECT_EQ(w.edit(12)->text(), "0.40");
    // Compared byte for byte, so line ends and spacing count as much as the numbers.
    EXPECT_EQ(fileBytes(w.reportPath()), fileBytes(QStringLiteral(VODARIS_SOURCE_DIR "/examples/primjer.DAT")));
    EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("REZULT.DAT"))));
}

}  // namespace
}  // namespace vodaris::ui::test
