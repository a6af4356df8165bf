// vodaris-report's one list of a run's files, on every road: the page over
// the study file, tables that share their column types, standard input and
// output named as "-" by any option, names of no file.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "report_program.h"

namespace {

// A scratch folder with the example as a.vdr and the example study as s.toml.
struct Scratch {
    TempDir dir;
    Scratch() {
        writeFile(dir.file("a.vdr"), readFile(kExample));
        writeFile(dir.file("s.toml"), readFile(kStudy));
    }
    // Runs the program in the folder, standard input from `in` where given.
    Outcome run(const std::vector<std::string>& args, const std::string& in = {}) const {
        if (in.empty()) return ::run(args, dir.path());
        const int fd = ::open(dir.file(in).c_str(), O_RDONLY | O_CLOEXEC);
        const Outcome o = ::run(args, dir.path(), kProgram, {}, {}, fd);
        ::close(fd);
        return o;
    }
};

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;  // in the scratch folder
    std::string err;
};

class OneList : public ::testing::TestWithParam<RefusalCase> {};

// Refused with exit status 2 before anything is written, whatever the road.
TEST_P(OneList, RefusesTheRunAndWritesNothing) {
    const auto& c = GetParam();
    const Scratch s;
    const auto before = tree(s.dir.path());
    const Outcome o = s.run(c.args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(tree(s.dir.path()), before);
}

const std::string kLong(251, 'x');

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, OneList,
    ::testing::Values(
        RefusalCase{"pageOverTheStudyFile",
                    {"--study", "s.toml", "--html", "s.toml", "a.vdr"},
                    "s.toml: Same file as the data file s.toml.\n"},
        RefusalCase{"tablesShareTheirColumnTypes",
                    {"--study", "s.toml", "--scenarios", "res.csv", "--sensitivity", "res.txt", "--uncertainty", "res",
                     "a.vdr"},
                    "res.csvt: Same file as the output res.csvt.\nres.csvt: Same file as the output res.csvt.\n"},
        RefusalCase{"tablesOfOneNameInTwoCases",
                    {"--study", "s.toml", "--scenarios", "a.csv", "--uncertainty", "a.CSV", "a.vdr"},
                    "a.csvt: Same file as the output a.csvt.\n"},
        RefusalCase{
            "columnTypesNameTooLong", {"--summary", kLong + ".csv", "a.vdr"}, kLong + ".csvt: Invalid filename.\n"},
        RefusalCase{"standardOutputClaimedTwice",
                    {"--study", "s.toml", "--scenarios", "-", "--sensitivity", "-", "a.vdr"},
                    "-: Same file as the output -.\n"},
        RefusalCase{"standardOutputByItsName",
                    {"--study", "s.toml", "--scenarios", "-", "--sensitivity", "/dev/stdout", "a.vdr"},
                    "/dev/stdout: Same file as the output -.\n"},
        RefusalCase{"standardInputReadTwice",
                    {"--study", "-", "--sensitivity", "se.csv", "-"},
                    "-: Same file as the data file -.\n"}),
    vodaris::test::rowName);

// "-" is standard output for every output that writes one file, with no
// column types beside it and no file named "-".
struct StreamCase {
    const char* name;
    std::vector<std::string> args;
    std::string start;  // what standard output begins with
};

class StandardOutput : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StandardOutput, TakesTheOutput) {
    const auto& c = GetParam();
    const Scratch s;
    const Outcome o = s.run(c.args);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out.substr(0, c.start.size()), c.start);
    EXPECT_EQ(folderEntries(s.dir.path()), (std::set<std::string>{"a.vdr", "s.toml"}));
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, StandardOutput,
    ::testing::Values(
        StreamCase{"summary", {"--summary", "-", "a.vdr"}, "file,name,status,message,A,"},
        StreamCase{
            "scenarios", {"--study", "s.toml", "--scenarios", "-", "a.vdr"}, "file,name,scenario,changes,status,"},
        StreamCase{"sensitivity", {"--sensitivity", "-", "a.vdr"}, "file,name,input,status,message,value,"},
        StreamCase{"uncertainty",
                   {"--study", "s.toml", "--uncertainty", "-", "a.vdr"},
                   "file,name,quantity,status,message,samples,"},
        StreamCase{"page", {"--html", "-", "a.vdr"}, "<!DOCTYPE html>"}),
    vodaris::test::rowName);

// The reports of -d beside the table on standard output.
TEST(VodarisReportStandardOutput, SummaryBesideTheReports) {
    const Scratch s;
    const Outcome o = s.run({"-d", "r", "--summary", "-", "a.vdr"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.substr(0, 5), "file,");
    EXPECT_EQ(folderEntries(s.dir.file("r")), (std::set<std::string>{"a.DAT"}));
    EXPECT_EQ(folderEntries(s.dir.path()), (std::set<std::string>{"a.vdr", "s.toml", "r"}));
}

// "--study -" reads the study from standard input, as a data file "-" is read.
TEST(VodarisReportStandardInput, StudyFile) {
    const Scratch s;
    const Outcome named = s.run({"--study", "s.toml", "--scenarios", "-", "a.vdr"});
    const Outcome piped = s.run({"--study", "-", "--scenarios", "-", "a.vdr"}, "s.toml");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, named.out);
    const Outcome page = s.run({"--study", "-", "--html", "-", "a.vdr"}, "s.toml");
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_NE(page.out.find("klima 2071-2100"), std::string::npos);
}

// A name of standard output is written into it where it stands: text before
// and after it stays, as with "-o -".
TEST(VodarisReportStandardOutput, NamedOntoAFileKeepsWhatSurroundsIt) {
    const Scratch s;
    for (const std::string name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        const std::string command = "cd " + s.dir.path() + " && { echo HEADER; " + kProgram + " -o " + name +
                                    " a.vdr; echo FOOTER; } > out.txt";
        ASSERT_EQ(std::system(command.c_str()), 0) << name;
        EXPECT_EQ(readFile(s.dir.file("out.txt")), "HEADER\n" + readFile(kGolden) + "FOOTER\n") << name;
    }
    EXPECT_EQ(folderEntries(s.dir.path()), (std::set<std::string>{"a.vdr", "s.toml", "out.txt"}));
}

// A table to a name of standard output gets no column types beside it: in a
// private /dev, where a stray "stdout.csvt" would show.
TEST(VodarisReportStandardOutput, NamedTableHasNoColumnTypes) {
    if (!vodaris::test::runningAsRoot()) GTEST_SKIP() << "needs root for a private /dev";
    const Scratch s;
    const auto text = vodaris::test::withPrivateDev({{"null", 1, 3}}, [&] {
        std::filesystem::create_symlink("/proc/self/fd/1", "/dev/stdout");
        const Outcome o = ::run({"--summary", "/dev/stdout", "a.vdr"}, s.dir.path());
        std::string entries;
        for (const std::string& name : folderEntries("/dev")) entries += name + " ";
        return std::to_string(o.status) + " " + o.out.substr(0, 5) + " " + entries;
    });
    if (!text) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*text, "0 file, null stdout ");
    EXPECT_EQ(folderEntries(s.dir.path()), (std::set<std::string>{"a.vdr", "s.toml"}));
}

// What comes from the command line or the study file reaches standard error
// escaped, as file names do.
TEST(VodarisReport, TextsFromTheUserAreEscapedOnStandardError) {
    const Scratch s;
    // A key with an escape sequence for the terminal's title, as TOML writes it.
    writeFile(s.dir.file("e.toml"), "[[scenario]]\nname = \"x\"\n\"\\u001b]0;owned\\u0007\" = \"1\"\n");
    const Outcome study = s.run({"--study", "e.toml", "--scenarios", "sc.csv", "a.vdr"});
    EXPECT_EQ(study.status, 2);
    EXPECT_EQ(study.err.find('\x1b'), std::string::npos) << study.err;
    EXPECT_NE(study.err.find("\\x1b]0;owned\\x07"), std::string::npos) << study.err;
    const Outcome option = s.run({"--\x1b]0;owned", "a.vdr"});
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.err.find('\x1b'), std::string::npos) << option.err;
    EXPECT_NE(option.err.find("\\x1b]0;owned"), std::string::npos) << option.err;
    const Outcome page = s.run({"--study", "e\x1b[2J.toml", "--html", "p.html", "a.vdr"});
    EXPECT_EQ(page.status, 2);
    EXPECT_EQ(page.err, "e\\x1b[2J.toml: File not found.\n");
}

// An empty name is no file and no option left out; "-" is no folder.
TEST(VodarisReport, NamesOfNoFileAreRefused) {
    const Scratch s;
    for (const auto& args : std::vector<std::vector<std::string>>{{"--summary", "", "a.vdr"},
                                                                  {"-o", "", "a.vdr"},
                                                                  {"-d", "", "a.vdr"},
                                                                  {"--html", "", "a.vdr"},
                                                                  {"--study", "", "--sensitivity", "x.csv", "a.vdr"},
                                                                  {"--sensitivity", "", "a.vdr"},
                                                                  {"-d", "-", "a.vdr"}}) {
        const Outcome o = s.run(args);
        EXPECT_EQ(o.status, 2) << args[0];
        EXPECT_EQ(o.err.rfind("vodaris-report: ", 0), 0u) << o.err;
        EXPECT_EQ(folderEntries(s.dir.path()), (std::set<std::string>{"a.vdr", "s.toml"})) << args[0];
    }
}

}  // namespace
