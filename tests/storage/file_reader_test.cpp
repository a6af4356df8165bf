// Every read ends: an input is read whole up to the limit of what a data file
// can be, the window's kind refuses at once what is no regular file, and the
// tool's kind reads pipes and FIFOs as cat does.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "../support/cases.h"
#include "../support/scratch.h"
#include "model/errors.h"
#include "storage/file_reader.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

using test::TempDir;
using test::writeFile;

std::string readOrError(const std::string& path, InputKind kind) {
    try {
        return "read " + std::to_string(readInputFile(path, kind).size());
    } catch (const CommandError& e) {
        return e.what();
    }
}

// A regular file of `size` bytes in `dir`.
std::string fileOf(const TempDir& dir, std::size_t size) {
    const std::string path = dir.file("f" + std::to_string(size));
    writeFile(path, std::string(size, 'x'));
    return path;
}

struct FileCase {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // the path
    InputKind kind;
    std::string outcome;
};

const std::string kLimit = std::to_string(kMaxInputBytes);

const FileCase kFileCases[] = {
    {"emptyFile", [](const TempDir& d) { return fileOf(d, 0); }, InputKind::RegularFile, "read 0"},
    {"fileAtTheLimit", [](const TempDir& d) { return fileOf(d, kMaxInputBytes); }, InputKind::RegularFile,
     "read " + kLimit},
    {"fileOverTheLimit", [](const TempDir& d) { return fileOf(d, kMaxInputBytes + 1); }, InputKind::RegularFile,
     kInputTooLargeText},
    {"fileOverTheLimitForTheTool", [](const TempDir& d) { return fileOf(d, kMaxInputBytes + 1); }, InputKind::Stream,
     kInputTooLargeText},
    // No writer ever comes: the window's kind must not wait for one.
    {"fifoInTheWindow",
     [](const TempDir& d) {
         ::mkfifo(d.file("fifo").c_str(), 0600);
         return d.file("fifo");
     },
     InputKind::RegularFile, kNotRegularFileText},
    {"folder", [](const TempDir& d) { return d.folder("folder"); }, InputKind::RegularFile, kAccessDeniedText},
    {"missing", [](const TempDir& d) { return d.file("missing"); }, InputKind::Stream, kFileNotFoundText},
    // The tool's kind reads a first page before it asks the file its size.
    {"streamEmpty", [](const TempDir& d) { return fileOf(d, 0); }, InputKind::Stream, "read 0"},
    {"streamWithinAPage", [](const TempDir& d) { return fileOf(d, 4095); }, InputKind::Stream, "read 4095"},
    {"streamOfAPage", [](const TempDir& d) { return fileOf(d, 4096); }, InputKind::Stream, "read 4096"},
    {"streamPastAPage", [](const TempDir& d) { return fileOf(d, 4097); }, InputKind::Stream, "read 4097"},
    {"streamAtTheLimit", [](const TempDir& d) { return fileOf(d, kMaxInputBytes); }, InputKind::Stream,
     "read " + kLimit},
    {"streamFolder", [](const TempDir& d) { return d.folder("folder"); }, InputKind::Stream, kAccessDeniedText},
};

class ReadInput : public ::testing::TestWithParam<FileCase> {};

// A limit below a page: the first page already tells.
TEST(FileReader, StreamLimitBelowAPage) {
    TempDir dir;
    const InputLimit limit{100, "Too large"};
    const std::string atLimit = dir.file("a"), past = dir.file("b");
    writeFile(atLimit, std::string(100, 'y'));
    writeFile(past, std::string(101, 'y'));
    EXPECT_EQ(readInputFile(atLimit, InputKind::Stream, limit), std::string(100, 'y'));
    EXPECT_THROW(readInputFile(past, InputKind::Stream, limit), CommandError);
}

TEST_P(ReadInput, EndsWithItsOutcome) {
    TempDir dir;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(readOrError(GetParam().make(dir), GetParam().kind), GetParam().outcome);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

INSTANTIATE_TEST_SUITE_P(FileReader, ReadInput, ::testing::ValuesIn(kFileCases), vodaris::test::rowName);

// Writes `bytes` bytes into `fd`; ends the process when the reader goes.
void writeBytes(int fd, std::size_t bytes) {
    ::signal(SIGPIPE, SIG_DFL);
    const std::string block(65536, 'x');
    for (std::size_t left = bytes; left > 0;) {
        const ssize_t n = ::write(fd, block.data(), std::min(left, block.size()));
        if (n <= 0) ::_exit(1);
        left -= static_cast<std::size_t>(n);
    }
}

struct StreamCase {
    const char* name;
    std::size_t bytes;
    std::string outcome;
};

const StreamCase kStreamCases[] = {
    {"short", 30000, "read 30000"},
    {"atTheLimit", kMaxInputBytes, "read " + kLimit},
    // An endless writer is cut off: the reader stops one byte past the limit.
    {"endless", std::size_t{1} << 40, kInputTooLargeText},
};

class ReadPipe : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ReadPipe, FromStandardInput) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(fds[0]);
        writeBytes(fds[1], GetParam().bytes);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string outcome;
    try {
        outcome = "read " + std::to_string(readInputStream(fds[0], "-").size());
    } catch (const CommandError& e) {
        outcome = e.what();
    }
    ::close(fds[0]);
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(outcome, GetParam().outcome);
}

// A FIFO, as the tool reads it: it waits for the writer.
TEST_P(ReadPipe, FromAFifo) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd >= 0) writeBytes(fd, GetParam().bytes);
        ::_exit(0);
    }
    const std::string outcome = readOrError(fifo, InputKind::Stream);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(outcome, GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(FileReader, ReadPipe, ::testing::ValuesIn(kStreamCases), vodaris::test::rowName);

// Devices, in a /dev of the test's own: /dev/zero never ends and /dev/null
// is empty; the window reads neither.
TEST(FileReader, Devices) {
    const auto outcome = test::withPrivateDev({{"zero", 1, 5}, {"null", 1, 3}}, [] {
        return readOrError("/dev/zero", InputKind::RegularFile) + "|" +
               readOrError("/dev/null", InputKind::RegularFile) + "|" + readOrError("/dev/zero", InputKind::Stream) +
               "|" + readOrError("/dev/null", InputKind::Stream);
    });
    if (!outcome) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*outcome,
              std::string(kNotRegularFileText) + "|" + kNotRegularFileText + "|" + kInputTooLargeText + "|read 0");
}

// A terminal named as an input never becomes the process's controlling
// terminal: a process without one that reads it still has none after.
TEST(FileReader, TerminalDoesNotBecomeTheControllingOne) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal here";
    const std::string slave = ::ptsname(master);
    for (const InputKind kind : {InputKind::RegularFile, InputKind::Stream}) {
        const auto text = test::inChild([] { return ::setsid() >= 0; },
                                        [&] {
                                            if (kind == InputKind::Stream) ::write(master, "x\n\x04", 3);
                                            try {
                                                readInputFile(slave, kind);
                                            } catch (const CommandError&) {
                                            }
                                            const int tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
                                            if (tty >= 0) ::close(tty);
                                            return tty >= 0 ? std::string("controlling terminal") : std::string("none");
                                        },
                                        "(the child failed)");
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, "none") << (kind == InputKind::Stream ? "stream" : "regular file");
    }
    ::close(master);
}

}  // namespace
}  // namespace vodaris
