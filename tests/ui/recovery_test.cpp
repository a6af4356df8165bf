// The recovery files: where they go, what they hold, when they are written,
// the lock that keeps a running window's file, and the newest 20 of ended
// windows that a folder keeps.

#include "ui/recovery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/stat.h>

#include <utime.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "../support/cases.h"
#include "storage/data_file.h"
#include "support/scoped_env.h"
#include "support/scratch.h"
#include "support/worked_example.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

using vodaris::test::PrintTo;

using vodaris::test::ScopedEnv;
using vodaris::test::TempDir;

// Each row is one environment and command with the folder it must give. A base directory comes
// first, then the command as the last part: "/s/state" and "vodaris-large" make
// "/s/state/vodaris-large".
struct FolderCase {
    const char* name;
    const char* state;  // XDG_STATE_HOME, nullptr: unset
    // Also nullptr for unset, as in NoHome.
    const char* home;
    const char* command;
    // An empty string means no folder at all: with neither variable to build on, the result must
    // not turn into a relative or root path.
    const char* expected;
};

class RecoveryFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(RecoveryFolder, FollowsTheStateHome) {
    const FolderCase& c = GetParam();
    // Both variables are set before the call, as the answer depends on them, and these objects
    // must outlive it.
    ScopedEnv state("XDG_STATE_HOME", c.state), home("HOME", c.home);
    EXPECT_EQ(recoveryFolder(c.command).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Window, RecoveryFolder,
    ::testing::Values(FolderCase{"StateHome", "/s/state", "/home/ana", "vodaris", "/s/state/vodaris"},
                      FolderCase{"StateHomeLarge", "/s/state", "/home/ana", "vodaris-large", "/s/state/vodaris-large"},
                      FolderCase{"Unset", nullptr, "/home/ana", "vodaris", "/home/ana/.local/state/vodaris"},
                      FolderCase{"UnsetLarge", nullptr, "/home/ana", "vodaris-large",
                                 "/home/ana/.local/state/vodaris-large"},
                      FolderCase{"Empty", "", "/home/ana", "vodaris", "/home/ana/.local/state/vodaris"},
                      // A relative path is no state home: the base directory rules ignore it.
                      FolderCase{"Relative", "state", "/home/ana", "vodaris", "/home/ana/.local/state/vodaris"},
                      FolderCase{"NoHome", nullptr, nullptr, "vodaris", ""}),
    vodaris::test::rowName);

// The fields are padded to a fixed width, so names sort by start time: 4:03:07 and 12 ms become
// "04-03-07.012". The process number follows, then the optional third number after one more dash.
TEST(Recovery, TheFileIsNamedByTheWindowsStartTimeAndProcess) {
    const QDateTime start(QDate(2026, 12, 5), QTime(4, 3, 7, 12));
    EXPECT_EQ(recoveryStem(start, 4711).toStdString(), "2026-12-05_04-03-07.012-4711");
    EXPECT_EQ(recoveryStem(start, 4711, 3).toStdString(), "2026-12-05_04-03-07.012-4711-3");
}

// The folder is only a path inside a fresh temporary directory; nothing here creates it, so a test
// can tell whether the code under test did. recoveryFiles() is empty for a missing folder too, and
// leaves out dot files such as the locks. Tests that mean "no folder" therefore ask
// QFileInfo::exists instead.
class RecoveryWindow : public ::testing::Test {
protected:
    std::string bytesOf(const QString& path) const { return fileBytes(path); }
    QString folder() const { return QString::fromStdString(state.file("vodaris")); }
    // The recovery files in the folder, by name.
    QStringList recoveryFiles() const { return QDir(folder()).entryList({QStringLiteral("*.vdr")}, QDir::Files); }

    // Declared before the window, so the directory is removed after the window is gone.
    TempDir state;
    WindowFixture w;
};

TEST_F(RecoveryWindow, AChangeIsKeptWithinACoupleOfSeconds) {
    RecoveryFile kept(*w.window, w.platform, folder());
    QElapsedTimer clock;
    // Started before the first key, so the time measured covers the whole delay and the lower
    // bound below cannot fail through a late start.
    clock.start();
    w.type(2, QStringLiteral("100"));
    w.type(1, QStringLiteral("30"));
    w.enter(w.edit(1));
    // Waiting here runs the event loop, without which no timer could fire. The 5000 ms are only a
    // cap; the two bounds below judge the delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recoveryFiles().isEmpty(); }, 5000));
    EXPECT_LE(clock.elapsed(), RecoveryFile::kRecoveryDelayMs + 1000);
    EXPECT_GE(clock.elapsed(), RecoveryFile::kRecoveryDelayMs - 100) << "written at every key";
    EXPECT_EQ(recoveryFiles(), QStringList{QFileInfo(kept.path()).fileName()});
    EXPECT_EQ(bytesOf(kept.path()), dataFileBytes(w.window->record()));
    EXPECT_EQ(w.window->record().liz.count(), 1);
    // Readable only by the user, as the forms are the user's own.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &st), 0);
    // The mask drops the file type bits that stat puts in the same number: a folder's 040700
    // becomes 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(w.platform.events.empty());
}

TEST_F(RecoveryWindow, KeptNowHoldsTheLatestForm) {
    RecoveryFile kept(*w.window, w.platform, folder());
    w.type(5, QStringLiteral("Nisava"));
    // Writes at once: no event loop runs between the typing and the check, so the delayed write
    // cannot be what fills the file.
    kept.keepNow();
    EXPECT_EQ(bytesOf(kept.path()), dataFileBytes(w.window->record()));
    w.type(2, QStringLiteral("7"));
    kept.keepNow();
    EXPECT_EQ(bytesOf(kept.path()), dataFileBytes(w.window->record()));
    // "&Novi sliv" brings back the form the window started with: nothing to
    // keep any more.
    QTest::mouseClick(w.button(2), Qt::LeftButton);
    kept.keepNow();
    EXPECT_EQ(recoveryFiles(), QStringList{});
}

TEST_F(RecoveryWindow, AFileRemovedMeanwhileIsWrittenAgain) {
    RecoveryFile kept(*w.window, w.platform, folder());
    w.type(2, QStringLiteral("100"));
    kept.keepNow();
    // keepNow() must look for the file itself; remembering that this form was already written
    // would leave the user with nothing.
    ASSERT_TRUE(QFile::remove(kept.path()));
    kept.keepNow();  // as at the exit: the form has not changed since
    EXPECT_EQ(bytesOf(kept.path()), dataFileBytes(w.window->record()));
}

// What counts as unchanged is the form last loaded or saved, not the form the window started with.
// The steps move that reference twice: to the loaded example, then to the saved "novi.vdr".
TEST_F(RecoveryWindow, AFormAsItsFileHoldsItNeedsNoFile) {
    RecoveryFile kept(*w.window, w.platform, folder());
    const QString path = w.dir.filePath(QStringLiteral("primjer.vdr"));
    saveDataFile(QFile::encodeName(path).toStdString(), vodaris::test::workedExampleForm());
    w.load(path);
    // Makes sure that the load took effect; otherwise the missing folder below would only show an
    // untouched window.
    ASSERT_EQ(w.window->record(), vodaris::test::workedExampleForm());
    w.settle();
    kept.keepNow();
    EXPECT_FALSE(QFileInfo::exists(folder())) << "opening a file takes no place in the folder";
    // Typed into after the load: kept; saved: in its file, so none again.
    w.type(5, QStringLiteral(" gornji"));
    kept.keepNow();
    EXPECT_EQ(bytesOf(kept.path()), dataFileBytes(w.window->record()));
    // No keepNow() follows before the check, so saving itself has to take the recovery file away.
    w.save(w.dir.filePath(QStringLiteral("novi.vdr")));
    EXPECT_EQ(recoveryFiles(), QStringList{});
    // Typed back to the loaded form is a change from the saved one.
    w.window->setRecord(vodaris::test::workedExampleForm());
    kept.keepNow();
    EXPECT_EQ(bytesOf(kept.path()), dataFileBytes(vodaris::test::workedExampleForm()));
}

TEST_F(RecoveryWindow, AWindowNobodyTypedIntoLeavesNoFile) {
    RecoveryFile kept(*w.window, w.platform, folder());
    kept.keepNow();
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(RecoveryWindow, WindowsStartedInOneMillisecondKeepFilesOfTheirOwn) {
    WindowFixture other;
    const QDateTime start(QDate(2026, 1, 2), QTime(3, 4, 5, 6));
    RecoveryFile first(*w.window, w.platform, folder(), start);
    // Same start and same process give both windows the same stem, so the second needs another
    // name while the first is still in use. With a shared name, the later write would replace the
    // first window's form.
    RecoveryFile second(*other.window, other.platform, folder(), start);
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
    // Whole seconds are enough, as the files to be ranked lie at least one second apart. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    const time_t when = ::time(nullptr) - seconds;
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// Age ranks the ended windows' files: the one named by time alone is 50 seconds old, ended[0] 100
// and ended[24] 124. Twenty places hold that one and ended[0] to ended[18]; ended[19] to ended[24]
// go. The running windows' files are far older, yet neither count nor go.
TEST_F(RecoveryWindow, TheFolderKeepsTheNewestTwentyOfEndedWindowsAndAllRunningOnes) {
    // Two running windows, idle since long before the others wrote.
    WindowFixture idle1, idle2;
    RecoveryFile running1(*idle1.window, idle1.platform, folder(), QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    RecoveryFile running2(*idle2.window, idle2.platform, folder(), QDateTime(QDate(2026, 3, 1), QTime(8, 1)));
    idle1.type(2, QStringLiteral("1"));
    idle2.type(2, QStringLiteral("2"));
    running1.keepNow();
    running2.keepNow();
    // Aged after the write, which would set the time to now again.
    age(running1.path(), 20000);
    age(running2.path(), 20000);
    // 25 files of ended windows, the first the newest; one of them left its
    // lock file behind when it was killed.
    QStringList ended;
    for (int i = 0; i < 25; ++i) {
        // For i = 24 the name starts with 10:09:36 and ends in process 124, so names and ages run
        // in the same order.
        const QString path = folder() + QLatin1Char('/') +
                             recoveryStem(QDateTime(QDate(2026, 3, 1), QTime(10, 0)).addSecs(600 - i), 100 + i) +
                             ".vdr";
        vodaris::test::writeFile(QFile::encodeName(path).toStdString(), "x\r\n");
        age(path, 100 + i);
        ended << path;
    }
    // completeBaseName() cuts only the last suffix; baseName() would stop at the dot before the
    // milliseconds and name a lock that belongs to no file.
    const QString leftLock = folder() + QLatin1Char('/') + QLatin1Char('.') + QFileInfo(ended[24]).completeBaseName() +
                             QStringLiteral(".lock");
    // No process holds this lock, so its mere presence must not protect ended[24].
    vodaris::test::writeFile(QFile::encodeName(leftLock).toStdString(), "");
    // The oldest by name but the newest by last change: it stays only if the time of change
    // decides.
    const QString older = folder() + QStringLiteral("/2025-01-01_00-00-00.000.vdr");  // named by time alone
    vodaris::test::writeFile(QFile::encodeName(older).toStdString(), "z\r\n");
    age(older, 50);
    // The name is not of the recovery form, so the file is neither counted nor deleted, whatever
    // its age.
    const QString mine = folder() + QStringLiteral("/moj sliv.vdr");  // the user's own file stays
    vodaris::test::writeFile(QFile::encodeName(mine).toStdString(), "y\r\n");
    age(mine, 10000);

    RecoveryFile kept(*w.window, w.platform, folder(), QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    w.type(2, QStringLiteral("7"));
    kept.keepNow();
    EXPECT_TRUE(QFileInfo::exists(kept.path()));
    EXPECT_TRUE(QFileInfo::exists(running1.path()));
    EXPECT_TRUE(QFileInfo::exists(running2.path()));
    EXPECT_TRUE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(older)) << "the newest of the ended windows";
    // 20 ended: the one named by time alone and the 19 newest of the 25.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(QFileInfo::exists(ended[i]), i < 19) << i;
    EXPECT_FALSE(QFileInfo::exists(leftLock));
}

TEST_F(RecoveryWindow, AnEndedWindowLetsItsFileGo) {
    QString path;
    {
        WindowFixture gone;
        // Declared after its window, so it is destroyed first, while the window it refers to still
        // exists.
        RecoveryFile kept(*gone.window, gone.platform, folder(), QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        gone.type(2, QStringLiteral("1"));
        kept.keepNow();
        path = kept.path();
    }
    EXPECT_EQ(recoveryFiles(), QStringList{QFileInfo(path).fileName()}) << "the form stays for a later run";
    // QDir::Hidden is needed to see a lock, whose name begins with a dot.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Hidden | QDir::Files), QStringList{QFileInfo(path).fileName()})
        << "no lock file after the window";
    // Now one of the 21 ended ones, the oldest: it goes.
    age(path, 1000);
    for (int i = 0; i < kRecoveryFilesKept; ++i) {
        const QString other = folder() + QLatin1Char('/') +
                              recoveryStem(QDateTime(QDate(2026, 3, 2), QTime(10, 0)).addSecs(i), 200 + i) + ".vdr";
        vodaris::test::writeFile(QFile::encodeName(other).toStdString(), "x\r\n");
    }
    RecoveryFile kept(*w.window, w.platform, folder());
    w.type(2, QStringLiteral("7"));
    kept.keepNow();
    EXPECT_FALSE(QFileInfo::exists(path));
    // The limit applies to ended windows alone; the one extra file is that of the window still
    // running.
    EXPECT_EQ(recoveryFiles().size(), kRecoveryFilesKept + 1);
}

// A state folder that cannot take the file: said once, at the first change.
struct UnfitCase {
    const char* name;
    // Puts something unfit where the folder should be; called before the RecoveryFile exists.
    std::function<void(const std::string& folder)> make;
    const char* reason;
};

class RecoveryUnfitFolder : public RecoveryWindow, public ::testing::WithParamInterface<UnfitCase> {};

TEST_P(RecoveryUnfitFolder, TheWindowSaysSoOnce) {
    const UnfitCase& c = GetParam();
    const std::string path = QFile::encodeName(folder()).toStdString();
    c.make(path);
    // Lives to the end of the test, so the folder stays read-only through every attempt, and is
    // declared before the RecoveryFile so that it outlasts it.
    std::optional<vodaris::test::ReadOnly> readOnly;
    if (std::string_view(c.name) == "ReadOnly") {
        readOnly.emplace(path);
        // Were the folder still writable, the file would be kept and the expected error would
        // never come.
        ASSERT_TRUE(readOnly->ok()) << readOnly->reason();
    }
    RecoveryFile kept(*w.window, w.platform, folder());
    w.type(2, QStringLiteral("1"));
    w.settle();
    ASSERT_EQ(w.platform.events.size(), 1u) << "at the first change, before the file is due";
    EXPECT_EQ(w.platform.events.front(), errorEvent(QStringLiteral("The form cannot be kept in ") + folder() +
                                                    QStringLiteral(": ") + QString::fromLatin1(c.reason)));
    // Another change and two direct attempts fail the same way, but must add no second error.
    w.type(2, QStringLiteral("2"));
    kept.keepNow();
    w.settle();
    kept.keepNow();
    EXPECT_EQ(w.platform.events.size(), 1u);
    EXPECT_EQ(kept.path(), QString());
}

// The folder must exist before it can be made read-only, so that row creates it and the test body
// does the rest. In the other two the name is already taken by something that is no folder; the
// link's target is never created.
INSTANTIATE_TEST_SUITE_P(
    Window, RecoveryUnfitFolder,
    ::testing::Values(
        UnfitCase{"ReadOnly", [](const std::string& f) { std::filesystem::create_directory(f); }, "File access denied"},
        UnfitCase{"PlainFile", [](const std::string& f) { vodaris::test::writeFile(f, "x"); }, "Invalid filename"},
        UnfitCase{"DanglingLink", [](const std::string& f) { std::filesystem::create_symlink(f + "-gone", f); },
                  "Invalid filename"}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris::ui::test
