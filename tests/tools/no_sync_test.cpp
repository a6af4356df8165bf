// vodaris-report --no-sync: throwaway output, every file still replaced
// whole, none flushed to the disk. The system calls that flush are counted
// under strace.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../support/cases.h"
#include "../support/run_program.h"
#include "../support/scratch.h"

namespace {

using vodaris::test::PrintTo;

using vodaris::test::readFile;
using vodaris::test::TempDir;
using vodaris::test::writeFile;

const std::string kProgram = VODARIS_REPORT_PROGRAM;
const std::string kExample = VODARIS_SOURCE_DIR "/examples/primjer.vdr";

std::string exampleNamed(const std::string& name) {
    const std::string bytes = readFile(kExample);
    return name + bytes.substr(bytes.find("\r\n"));
}

// Every file under `dir` with its bytes.
std::map<std::string, std::string> filesUnder(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) files[e.path().lexically_relative(dir).string()] = readFile(e.path().string());
    }
    return files;
}

struct NoSyncCase {
    const char* name;
    std::vector<std::string> options;  // run in a scratch folder that holds r/ with older reports
    int files;
};

class NoSync : public ::testing::TestWithParam<NoSyncCase> {
protected:
    // The data files, and in `dir` the folder r/ of older reports, one of
    // them with a second name (rewritten in place, not renamed).
    std::vector<std::string> arrange(const TempDir& dir) {
        const std::string reports = dir.folder("r");
        std::vector<std::string> files;
        for (int i = 0; i < GetParam().files; ++i) {
            files.push_back(data_.file(std::to_string(i) + ".vdr"));
            if (i % 3 == 0) writeFile(reports + "/" + std::to_string(i) + ".DAT", "older");
        }
        writeFile(reports + "/1.DAT", "older");
        ::link((reports + "/1.DAT").c_str(), dir.file("second name").c_str());
        return files;
    }

    // The run under strace in `dir`: its exit status and how many times it flushed.
    std::pair<int, int> traced(const TempDir& dir, const std::vector<std::string>& args) {
        std::string command = "cd " + dir.path() + " && env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o " +
                              log_.file("calls") + " -e trace=syncfs,fsync,fdatasync,sync,sync_file_range " +
                              kProgram;
        for (const std::string& a : args) command += " " + a;
        command += " >/dev/null 2>&1";
        const int rc = std::system(command.c_str());
        const std::string calls = readFile(log_.file("calls"));
        int flushes = 0;
        for (const char* name : {"syncfs(", "fsync(", "fdatasync(", "sync(", "sync_file_range("}) {
            for (auto at = calls.find(name); at != std::string::npos; at = calls.find(name, at + 1)) {
                if (at == 0 || calls[at - 1] == ' ') ++flushes;
            }
        }
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, flushes};
    }

    void SetUp() override {
        if (std::system("command -v strace >/dev/null") != 0) GTEST_SKIP() << "strace is not installed";
        for (int i = 0; i < GetParam().files; ++i) {
            writeFile(data_.file(std::to_string(i) + ".vdr"), exampleNamed("Sliv " + std::to_string(i)));
        }
    }

    TempDir data_, log_;
};

// The same files, byte for byte, as a synced run makes, the hard link kept,
// and not one flush, where the synced run flushes.
TEST_P(NoSync, SameFilesWithoutAFlush) {
    const NoSyncCase& c = GetParam();
    TempDir synced, cached;
    std::vector<std::string> args = c.options;
    for (const std::string& f : arrange(synced)) args.push_back(f);
    const auto [syncedStatus, syncedFlushes] = traced(synced, args);
    args.insert(args.begin(), "--no-sync");
    arrange(cached);
    const auto [cachedStatus, cachedFlushes] = traced(cached, args);

    EXPECT_EQ(syncedStatus, 0);
    EXPECT_EQ(cachedStatus, 0);
    EXPECT_GT(syncedFlushes, 0);
    EXPECT_EQ(cachedFlushes, 0);
    const auto made = filesUnder(cached.path());
    EXPECT_EQ(made, filesUnder(synced.path()));
    EXPECT_EQ(made.at("second name"), made.at("r/1.DAT"));  // rewritten where it stands
    EXPECT_NE(made.at("r/1.DAT"), "older");
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, NoSync,
    ::testing::Values(NoSyncCase{"reportsInGroups", {"-d", "r"}, 40},
                      NoSyncCase{"reportsAndTable", {"-d", "r", "--summary", "t.csv"}, 40},
                      NoSyncCase{"fewReportsFlushedEach", {"-d", "r", "-j", "1"}, 5},
                      NoSyncCase{"oneReport", {"-o", "r/1.DAT"}, 1}),
    vodaris::test::rowName);

TEST(VodarisReportNoSync, HelpSaysWhatAPowerCutDoes) {
    const auto o = vodaris::test::runProgram(kProgram, {"--help"});
    EXPECT_EQ(o.status, 0);
    const std::string help = o.out.substr(o.out.find("--no-sync"));
    EXPECT_NE(help.find("replaced whole"), std::string::npos) << help;
    EXPECT_NE(help.find("power cut may lose them"), std::string::npos) << help;
}

TEST(VodarisReportNoSync, RefusedBesideAStudyOrAPage) {
    TempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--no-sync", "--html", dir.file("s.html"), kExample},
          std::vector<std::string>{"--no-sync", "--sensitivity", dir.file("s.csv"), kExample}}) {
        const auto o = vodaris::test::runProgram(kProgram, args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, "vodaris-report: --no-sync goes with -o, -d and --summary only\n"
                         "Try 'vodaris-report --help'.\n");
    }
    EXPECT_TRUE(vodaris::test::folderEntries(dir.path()).empty());
}

}  // namespace
