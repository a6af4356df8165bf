// Runs the built vodaris-report program on data files and looks at its
// output bytes, its exit status, its error lines and the files it leaves.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/scratch.h"

namespace {

using vodaris::test::folderEntries;
using vodaris::test::readFile;
using vodaris::test::TempDir;
using vodaris::test::writeFile;

const std::string kProgram = VODARIS_REPORT_PROGRAM;
const std::string kExample = VODARIS_SOURCE_DIR "/examples/primjer.vdr";
const std::string kGolden = VODARIS_SOURCE_DIR "/examples/primjer.DAT";
const std::string kFixtures = VODARIS_SOURCE_DIR "/tests/tools/fixtures/";
const std::string kHmaxAtContour = kFixtures + "hmax_at_contour.vdr";
const std::string kYWithComma = kFixtures + "y_with_comma.vdr";

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs `program` with `args` in the folder `cwd` (the test's own when empty),
// its standard output going to `outPath` (then not read back) when one is given.
Outcome run(const std::vector<std::string>& args, const std::string& cwd = {}, const std::string& program = kProgram,
            std::string outPath = {}) {
    TempDir io;
    const bool readOut = outPath.empty();
    if (readOut) outPath = io.file("stdout");
    const std::string errPath = io.file("stderr");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Outcome o;
    int wstatus = 0;
    if (pid < 0 || ::waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return o;
    o.status = WEXITSTATUS(wstatus);
    if (readOut) o.out = readFile(outPath);
    o.err = readFile(errPath);
    return o;
}

TEST(VodarisReport, WritesTheReportToStandardOutput) {
    const Outcome o = run({kExample});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, readFile(kGolden));
    EXPECT_EQ(o.err, "");
}

// A report that cannot reach standard output is a failure, not a success.
TEST(VodarisReport, FullStandardOutputExitsWithTwo) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    const Outcome o = run({kExample}, {}, kProgram, "/dev/full");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, kExample + ": I/O error writing standard output.\n");
}

TEST(VodarisReport, OutputFileReplacesAnEarlierOne) {
    TempDir dir;
    const std::string out = dir.file("izvjestaj.txt");
    writeFile(out, std::string(5000, 'x'));
    const Outcome o = run({"-o", out, kExample});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(readFile(out), readFile(kGolden));
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{"izvjestaj.txt"});
}

TEST(VodarisReport, RefusedCheckExitsWithOne) {
    const Outcome o = run({kHmaxAtContour});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, kHmaxAtContour + ": Edit27: Najvisa kota u slivu\n");
}

TEST(VodarisReport, EndingErrorExitsWithTwo) {
    const Outcome o = run({kYWithComma});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, kYWithComma + ": '1,00' is not a valid floating point value.\n");

    const Outcome missing = run({"nema.vdr"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "nema.vdr: File not found.\n");
}

TEST(VodarisReport, FolderModeGoesOnAfterAFailure) {
    TempDir dir;
    const std::string reports = dir.folder("reports");
    const std::string second = dir.file("drugi.vdr");
    writeFile(second, readFile(kExample));
    const std::string missing = dir.file("nema.vdr");

    const Outcome o = run({"-d", reports, kHmaxAtContour, kExample, missing, kYWithComma, second});
    EXPECT_EQ(o.status, 2);  // the highest of 1, 0, 2, 2, 0
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, kHmaxAtContour + ": Edit27: Najvisa kota u slivu\n" + missing + ": File not found.\n" +
                         kYWithComma + ": '1,00' is not a valid floating point value.\n");
    EXPECT_EQ(folderEntries(reports), (std::set<std::string>{"drugi.DAT", "primjer.DAT"}));
    EXPECT_EQ(readFile(reports + "/primjer.DAT"), readFile(kGolden));
    EXPECT_EQ(readFile(reports + "/drugi.DAT"), readFile(kGolden));

    const Outcome refusedOnly = run({"-d", reports, kExample, kHmaxAtContour});
    EXPECT_EQ(refusedOnly.status, 1);
}

TEST(VodarisReport, Help) {
    const Outcome o = run({"--help"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("Usage: vodaris-report FILE.vdr\n", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("-d DIR"), std::string::npos);
    EXPECT_EQ(o.err, "");
}

TEST(VodarisReport, UsageErrorsExitWithTwo) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"-x", kExample}, {kExample, kExample}, {"-o", "a", "-d", "b", kExample}, {kExample, "-o"}}) {
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args.size();
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err.rfind("vodaris-report: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find("Usage:"), std::string::npos);
    }
}

// The command-line program writes only where it is told: never a REZULT.DAT
// beside itself or in the working folder.
TEST(VodarisReport, NeverWritesRezultDat) {
    TempDir dir;
    const std::string bin = dir.folder("bin");
    const std::string work = dir.folder("work");
    const std::string program = bin + "/vodaris-report";
    std::filesystem::copy_file(kProgram, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    EXPECT_EQ(run({kExample}, work, program).status, 0);
    EXPECT_EQ(run({"-o", work + "/out.DAT", kExample}, work, program).status, 0);
    EXPECT_EQ(run({"-d", work, kExample}, work, program).status, 0);
    EXPECT_EQ(folderEntries(bin), std::set<std::string>{"vodaris-report"});
    EXPECT_EQ(folderEntries(work), (std::set<std::string>{"out.DAT", "primjer.DAT"}));
}

}  // namespace
