// "&Rezultati" from the window: the checks in their order with sound,
// message and focus, the trim step, errors, and the report of a watershed
// typed in with the keyboard.

#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include "../support/cases.h"
#include "calc/rezultati.h"
#include "storage/data_file.h"
#include "ui/Rezult.h"
#include "ui/UnosKoef.h"
#include "ui/display_text.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

using vodaris::test::PrintTo;

// VODARIS_SOURCE_DIR is a string literal that the build supplies, joined to the folder name at
// compile time. The closing slash lets a bare file name be appended.
const std::string kExamples = VODARIS_SOURCE_DIR "/examples/";

// Reads the file anew on each call, so a test can alter its form without touching another's.
WatershedForm example() { return loadDataFile(kExamples + "primjer.vdr", WatershedForm{}); }

// Replaces the list's contents. Text and stored number come from the same int, so the two halves
// of an entry agree.
void setList(ContourList& list, std::initializer_list<int> values) {
    list.entries.clear();
    for (int v : values) list.entries.push_back({std::to_string(v), Real48::store(v)});
}

struct CheckCase {
    const char* name;
    std::function<void(WatershedForm&)> change;
    // Number of the edit field, as passed to w.edit(), that must hold the focus once the command
    // has stopped.
    int focus;
    const char* message;  // nullptr: sound only
};

class RezultatiChecks : public ::testing::TestWithParam<CheckCase> {};

// Each row spoils one thing in the worked example, which otherwise passes the checks, so the stop
// can be put down to that change. The whole event list is compared, so a second sound or an
// unexpected message fails as well, and no report may have been written.
TEST_P(RezultatiChecks, SoundThenMessageThenFocus) {
    const CheckCase& c = GetParam();
    WindowFixture w;
    WatershedForm form = example();
    c.change(form);
    w.window->setRecord(form);
    QTest::mouseClick(w.button(1), Qt::LeftButton);

    std::vector<PlatformEvent> expected = {beepEvent()};
    if (c.message) expected.push_back(messageEvent(QString::fromLatin1(c.message)));
    EXPECT_EQ(w.platform.events, expected);
    EXPECT_EQ(w.focused(), w.edit(c.focus));
    EXPECT_FALSE(QFile::exists(w.reportPath()));
}

// Both helpers return a change for the table. kText keeps the bare pointer, so its text must
// outlive the test run, as the string literals below do.
const auto kEmpty = [](int field) { return [field](WatershedForm& f) { f.text(field).clear(); }; };
const auto kText = [](int field, const char* t) { return [field, t](WatershedForm& f) { f.text(field) = t; }; };

// AllEmpty expects field 2, which puts its check ahead of those of the other empty fields. In
// PermeabilitySum three shares of 0.33 add up to 0.99, which is refused and not rounded up to 1.
// LandCoverSum alters field 36 but expects the focus in 34, so a wrong sum does not lead to the
// field that was changed.
INSTANTIATE_TEST_SUITE_P(
    Window, RezultatiChecks,
    ::testing::Values(
        CheckCase{"AllEmpty", [](WatershedForm& f) { f = WatershedForm{}; }, 2, nullptr},
        CheckCase{"OEmpty", kEmpty(4), 4, nullptr}, CheckCase{"LvTwoPoints", kText(6, "1.2.3"), 6, nullptr},
        CheckCase{"LbSigned", kText(7, "-3"), 7, nullptr}, CheckCase{"FvExponent", kText(8, "2e3"), 8, nullptr},
        CheckCase{"FmTwoCommas", kText(9, "1,5,0"), 9, nullptr},
        CheckCase{"BothListsEmpty",
                  [](WatershedForm& f) {
                      // With both lists empty the focus goes to field 1, while AreasEmpty leads to
                      // field 3: the lengths are looked at before the areas.
                      f.liz = {};
                      f.f = {};
                  },
                  1, nullptr},
        CheckCase{"AreasEmpty", [](WatershedForm& f) { f.f = {}; }, 3, nullptr},
        CheckCase{"ThreeAndThree",
                  [](WatershedForm& f) {
                      // The worked example passes with 4 lengths and 5 areas, one area more than
                      // lengths. Here the difference is 0 and the focus goes to field 3.
                      setList(f.liz, {1, 2, 3});
                      setList(f.f, {1, 2, 3});
                  },
                  3, kCountRuleMessage},
        CheckCase{"TwoAndFour",
                  [](WatershedForm& f) {
                      // Here the difference is 2, and the same message comes with the focus in
                      // field 1.
                      setList(f.liz, {1, 2});
                      setList(f.f, {1, 2, 3, 4});
                  },
                  1, kCountRuleMessage},
        CheckCase{"H0Empty", kEmpty(24), 24, nullptr}, CheckCase{"LmLetters", kText(30, "abc"), 30, nullptr},
        CheckCase{"HgodEmpty", kEmpty(39), 39, nullptr}, CheckCase{"YEmpty", kEmpty(10), 10, nullptr},
        CheckCase{"FiEmpty", kEmpty(12), 12, nullptr}, CheckCase{"HmaxOnTheHighestLine", kText(27, "600"), 27, nullptr},
        CheckCase{"PermeabilitySum", [](WatershedForm& f) { f.text(31) = f.text(32) = f.text(33) = "0.33"; }, 31,
                  kPermeabilitySumMessage},
        CheckCase{"LandCoverSum", kText(36, "0.3"), 34, kLandCoverSumMessage}),
    vodaris::test::rowName);

struct ErrorCase {
    const char* name;
    std::function<void(WatershedForm&)> change;
    const char* error;
};

class RezultatiErrors : public ::testing::TestWithParam<ErrorCase> {};

// These inputs get past the checks and fail later, so one error event is expected, with no sound
// before it. The earlier report is put in place first to show that a failed command neither
// empties nor replaces it.
TEST_P(RezultatiErrors, ErrorBoxAndNothingElse) {
    const ErrorCase& c = GetParam();
    WindowFixture w;
    QFile old(w.reportPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier report\r\n");
    // Closing flushes the bytes to disk before the command runs.
    old.close();
    WatershedForm form = example();
    c.change(form);
    w.window->setRecord(form);
    // The shortcut is pressed from an edit field, so the later focus check can tell that the
    // command did not move the focus.
    w.edit(2)->setFocus();
    QTest::keyClick(w.edit(2), Qt::Key_R, Qt::AltModifier);
    // An accelerator clicks its button the way the mouse does, a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.platform.events.empty(); }, 1000));

    EXPECT_EQ(w.platform.events, std::vector{errorEvent(QString::fromLatin1(c.error))});
    EXPECT_EQ(w.focused(), w.edit(2));
    EXPECT_EQ(w.window->record(), form);
    EXPECT_EQ(fileBytes(w.reportPath()), "earlier report\r\n");
}

// Letters in field 30 are caught by a check, with a sound. In field 11 they reach the conversion
// to a number, whose error text quotes them. A length of 0 is a valid number and fails only when
// it is divided by.
INSTANTIATE_TEST_SUITE_P(Window, RezultatiErrors,
                         ::testing::Values(ErrorCase{"CoefficientNotANumber", kText(11, "abc"),
                                                     "'abc' is not a valid floating point value"},
                                           ErrorCase{"ZeroLength", kText(6, "0"), kZeroDivideText}),
                         vodaris::test::rowName);

TEST(Rezultati, TrimWritesBackOnlyTheFieldsThatHeldBlanks) {
    WindowFixture w;
    WatershedForm form = example();
    // Blanks at both ends go, but the decimal comma stays: the text is trimmed, not rewritten as a
    // number.
    form.text(2) = "  12,5 ";
    form.text(11) = " 0.50";
    form.text(5) = "";    // an empty name is no reason to stop
    form.text(36) = "x";  // stop at the check of fg, after the trim
    w.window->setRecord(form);
    // The spies are attached after setRecord, so that filling the fields is not counted. Field 10
    // has no blanks and must report no change, field 11 exactly one.
    QSignalSpy changed10(w.edit(10), &QLineEdit::textChanged);
    QSignalSpy changed11(w.edit(11), &QLineEdit::textChanged);
    QTest::mouseClick(w.button(1), Qt::LeftButton);

    EXPECT_EQ(w.edit(2)->text(), QStringLiteral("12,5"));
    EXPECT_EQ(w.edit(11)->text(), QStringLiteral("0.50"));
    EXPECT_EQ(changed10.count(), 0);
    EXPECT_EQ(changed11.count(), 1);
    EXPECT_EQ(w.focused(), w.edit(36));
}

TEST(Rezultati, TheWorkedExampleTypedInGivesItsReport) {
    WindowFixture w;
    // A fatal failure inside the helper returns from the helper alone; this wrapper ends the test
    // too.
    ASSERT_NO_FATAL_FAILURE(w.typeWorkedExample());
    EXPECT_EQ(w.window->record().shares, example().shares);

    QString shown;
    // Has to be set up before the key press, because the modal dialog runs its own event loop and
    // the key press does not return until the dialog is closed. The text is copied out before the
    // click that closes it.
    whenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<TRezultatiDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->memo1()->toPlainText();
        QTest::mouseClick(dialog->button1(), Qt::LeftButton);
    });
    QTest::keyClick(w.button(1), Qt::Key_Return);  // the focused button takes Enter

    const std::string expected = fileBytes(QString::fromStdString(kExamples + "primjer.DAT"));
    EXPECT_EQ(fileBytes(w.reportPath()), expected);
    // The report's bytes are turned into display text first. The memo's plain text separates lines
    // with a bare \n, so the \r\n pairs of the file are reduced to match.
    QString lines = displayText(expected);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(shown, lines);
    EXPECT_TRUE(shown.contains(QStringLiteral("to = 10.00°C")));
    EXPECT_TRUE(w.platform.events.empty());
    // The command leaves the window as it was: the lists keep their entries.
    EXPECT_EQ(w.window->record().liz.count(), 4);
    EXPECT_EQ(w.window->record().f.count(), 5);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Rezultati, AWriteFailureEndsTheCommandWithoutTheDialog) {
    WindowFixture w;
    w.window->setRecord(example());
    // A folder of that name makes opening the report for writing fail.
    ASSERT_TRUE(QDir().mkpath(w.reportPath()));  // a folder where the report should go
    QTest::mouseClick(w.button(1), Qt::LeftButton);
    // Fatal, because the next line reads the first event. Of that event the kind is compared, not
    // the text.
    ASSERT_EQ(w.platform.events.size(), 1u);
    EXPECT_EQ(w.platform.events[0].kind, PlatformEvent::Kind::Error);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace vodaris::ui::test
