// "&Snimanje" and "&U~itavanje" from the window: the file dialogs answered
// by the recording platform, the files on disk.

#include <QDir>
#include <QFile>

#include <string>

#include "../support/cases.h"
#include "storage/data_file.h"
#include "ui/display_text.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

using vodaris::test::PrintTo;

// Ends with a slash, so file names are appended directly.
const std::string kExamples = VODARIS_SOURCE_DIR "/examples/";

// Opened without the text flag, so "\r\n" reaches the disk as given. The file is closed on return,
// before a test loads it.
void writeFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Everything the window shows and holds, beyond the record: list rows and
// the enabled state of the list and coefficient buttons.
struct Shown {
    WatershedForm record;
    QStringList lizRows, fRows;
    // The order is that of the loop in shown(); tests use it by index, where 0 is Button3.
    std::vector<bool> enabled;  // Button3, Button4, Button11, Button12, Button13
    // Also provides the != that ASSERT_NE uses. Every member takes part, so a new one is compared
    // without further code.
    friend bool operator==(const Shown&, const Shown&) = default;
};

// Takes the rows from the list boxes and not from the record, so a list that no longer matches its
// record shows up as a difference.
Shown shown(const WindowFixture& w) {
    Shown s{w.window->record(), {}, {}, {}};
    for (int i = 0; i < w.list(1)->count(); ++i) s.lizRows << w.list(1)->item(i)->text();
    for (int i = 0; i < w.list(2)->count(); ++i) s.fRows << w.list(2)->item(i)->text();
    for (int b : {3, 4, 11, 12, 13}) s.enabled.push_back(w.button(b)->isEnabled());
    return s;
}

// Loaded over an empty form, because an empty coefficient line keeps the shares of the form it is
// loaded into.
WatershedForm example() { return loadDataFile(kExamples + "primjer.vdr", WatershedForm{}); }

class DataFiles : public ::testing::Test {
protected:
    QString path(const char* name) const { return w.dir.filePath(QString::fromLatin1(name)); }

    WindowFixture w;
};

TEST_F(DataFiles, NoviSlivThenSaveWritesTheTwentyNineLinesOfAnEmptyForm) {
    // Starts from a full form, so the empty file proves that "&Novi sliv" cleared it.
    w.window->setRecord(example());
    QTest::mouseClick(w.button(2), Qt::LeftButton);
    w.save(path("empty.vdr"));

    std::string expected;
    for (int line = 1; line <= 29; ++line) expected += (line == 8 || line == 10) ? "0\r\n" : "\r\n";
    EXPECT_EQ(fileBytes(path("empty.vdr")), expected);
    EXPECT_TRUE(w.platform.events.empty());
}

TEST_F(DataFiles, SaveThenLoadGivesBackTextsListsAndShares) {
    // Typed as a person does: fields, list entries with Enter, a name with
    // national letters; the coefficients with their shares from a record.
    WatershedForm start = example();
    // Both lists are emptied, so they hold just the entries typed below.
    start.liz = {};
    start.f = {};
    w.window->setRecord(start);
    w.type(2, QStringLiteral("abc"));  // not a number: kept as typed
    w.type(1, QStringLiteral("12.345678901234567"));
    w.enter(w.edit(1));
    w.type(1, QStringLiteral("7"));
    w.enter(w.edit(1));
    w.type(3, QStringLiteral("3"));
    w.enter(w.edit(3));
    // Never entered into the list; both the waiting text and its trailing blank must survive the
    // file.
    w.type(1, QStringLiteral("99 "));  // waiting in the entry field
    w.edit(5)->clear();
    w.type(5, QStringLiteral("Rijeka Vrbas šćđ"));
    const Shown saved = shown(w);
    w.save(path("a.vdr"));

    QTest::mouseClick(w.button(2), Qt::LeftButton);
    // Makes sure the window really changed, so that the equality below is the work of the load.
    ASSERT_NE(shown(w), saved);
    w.load(path("a.vdr"));

    EXPECT_TRUE(w.platform.events.empty());
    const Shown loaded = shown(w);
    // Compared part by part, not as whole records: an entry also holds its text, and a value typed
    // with 17 digits does not come back with the same one.
    EXPECT_EQ(loaded.record.texts, saved.record.texts);
    EXPECT_EQ(loaded.lizRows, saved.lizRows);
    EXPECT_EQ(loaded.fRows, saved.fRows);
    EXPECT_EQ(loaded.record.shares, saved.record.shares);
    EXPECT_EQ(loaded.enabled, saved.enabled);
    // A value typed with more than 15 digits comes back as its 15-digit row.
    EXPECT_EQ(loaded.lizRows.value(0), QStringLiteral("12.3456789012346"));
    // The record holds the national letters as single ASCII characters: š as {, ć as } and đ as |.
    EXPECT_EQ(loaded.record.text(5), "Rijeka Vrbas {}|");
}

TEST_F(DataFiles, LoadSetsTheChangeCommandsAndKeepsTheDeleteButtons) {
    WatershedForm entered;
    // Gives Xa a text and shares beforehand. The file has neither, so the load must empty the
    // field and disable Button12 while the shares stay.
    entered.text(11) = "0.30";
    entered.sharesOf(CoefKind::Xa) = {10, 20, 30, 40};
    w.window->setRecord(entered);
    writeFile(path("y-only.vdr"), [] {
        WatershedForm y;
        y.text(10) = "1.00";
        y.sharesOf(CoefKind::Y) = {0, 0, 0, 0, 100};
        y.liz.entries = {{"5", Real48::store(5)}, {"6", Real48::store(6)}};
        return dataFileBytes(y);
    }());
    ASSERT_FALSE(w.button(3)->isEnabled());
    w.load(path("y-only.vdr"));

    EXPECT_EQ(w.edit(10)->text(), "1.00");
    EXPECT_TRUE(w.button(11)->isEnabled());
    EXPECT_TRUE(w.edit(11)->text().isEmpty());
    EXPECT_FALSE(w.button(12)->isEnabled());
    // An empty coefficient line leaves that kind's shares as they were.
    EXPECT_EQ(w.window->sharesOf(CoefKind::Xa), (Shares{10, 20, 30, 40}));
    EXPECT_EQ(w.window->sharesOf(CoefKind::Y), (Shares{0, 0, 0, 0, 100}));
    EXPECT_EQ(w.list(1)->count(), 2);
    // Loading two entries selects none, so the delete button stays as it was.
    EXPECT_FALSE(w.button(3)->isEnabled());
}

struct BadFile {
    const char* name;
    std::string bytes;  // after the seven head lines
    const char* error;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one of DataFiles.
class FailedLoad : public DataFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(FailedLoad, LeavesTheWindowExactlyAsItWasAndShowsTheError) {
    const BadFile& c = GetParam();
    w.window->setRecord(example());
    // Selecting the second entry enables the delete button, a state that a failed load could
    // disturb.
    QTest::mouseClick(w.list(1)->viewport(), Qt::LeftButton, {},
                      w.list(1)->visualItemRect(w.list(1)->item(1)).center());
    w.type(3, QStringLiteral("7"));
    const Shown before = shown(w);
    ASSERT_TRUE(before.enabled[0]);  // the Liz delete button, after the click
    writeFile(path("bad.vdr"), "Novi\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n" + c.bytes);
    w.load(path("bad.vdr"));

    EXPECT_EQ(w.platform.events, std::vector{errorEvent(QString::fromUtf8(c.error))});
    EXPECT_EQ(shown(w), before);
    // The selection is not part of Shown.
    EXPECT_EQ(w.list(1)->currentRow(), 1);
}

INSTANTIATE_TEST_SUITE_P(Window, FailedLoad,
                         ::testing::Values(BadFile{"CountNotANumber", "x3\r\n", "Invalid numeric input"},
                                           BadFile{"CountAboveThirty", "31\r\n", "Range check error"},
                                           BadFile{"AreaWithAComma", "0\r\n\r\n2\r\n10\r\n12,5\r\n",
                                                   "'12,5' is not a valid floating point value"},
                                           // The message shows the line's national letter as the fields do.
                                           BadFile{"AreaWithANationalLetter", "0\r\n\r\n2\r\n10\r\n12{\r\n",
                                                   "'12š' is not a valid floating point value"},
                                           BadFile{"ShareBeyondSixteenBits",
                                                   std::string("0\r\n\r\n0\r\n\r\n") +
                                                       "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n" +
                                                       "1.00\r\n40000\r\n",
                                                   "Range check error"}),
                         vodaris::test::rowName);

TEST_F(DataFiles, AMissingFileIsAnErrorAndChangesNothing) {
    w.window->setRecord(example());
    const Shown before = shown(w);
    w.load(path("nowhere.vdr"));
    EXPECT_EQ(w.platform.events, std::vector{errorEvent("File not found")});
    EXPECT_EQ(shown(w), before);
}

TEST_F(DataFiles, ASaveThatFailsShowsTheError) {
    w.window->setRecord(example());
    const Shown before = shown(w);
    // A folder with the file's name cannot be opened for writing. The second save aims into a
    // folder that does not exist, which gives another message.
    ASSERT_TRUE(QDir().mkpath(path("folder.vdr")));
    w.save(path("folder.vdr"));
    w.save(path("missing-folder/a.vdr"));

    EXPECT_EQ(w.platform.events, (std::vector{errorEvent("File access denied"), errorEvent("Invalid filename")}));
    EXPECT_EQ(shown(w), before);
}

TEST_F(DataFiles, EachDialogProposesTheNameOfItsOwnLastUse) {
    w.window->setRecord(example());
    w.save(path("first.vdr"));
    QTest::mouseClick(w.button(6), Qt::LeftButton);  // cancelled: nothing written
    w.load(path("first.vdr"));
    QTest::mouseClick(w.button(7), Qt::LeftButton);  // cancelled: nothing loaded
    w.save(path("second.vdr"));

    ASSERT_EQ(w.platform.saveRequests.size(), 3u);
    // A cancelled dialog still counts as a request but does not change the proposal: requests 1
    // and 2 both propose first.vdr.
    EXPECT_EQ(w.platform.saveRequests[0].proposedName, QString());
    EXPECT_EQ(w.platform.saveRequests[1].proposedName, path("first.vdr"));
    EXPECT_EQ(w.platform.saveRequests[2].proposedName, path("first.vdr"));
    ASSERT_EQ(w.platform.openRequests.size(), 2u);
    // Empty although first.vdr was saved just before: the open dialog does not take over the save
    // dialog's name.
    EXPECT_EQ(w.platform.openRequests[0].proposedName, QString());
    EXPECT_EQ(w.platform.openRequests[1].proposedName, path("first.vdr"));
    EXPECT_TRUE(w.platform.events.empty());
    EXPECT_EQ(fileBytes(path("second.vdr")), dataFileBytes(example()));
}

}  // namespace
}  // namespace vodaris::ui::test
