// The window loads regular files only, and none of more than 1 MiB: a FIFO,
// a device or a bigger file is refused with the error box at once, by
// "&U~itavanje" and at start-up alike, and the form stays as it was. The
// results dialog refuses a FIFO in place of REZULT.DAT the same way.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <tuple>

#include "../support/cases.h"
#include "command/rezultati_command.h"
#include "model/errors.h"
#include "storage/file_reader.h"
#include "support/scratch.h"
#include "support/worked_example.h"
#include "ui/Rezult.h"
#include "ui/application.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

using vodaris::test::PrintTo;

using Clock = std::chrono::steady_clock;

// The two ways a file comes into the window.
enum class Way { Ucitavanje, StartUp };
void loadBy(Way way, WindowFixture& w, const std::string& path) {
    const QString file = QString::fromStdString(path);
    if (way == Way::Ucitavanje) {
        w.load(file);
    } else {
        loadFileArgument(*w.window, {QStringLiteral("vodaris"), file});
        QCoreApplication::processEvents();  // the queued load
    }
}

// While it lives, a reader left waiting on the FIFO gets a writer, which ends
// its wait: a window that waits on the FIFO then reads it as empty and fails
// the test, instead of hanging it.
class FifoUnblocker {
public:
    explicit FifoUnblocker(std::string path)
        : path_(std::move(path)), thread_([this] {
              while (!stop_) {
                  const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) ::close(fd);
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~FifoUnblocker() {
        stop_ = true;
        thread_.join();
    }

private:
    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct InputCase {
    const char* name;
    std::function<std::string(const vodaris::test::TempDir&)> make;  // the path
    const char* error;                                               // nullptr: the file loads
};

std::string fifo(const vodaris::test::TempDir& dir) {
    const std::string path = dir.file("pipe.vdr");
    if (::mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo failed";
    return path;
}
// A file of `bytes` bytes: its first line a name, the rest more of it.
std::function<std::string(const vodaris::test::TempDir&)> fileOf(std::size_t bytes) {
    return [bytes](const vodaris::test::TempDir& dir) {
        const std::string path = dir.file("big.vdr");
        vodaris::test::writeFile(path, std::string(bytes, 'n'));
        return path;
    };
}

const char* nameOf(Way way) { return way == Way::Ucitavanje ? "Ucitavanje" : "StartUp"; }

class RegularFilesOnly : public ::testing::TestWithParam<std::tuple<Way, InputCase>> {};

TEST_P(RegularFilesOnly, RefusedAtOnceWithTheFormKept) {
    const auto& [way, c] = GetParam();
    vodaris::test::TempDir dir;
    const std::string path = c.make(dir);
    WindowFixture w;
    const WatershedForm before = vodaris::test::workedExampleForm();
    w.window->setRecord(before);
    std::optional<FifoUnblocker> unblocker;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    if (S_ISFIFO(st.st_mode)) unblocker.emplace(path);

    const auto start = Clock::now();
    loadBy(way, w, path);
    const auto took = Clock::now() - start;

    EXPECT_LT(took, std::chrono::seconds(2));
    if (c.error) {
        EXPECT_EQ(w.platform.events, std::vector{errorEvent(QString::fromLatin1(c.error))});
        EXPECT_TRUE(w.window->record() == before) << "the form changed";
    } else {
        EXPECT_TRUE(w.platform.events.empty());
        EXPECT_EQ(w.window->record().text(5), std::string(255, 'n'));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, RegularFilesOnly,
    ::testing::Combine(::testing::Values(Way::Ucitavanje, Way::StartUp),
                       ::testing::Values(InputCase{"Fifo", fifo, kNotRegularFileText},
                                         InputCase{"OneMiBAndOneByte", fileOf(kMaxInputBytes + 1), kInputTooLargeText},
                                         InputCase{"OneMiB", fileOf(kMaxInputBytes), nullptr})),
    [](const auto& info) { return std::string(nameOf(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name; });

// /dev/zero never ends; the window refuses it at once. Only in a private
// mount namespace with a /dev of its own, never the machine's: ctest's
// DeviceRefusedInPrivateDev runs these there (in_private_dev.sh), and only
// there do they run.
constexpr const char* kInsidePrivateDev = "VODARIS_TEST_INSIDE_PRIVATE_DEV";

class DeviceRefusedInside : public ::testing::TestWithParam<Way> {};

TEST_P(DeviceRefusedInside, DevZero) {
    if (qEnvironmentVariableIsEmpty(kInsidePrivateDev)) GTEST_SKIP() << "runs in a private mount namespace only";
    WindowFixture w;
    const WatershedForm before = vodaris::test::workedExampleForm();
    w.window->setRecord(before);
    ::alarm(10);  // a window that spins on the device fails the test, not hangs it
    loadBy(GetParam(), w, "/dev/zero");
    ::alarm(0);
    EXPECT_EQ(w.platform.events, std::vector{errorEvent(QString::fromLatin1(kNotRegularFileText))});
    EXPECT_TRUE(w.window->record() == before) << "the form changed";
}

INSTANTIATE_TEST_SUITE_P(Window, DeviceRefusedInside, ::testing::Values(Way::Ucitavanje, Way::StartUp),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST(ResultsDialogRegularFileOnly, AFifoInPlaceOfTheReportIsTheErrorAtOnce) {
    ensureQApplication();
    vodaris::test::TempDir dir;
    const std::string report = reportPath(dir.path() + "/");
    ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
    const FifoUnblocker unblocker(report);
    RecordingPlatform platform;
    TRezultatiDlg dialog(standardLayout().results, platform, report, "Naziv sliva: A\r\n");
    const auto start = Clock::now();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(platform.events,
              std::vector{errorEvent(QStringLiteral("Cannot open file ") + QString::fromStdString(report))});
}

}  // namespace
}  // namespace vodaris::ui::test
