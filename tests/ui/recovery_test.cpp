// The recovery files: where they go, what they hold, when they are written,
// and the newest 20 that a folder keeps.

#include "ui/recovery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/stat.h>
#include <utime.h>

#include "storage/data_file.h"
#include "../support/cases.h"
#include "support/scoped_env.h"
#include "support/scratch.h"
#include "support/worked_example.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

using vodaris::test::PrintTo;

using vodaris::test::ScopedEnv;
using vodaris::test::TempDir;

// One environment and command with the folder expected from them. A null state or home means that
// the variable is unset, which is a different case from an empty one.
struct FolderCase {
    const char* name;
    const char* state;  // XDG_STATE_HOME, nullptr: unset
    const char* home;
    const char* command;
    const char* expected;
};

class RecoveryFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(RecoveryFolder, FollowsTheStateHome) {
    const FolderCase& c = GetParam();
    ScopedEnv state("XDG_STATE_HOME", c.state), home("HOME", c.home);
    EXPECT_EQ(recoveryFolder(c.command).toStdString(), c.expected);
}

// An absolute state home gets the command's name appended. Unset, empty or relative, it gives way
// to .local/state under HOME, and with neither variable the result is an empty string, not a path
// from the root.
INSTANTIATE_TEST_SUITE_P(
    Window, RecoveryFolder,
    ::testing::Values(FolderCase{"StateHome", "/s/state", "/home/ana", "vodaris", "/s/state/vodaris"},
                      FolderCase{"StateHomeLarge", "/s/state", "/home/ana", "vodaris-large", "/s/state/vodaris-large"},
                      FolderCase{"Unset", nullptr, "/home/ana", "vodaris", "/home/ana/.local/state/vodaris"},
                      FolderCase{"UnsetLarge", nullptr, "/home/ana", "vodaris-large", "/home/ana/.local/state/vodaris-large"},
                      FolderCase{"Empty", "", "/home/ana", "vodaris", "/home/ana/.local/state/vodaris"},
                      // A relative path is no state home: the base directory rules ignore it.
                      FolderCase{"Relative", "state", "/home/ana", "vodaris", "/home/ana/.local/state/vodaris"},
                      FolderCase{"NoHome", nullptr, nullptr, "vodaris", ""}),
    vodaris::test::rowName);

// Every part is padded to a fixed width, 4:03:07 and 12 ms giving "04-03-07.012", so names sort in
// the order of the start times.
TEST(Recovery, TheFileIsNamedByTheWindowsStartTime) {
    const QDateTime start(QDate(2026, 12, 5), QTime(4, 3, 7, 12));
    EXPECT_EQ(recoveryFileName(start).toStdString(), "2026-12-05_04-03-07.012.vdr");
}

// The tests make their RecoveryFile as a local, so it is gone before the window it watches, which
// is a member here.
class RecoveryWindow : public ::testing::Test {
protected:
    std::string bytesOf(const QString& path) const { return fileBytes(path); }
    // Only the path: the fixture doesn't create the folder, so tests can see whether a
    // RecoveryFile did.
    QString folder() const { return QString::fromStdString(state.file("vodaris")); }

    TempDir state;
    WindowFixture w;
};

TEST_F(RecoveryWindow, AChangeIsKeptWithinACoupleOfSeconds) {
    RecoveryFile kept(*w.window, folder());
    QElapsedTimer clock;
    // Started before the first key, so the time measured below covers the whole delay.
    clock.start();
    w.type(2, QStringLiteral("100"));
    w.type(1, QStringLiteral("30"));
    w.enter(w.edit(1));
    // No file yet after several keys and an Enter: the changes wait for the delay and are written
    // together.
    EXPECT_EQ(bytesOf(kept.path()), "(missing)") << "written at every key";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(kept.path()); }, 5000));
    // The extra second is slack for a slow machine.
    EXPECT_LE(clock.elapsed(), RecoveryFile::kRecoveryDelayMs + 1000);
    EXPECT_EQ(bytesOf(kept.path()), dataFileBytes(w.window->record()));
    // The Enter put the typed 30 into the list, so the bytes compared above include a list entry
    // and not just field texts.
    EXPECT_EQ(w.window->record().liz.count(), 1);
    // Readable only by the user, as the forms are the user's own.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// keepNow writes without waiting for the delay, and a second call replaces the contents under the
// same path.
TEST_F(RecoveryWindow, KeptNowHoldsTheLatestForm) {
    RecoveryFile kept(*w.window, folder());
    w.type(5, QStringLiteral("Nisava"));
    kept.keepNow();
    EXPECT_EQ(bytesOf(kept.path()), dataFileBytes(w.window->record()));
    // "&Novi sliv" is a change too: the file then holds the empty form.
    QTest::mouseClick(w.button(2), Qt::LeftButton);
    kept.keepNow();
    // An empty form is written here because the window had changed; a window without any change
    // writes nothing, as AWindowNobodyTypedIntoLeavesNoFile shows.
    EXPECT_EQ(bytesOf(kept.path()), dataFileBytes(WatershedForm{}));
}

TEST_F(RecoveryWindow, ALoadedFileIsKept) {
    // Made before the load, so that it sees the load as a change.
    RecoveryFile kept(*w.window, folder());
    const QString path = w.dir.filePath(QStringLiteral("primjer.vdr"));
    saveDataFile(QFile::encodeName(path).toStdString(), vodaris::test::workedExampleForm());
    w.load(path);
    // Stops the test if the load itself failed, before the recovery file is judged.
    ASSERT_EQ(w.window->record(), vodaris::test::workedExampleForm());
    kept.keepNow();
    EXPECT_EQ(bytesOf(kept.path()), dataFileBytes(vodaris::test::workedExampleForm()));
}

TEST_F(RecoveryWindow, AWindowNobodyTypedIntoLeavesNoFile) {
    RecoveryFile kept(*w.window, folder());
    kept.keepNow();
    // Without a change not even the folder is made.
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(RecoveryWindow, TwoWindowsKeepTwoFiles) {
    WindowFixture other;
    // The start times differ by one millisecond, which is enough for two names, ending in .006 and
    // .007. With equal names the second window would overwrite the first one's form.
    RecoveryFile first(*w.window, folder(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)));
    RecoveryFile second(*other.window, folder(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 7)));
    w.type(2, QStringLiteral("1"));
    other.type(2, QStringLiteral("2"));
    first.keepNow();
    second.keepNow();
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(bytesOf(first.path()), dataFileBytes(w.window->record()));
    EXPECT_EQ(bytesOf(second.path()), dataFileBytes(other.window->record()));
}

// Sets a file's last change to `age` seconds before now.
void age(const QString& path, int seconds) {
    const time_t when = ::time(nullptr) - seconds;
    // Access and modification time both get the same value, in whole seconds.
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// With this window's file there are 26 recovery files. Twenty stay: its own and the 19 newest
// earlier ones, so indexes 0 to 18 survive and 19 to 24 go.
TEST_F(RecoveryWindow, TheFolderKeepsTheNewestTwentyThisWindowsAmongThem) {
    // The earlier files are written before any RecoveryFile has made the folder.
    QDir().mkpath(folder());
    // 25 files of earlier windows, the first the newest; this window started
    // before all of them, so its own file's name sorts first.
    QStringList earlier;
    for (int i = 0; i < 25; ++i) {
        const QString path = folder() + QLatin1Char('/') +
                             recoveryFileName(QDateTime(QDate(2026, 3, 1), QTime(10, 0)).addSecs(600 - i));
        vodaris::test::writeFile(QFile::encodeName(path).toStdString(), "x\r\n");
        // Names and file times agree in order: a higher index has both an earlier start in its
        // name and an older last change.
        age(path, 100 + i);
        earlier << path;
    }
    const QString mine = folder() + QStringLiteral("/moj sliv.vdr");  // the user's own file stays
    vodaris::test::writeFile(QFile::encodeName(mine).toStdString(), "y\r\n");
    // Older than all the others, so a clean-up that went by age or by the .vdr ending alone would
    // delete it.
    age(mine, 10000);

    // With the 9:00 start its name sorts before the 10:09 and 10:10 ones, so a clean-up purely by
    // name would remove the file just written.
    RecoveryFile kept(*w.window, folder(), QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    w.type(2, QStringLiteral("7"));
    kept.keepNow();
    EXPECT_TRUE(QFileInfo::exists(kept.path()));
    EXPECT_TRUE(QFileInfo::exists(mine));
    for (int i = 0; i < 25; ++i) EXPECT_EQ(QFileInfo::exists(earlier[i]), i < 19) << i;
}

}  // namespace
}  // namespace vodaris::ui::test
