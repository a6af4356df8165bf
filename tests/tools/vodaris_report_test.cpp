// Runs the built vodaris-report program on data files and looks at its
// output bytes, its exit status, its error lines and the files it leaves.

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../support/cases.h"
#include "../support/csv_text.h"
#include "../support/run_program.h"
#include "../support/scratch.h"

namespace {

using vodaris::test::rowsOf;

using vodaris::test::PrintTo;

using vodaris::test::folderEntries;
using vodaris::test::readFile;
using vodaris::test::exampleNamed;
using vodaris::test::tree;
using vodaris::test::TempDir;
using vodaris::test::writeFile;

const std::string kProgram = VODARIS_REPORT_PROGRAM;
const std::string kExample = VODARIS_SOURCE_DIR "/examples/primjer.vdr";
const std::string kGolden = VODARIS_SOURCE_DIR "/examples/primjer.DAT";
const std::string kFixtures = VODARIS_SOURCE_DIR "/tests/tools/fixtures/";
const std::string kHmaxAtContour = kFixtures + "hmax_at_contour.vdr";
const std::string kYWithComma = kFixtures + "y_with_comma.vdr";

using vodaris::test::Outcome;

Outcome run(const std::vector<std::string>& args, const std::string& cwd = {}, const std::string& program = kProgram,
            std::string outPath = {}, const std::vector<std::string>& env = {}, int in = -1) {
    return vodaris::test::runProgram(program, args, cwd, std::move(outPath), env, in);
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

// Files made on Linux, and a Ctrl-Z that ends a line's text, read as the
// window reads them.
TEST(VodarisReport, LfLineEndsAndCtrlZInALine) {
    TempDir dir;
    std::string lfOnly = readFile(kExample);
    for (auto at = lfOnly.find("\r\n"); at != std::string::npos; at = lfOnly.find("\r\n", at)) lfOnly.erase(at, 1);
    std::string ctrlZ = readFile(kExample);
    ctrlZ.replace(ctrlZ.find("\r\n100\r\n"), 7, "\r\n100\x1Ajunk\r\n");
    for (const auto& [name, bytes] : {std::pair{"lf.vdr", lfOnly}, std::pair{"ctrlz.vdr", ctrlZ}}) {
        writeFile(dir.file(name), bytes);
        const Outcome o = run({dir.file(name)});
        EXPECT_EQ(o.status, 0) << name;
        EXPECT_EQ(o.err, "") << name;
        EXPECT_EQ(o.out, readFile(kGolden)) << name;
    }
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
             {},
             {"-x", kExample},
             {kExample, kExample},
             {"-o", "a", "-d", "b", kExample},
             {kExample, "-o"},
             {"-o", "a", "--summary", "t.csv", kExample},
             {kExample, "--summary"},
             // -j takes a plain number, not the data file's integer texts.
             {"-j", "$10", "-o", "-", kExample},
             {"-j", " +3", "-o", "-", kExample}}) {
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args.size();
        EXPECT_EQ(o.out, "");
        // One line of what is wrong and where the help is, not the whole help.
        EXPECT_EQ(o.err.rfind("vodaris-report: ", 0), 0u) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 2) << o.err;
        EXPECT_TRUE(o.err.ends_with("\nTry 'vodaris-report --help'.\n")) << o.err;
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

TEST(VodarisReport, Version) {
    const Outcome o = run({"--version"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("vodaris-report ", 0), 0u) << o.out;
    EXPECT_EQ(o.err, "");
}

// --- The summary table -------------------------------------------------------

// The example under another watershed name.
// The example's report under another watershed name.
std::string goldenNamed(const std::string& name) {
    const std::string golden = readFile(kGolden);
    return "Naziv sliva: " + name + golden.substr(golden.find("\r\n"));
}

const std::string kHeader =
    "file,name,status,message,A,m,B,a,Hsr,D,Isr,Hleb,Er,G,K,S1,S2,W,2gDF^(1/2),Qmax,T,Z,Wgod,Ru,Ggod,Ggod/km2,"
    "category,erosion";
// The worked example's quantities, category and word, as the table writes them.
const std::string kExampleValues =
    "0.4875000000001819,0.56418958354788629,6.6666666666642413,0.40000000000009095,447.50000000021828,"
    "197.50000000021828,8.5,550.0000000001819,55.36213331494946,0.8000000000001819,1.25,0.78999999999996362,"
    "0.76000000000021828,1.3656159213493169,622.49096379021988,248.81521082807012,1.0488088481706654,"
    "0.34577379737129377,66993.757132530212,0.20949675149972791,14034.9744900316,140.34974490036257,IV,slaba";
const std::string kNoValues(24, ',');

TEST(VodarisReport, SummaryTableOfReportsRefusalsAndErrors) {
    TempDir dir;
    writeFile(dir.file("sava.vdr"), exampleNamed("Sava, \"gornja\" {abac"));
    writeFile(dir.file("t.csv"), std::string(9000, 'x'));
    const Outcome o = run({"--summary", "t.csv", kExample, "sava.vdr", kHmaxAtContour, "nema.vdr", kYWithComma},
                          dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, kHmaxAtContour + ": Edit27: Najvisa kota u slivu\n" + "nema.vdr: File not found.\n" +
                         kYWithComma + ": '1,00' is not a valid floating point value.\n");
    const std::vector<std::string> expected = {
        kHeader,
        kExample + ",Primjer sliva,report,," + kExampleValues,
        "sava.vdr,\"Sava, \"\"gornja\"\" šabac\",report,," + kExampleValues,
        kHmaxAtContour + ",Hmax na izohipsi,refused,Edit27: Najvisa kota u slivu" + kNoValues,
        "nema.vdr,,error,File not found." + kNoValues,
        kYWithComma + ",Y sa zarezom,error,\"'1,00' is not a valid floating point value.\"" + kNoValues,
    };
    EXPECT_EQ(rowsOf(readFile(dir.file("t.csv"))), expected);
    // Without -d no report is written, and the table leaves no temporary;
    // beside it stand its column types for GIS readers.
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"sava.vdr", "t.csv", "t.csvt"}));
    std::string types = "\"String\",\"String\",\"String\",\"String\"";
    for (int i = 0; i < 22; ++i) types += ",\"Real\"";
    EXPECT_EQ(readFile(dir.file("t.csvt")), types + ",\"String\",\"String\"\r\n");
}

// GDAL takes the column types: the quantities read as numbers, so a GIS can
// colour the watersheds by Z.
TEST(VodarisReport, SummaryColumnTypesAsGdalReadsThem) {
    if (!vodaris::test::haveProgram("ogrinfo")) GTEST_SKIP() << "no ogrinfo (gdal-bin)";
    TempDir dir;
    ASSERT_EQ(run({"--summary", "sliv.CSV", kExample}, dir.path()).status, 0);
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"sliv.CSV", "sliv.csvt"}));
    const std::string fields = dir.file("fields");
    ASSERT_EQ(std::system(("ogrinfo -ro -al -so " + dir.file("sliv.CSV") + " >" + fields + " 2>&1").c_str()), 0);
    const std::string info = readFile(fields);
    for (const char* field : {"Z: Real", "Ggod: Real", "Qmax: Real", "Ggod/km2: Real", "name: String",
                              "category: String"}) {
        EXPECT_NE(info.find(field), std::string::npos) << field << " in\n" << info;
    }
}

// A number text with a NUL in it is quoted whole, on standard error and in
// the table, alone and in a batch.
TEST(VodarisReport, ErrorTextKeepsANulByte) {
    TempDir dir;
    std::string example = readFile(kExample);
    const std::string yLine = "\r\n1.00\r\n", nulText("7\0" "5", 3);
    ASSERT_NE(example.find(yLine), std::string::npos);
    writeFile(dir.file("nul.vdr"), example.replace(example.find(yLine), yLine.size(), "\r\n" + nulText + "\r\n"));
    const std::string message = "'" + nulText + "' is not a valid floating point value.";

    const Outcome alone = run({"nul.vdr"}, dir.path());
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.err, "nul.vdr: " + message + "\n");

    const Outcome batch = run({"--summary", "t.csv", "nul.vdr", kExample}, dir.path());
    EXPECT_EQ(batch.status, 2);
    EXPECT_EQ(batch.err, "nul.vdr: " + message + "\n");
    const auto rows = rowsOf(readFile(dir.file("t.csv")));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], "nul.vdr,Primjer sliva,error," + message + kNoValues);
}

// The options may stand anywhere among the files; the rows keep the files'
// order however the names were told apart from the options' values.
struct PlacesCase {
    const char* name;
    std::vector<std::string> args;
};

class OptionPlaces : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(OptionPlaces, FilesKeepTheirOrder) {
    TempDir dir;
    dir.folder("r");
    for (const char* n : {"a", "b", "-c"}) writeFile(dir.file(std::string(n) + ".vdr"), exampleNamed(n));
    const Outcome o = run(GetParam().args, dir.path());
    EXPECT_EQ(o.status, 0) << o.err;
    const auto rows = rowsOf(readFile(dir.file("t.csv")));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], "a.vdr,a,report,," + kExampleValues);
    EXPECT_EQ(rows[2], "b.vdr,b,report,," + kExampleValues);
    // A text cell that begins with "-" is no formula for a spreadsheet.
    EXPECT_EQ(rows[3], "'-c.vdr,'-c,report,," + kExampleValues);
    EXPECT_EQ(folderEntries(dir.path() + "/r"), (std::set<std::string>{"-c.DAT", "a.DAT", "b.DAT"}));
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, OptionPlaces,
    ::testing::Values(PlacesCase{"first", {"--summary", "t.csv", "-d", "r", "a.vdr", "b.vdr", "--", "-c.vdr"}},
                      PlacesCase{"between", {"a.vdr", "--summary", "t.csv", "b.vdr", "-d", "r", "--", "-c.vdr"}},
                      PlacesCase{"last", {"a.vdr", "b.vdr", "-q", "-dr", "--summary=t.csv", "--", "-c.vdr"}},
                      PlacesCase{"flagBeforeFiles", {"-q", "a.vdr", "b.vdr", "-d", "r", "--summary", "t.csv", "--",
                                                     "-c.vdr"}}),
    vodaris::test::rowName);

// A batch longer than the windows the program reads ahead and commits in:
// every line, row and report still belongs to its own file, in the files' order.
TEST(VodarisReport, LongBatchKeepsEachOutcomeWithItsFile) {
    TempDir dir;
    dir.folder("r");
    const std::string refused = readFile(kHmaxAtContour);
    std::vector<std::string> args{"-d", "r", "--summary", "t.csv"};
    std::vector<std::string> rows{kHeader};
    std::string err;
    std::set<std::string> reports;
    for (int i = 0; i < 1100; ++i) {
        const std::string n = std::to_string(i), file = n + ".vdr";
        args.push_back(file);
        if (i % 7 == 3) {
            rows.push_back(file + ",,error,File not found." + kNoValues);
            err += file + ": File not found.\n";
        } else if (i % 7 == 5) {
            writeFile(dir.file(file), refused);
            rows.push_back(file + ",Hmax na izohipsi,refused,Edit27: Najvisa kota u slivu" + kNoValues);
            err += file + ": Edit27: Najvisa kota u slivu\n";
        } else {
            writeFile(dir.file(file), exampleNamed("Sliv " + n));
            rows.push_back(file + ",Sliv " + n + ",report,," + kExampleValues);
            reports.insert(n + ".DAT");
        }
    }
    const Outcome o = run(args, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, err);
    EXPECT_EQ(rowsOf(readFile(dir.file("t.csv"))), rows);
    EXPECT_EQ(folderEntries(dir.path() + "/r"), reports);
    EXPECT_EQ(readFile(dir.file("r/1099.DAT")).substr(0, 26), "Naziv sliva: Sliv 1099\r\n\r\n");
}

// With -d both: the reports and the table; a report that cannot be written is
// an error row, and its message names the report, not the data file.
TEST(VodarisReport, SummaryWithFolderWritesBoth) {
    TempDir dir;
    const std::string reports = dir.folder("reports");
    writeFile(dir.file("drugi.vdr"), exampleNamed("Drugi"));
    dir.folder("reports/blokiran.DAT");
    writeFile(dir.file("blokiran.vdr"), readFile(kExample));
    const Outcome o = run({"-d", reports, "--summary", dir.file("t.csv"), kExample, dir.file("drugi.vdr"),
                           dir.file("blokiran.vdr")});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, reports + "/blokiran.DAT: File access denied.\n");
    EXPECT_EQ(readFile(reports + "/primjer.DAT"), readFile(kGolden));
    EXPECT_EQ(readFile(reports + "/drugi.DAT"), goldenNamed("Drugi"));
    EXPECT_EQ(folderEntries(reports), (std::set<std::string>{"blokiran.DAT", "drugi.DAT", "primjer.DAT"}));
    const auto rows = rowsOf(readFile(dir.file("t.csv")));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2], dir.file("drugi.vdr") + ",Drugi,report,," + kExampleValues);
    EXPECT_EQ(rows[3], dir.file("blokiran.vdr") + ",Primjer sliva,error," + reports +
                           "/blokiran.DAT: File access denied." + kNoValues);
}

// A table that cannot be written ends the run before any file is read.
TEST(VodarisReport, TableInAMissingFolderExitsWithTwo) {
    TempDir dir;
    const std::string reports = dir.folder("reports");
    const std::string table = dir.file("nema/t.csv");
    const Outcome o = run({"-d", reports, "--summary", table, kExample});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, table + ": Invalid filename.\n");
    EXPECT_TRUE(folderEntries(reports).empty());
}

// The numbers ignore the locale, also one whose decimal separator is a comma.
TEST(VodarisReport, TableUnderACommaLocale) {
    const char* saved = std::setlocale(LC_ALL, nullptr);
    const std::string before = saved ? saved : "C";
    const bool installed = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    std::setlocale(LC_ALL, before.c_str());
    if (!installed) GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
    TempDir dir;
    const Outcome o = run({"--summary", "t.csv", kExample}, dir.path(), kProgram, {},
                          {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(readFile(dir.file("t.csv")), kHeader + "\r\n" + kExample + ",Primjer sliva,report,," + kExampleValues + "\r\n");
}

// --- Progress ----------------------------------------------------------------

// Runs the program with its standard error (and output) on a new terminal;
// everything the terminal received.
Outcome runOnTerminal(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kProgram.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::execv(kProgram.c_str(), argv.data());
        ::_exit(127);
    }
    Outcome o;
    if (pid < 0) return o;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
            o.err.append(buf, static_cast<std::size_t>(n));
        } else if (!(n < 0 && errno == EINTR)) {
            break;  // EIO once the program has gone
        }
    }
    ::close(master);
    int wstatus = 0;
    if (::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) o.status = WEXITSTATUS(wstatus);
    return o;
}

struct ProgressCase {
    const char* name;
    std::vector<std::string> options;  // before the files; DIR stands for a scratch folder
    int examples;                      // copies of the example, then a refused and a missing file when more than one
    bool shown;
};

class Progress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, OneLineOnATerminal) {
    const auto& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = c.options;
    for (auto& a : args) {
        if (auto at = a.find("DIR"); at != std::string::npos) a.replace(at, 3, dir.path());
    }
    for (int i = 0; i < c.examples; ++i) args.push_back(kExample);
    if (c.examples > 1) {
        args.push_back(kHmaxAtContour);
        args.push_back(dir.file("nema.vdr"));
    }
    const Outcome o = runOnTerminal(args);
    EXPECT_EQ(o.status, c.examples > 1 ? 2 : 0);
    const std::string total = std::to_string(c.examples + 2);
    if (c.shown) {
        EXPECT_NE(o.err.find("\r\x1b[K" + total + "/" + total + " files, 1 refused, 1 failed, 0:"), std::string::npos)
            << o.err;
        EXPECT_EQ(o.err.substr(o.err.size() - 2), "\r\n");
        // A message passes above the progress line, which is cleared first.
        EXPECT_NE(o.err.find("\r\x1b[K" + kHmaxAtContour + ": Edit27: Najvisa kota u slivu\r\n"), std::string::npos)
            << o.err;
    } else {
        EXPECT_EQ(o.err.find("files, "), std::string::npos) << o.err;
    }
}

// 1,100 files make more than one group, so the progress line stands before the
// refused file's message comes.
INSTANTIATE_TEST_SUITE_P(
    VodarisReport, Progress,
    ::testing::Values(ProgressCase{"table", {"--summary", "DIR/t.csv"}, 1100, true},
                      ProgressCase{"tableAndFolder", {"--summary", "DIR/t.csv", "-d", "DIR"}, 1100, true},
                      ProgressCase{"quiet", {"-q", "--summary", "DIR/t.csv"}, 1100, false},
                      ProgressCase{"quietLong", {"--quiet", "-d", "DIR"}, 2, false},
                      ProgressCase{"oneFile", {"-d", "DIR"}, 1, false}),
    vodaris::test::rowName);

// Standard error on a pipe gets the messages and nothing else.
TEST(VodarisReport, NoProgressOnAPipe) {
    TempDir dir;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string args[] = {kProgram, "-d", dir.path(), kExample, kHmaxAtContour, kExample};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::execl(kProgram.c_str(), args[0].c_str(), args[1].c_str(), args[2].c_str(), args[3].c_str(),
                args[4].c_str(), args[5].c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string err;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    EXPECT_EQ(WEXITSTATUS(wstatus), 1);
    EXPECT_EQ(err, kHmaxAtContour + ": Edit27: Najvisa kota u slivu\n");
}

// --- A batch killed at any moment --------------------------------------------

struct KilledCase {
    const char* name;
    std::vector<std::string> options;  // besides -d
};

class KilledBatch : public ::testing::TestWithParam<KilledCase> {};

// Reports replaced in groups into a folder of older reports, a group's
// commit running while the next group is written: however the run is cut
// short, every report is whole, with its older bytes or its new ones (most
// cuts fall between groups, some among the renames of one), and the next
// run leaves nothing but the reports. Without the flushes too: a kill is no
// power cut.
TEST_P(KilledBatch, AtRandomMomentsLeavesWholeReports) {
    constexpr int kFiles = 1500;  // two groups
    TempDir dir;
    const std::string data = dir.folder("data"), reports = dir.folder("reports");
    std::vector<std::string> args = {kProgram, "-d", reports};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    std::vector<std::string> older, newer;
    std::set<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        const std::string n = std::to_string(1000 + i);
        writeFile(data + "/" + n + ".vdr", exampleNamed("Sliv " + n));
        args.push_back(data + "/" + n + ".vdr");
        older.push_back("older report " + n + std::string(static_cast<std::size_t>(i) * 7, '.') + "\r\n");
        newer.push_back(goldenNamed("Sliv " + n));
        names.insert(n + ".DAT");
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = [&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execv(kProgram.c_str(), argv.data());
            ::_exit(127);
        }
        return pid;
    };
    const auto restoreOlder = [&] {
        for (int i = 0; i < kFiles; ++i) writeFile(reports + "/" + std::to_string(1000 + i) + ".DAT", older[i]);
    };

    // How long a whole run takes here.
    restoreOlder();
    const auto t0 = std::chrono::steady_clock::now();
    int wstatus = 0;
    ASSERT_EQ(::waitpid(start(), &wstatus, 0) > 0 && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);

    std::mt19937 random(20261222);
    std::uniform_int_distribution<long> moment(0, whole.count());
    int cutMidway = 0;
    for (int round = 0; round < 10; ++round) {
        restoreOlder();
        const pid_t pid = start();
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
        int olderCount = 0, newerCount = 0;
        for (int i = 0; i < kFiles; ++i) {
            const std::string bytes = readFile(reports + "/" + std::to_string(1000 + i) + ".DAT");
            if (bytes == older[i]) {
                ++olderCount;
            } else if (bytes == newer[i]) {
                ++newerCount;
            } else {
                ADD_FAILURE() << "round " << round << ": report " << i << " is neither whole old nor whole new";
            }
        }
        if (olderCount > 0 && newerCount > 0) ++cutMidway;
        // What a cut leaves besides the reports: at most named temporaries of
        // the killed runs, which the last, whole run removes.
        for (const auto& name : folderEntries(reports)) {
            if (names.count(name)) continue;
            EXPECT_TRUE(name.rfind(".vodaris-", 0) == 0 && name.size() > 4 &&
                        name.compare(name.size() - 4, 4, ".tmp") == 0)
                << name;
        }
    }
    EXPECT_GT(cutMidway, 0) << "no kill landed inside the batch";

    ASSERT_EQ(::waitpid(start(), &wstatus, 0) > 0 && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, 0);
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(readFile(reports + "/" + std::to_string(1000 + i) + ".DAT"), newer[i]);
    EXPECT_EQ(folderEntries(reports), names);
}

INSTANTIATE_TEST_SUITE_P(VodarisReport, KilledBatch,
                         ::testing::Values(KilledCase{"onEveryCore", {}}, KilledCase{"onOneThread", {"-j", "1"}},
                                           KilledCase{"withoutFlushes", {"--no-sync"}}),
                         vodaris::test::rowName);

// --- Outputs never land on inputs, nor on each other --------------------------

// A scratch folder's entry: a copy of the example ("data"), a folder
// ("folder"), a symbolic link ("->TARGET"), a hard link ("=EXISTING") or
// these bytes.
struct Entry {
    std::string path, what;
};

void make(const TempDir& dir, const std::vector<Entry>& entries) {
    for (const auto& [path, what] : entries) {
        const std::string at = dir.file(path);
        std::filesystem::create_directories(std::filesystem::path(at).parent_path());
        if (what == "data") {
            writeFile(at, readFile(kExample));
        } else if (what == "folder") {
            std::filesystem::create_directories(at);
        } else if (what.rfind("->", 0) == 0) {
            std::filesystem::create_symlink(what.substr(2), at);
        } else if (what.rfind("=", 0) == 0) {
            std::filesystem::create_hard_link(dir.file(what.substr(1)), at);
        } else {
            writeFile(at, what);
        }
    }
}

struct RefusalCase {
    const char* name;
    std::vector<Entry> setup;
    std::vector<std::string> args;  // run in the scratch folder
    std::string err;
};

class OutputRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Refused before anything is written: exit 2, a line that names both paths,
// and not a byte changed, not even -d's folder made.
TEST_P(OutputRefusal, NothingIsWritten) {
    const auto& c = GetParam();
    TempDir dir;
    make(dir, c.setup);
    const auto before = tree(dir.path());
    const Outcome o = run(c.args, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(tree(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, OutputRefusal,
    ::testing::Values(
        RefusalCase{"reportOverItsDataFile", {{"x.vdr", "data"}}, {"-o", "x.vdr", "x.vdr"},
                    "x.vdr: Same file as the data file x.vdr.\n"},
        RefusalCase{"tableOverADataFile", {{"x.vdr", "data"}, {"y.vdr", "data"}},
                    {"--summary", "y.vdr", "x.vdr", "y.vdr"}, "y.vdr: Same file as the data file y.vdr.\n"},
        RefusalCase{"folderReportOverADataFile", {{"z.DAT", "data"}}, {"-d", ".", "z.DAT"},
                    "./z.DAT: Same file as the data file z.DAT.\n"},
        RefusalCase{"reportOverTheTableInANewFolder", {{"a.vdr", "data"}},
                    {"-d", "out", "--summary", "out/a.DAT", "a.vdr"},
                    "out/a.DAT: Same file as the output out/a.DAT.\n"},
        RefusalCase{"reportOverTheTableSpelledOtherwise", {{"a.vdr", "data"}},
                    {"-d", "out", "--summary", "./out/../out//a.DAT", "a.vdr"},
                    "out/a.DAT: Same file as the output ./out/../out//a.DAT.\n"},
        RefusalCase{"throughASymlink", {{"x.txt", "data"}, {"r.DAT", "->x.txt"}}, {"-o", "r.DAT", "x.txt"},
                    "r.DAT: Same file as the data file x.txt.\n"},
        RefusalCase{"throughAHardLink", {{"x.txt", "data"}, {"h.DAT", "=x.txt"}}, {"-o", "h.DAT", "x.txt"},
                    "h.DAT: Same file as the data file x.txt.\n"},
        RefusalCase{"throughDotDot", {{"x.txt", "data"}, {"sub", "folder"}}, {"-o", "sub/../x.txt", "x.txt"},
                    "sub/../x.txt: Same file as the data file x.txt.\n"},
        RefusalCase{"dataFileThroughASymlinkedFolder", {{"d/x.txt", "data"}, {"e", "->d"}},
                    {"-o", "d/x.txt", "e/x.txt"}, "d/x.txt: Same file as the data file e/x.txt.\n"},
        RefusalCase{"danglingLinkToTheTable", {{"x.vdr", "data"}, {"r", "folder"}, {"r/x.DAT", "->../t.csv"}},
                    {"-d", "r", "--summary", "t.csv", "x.vdr"}, "r/x.DAT: Same file as the output t.csv.\n"},
        RefusalCase{"reportsHardLinkedToEachOther",
                    {{"a.vdr", "data"}, {"b.vdr", "data"}, {"r/a.DAT", "older"}, {"r/b.DAT", "=r/a.DAT"}},
                    {"-d", "r", "a.vdr", "b.vdr"}, "r/b.DAT: Same file as the output r/a.DAT.\n"},
        RefusalCase{"twoDataFilesOfOneName", {{"a/sliv.vdr", "data"}, {"b/sliv.vdr", "data"}},
                    {"-d", "r", "a/sliv.vdr", "b/sliv.vdr"},
                    "r/sliv.DAT: Report of two data files: a/sliv.vdr and b/sliv.vdr.\n"},
        RefusalCase{"twoExtensionsOfOneName", {{"w.vdr", "data"}, {"w.txt", "data"}, {"r", "folder"}},
                    {"-d", "r", "--summary", "t.csv", "w.vdr", "w.txt"},
                    "r/w.DAT: Report of two data files: w.vdr and w.txt.\n"},
        // `--summary slivovi/*.vdr`: the first data file is taken for the table.
        RefusalCase{"tableNameForgotten", {{"slivovi/a.vdr", "data"}, {"slivovi/b.vdr", "data"}},
                    {"--summary", "slivovi/a.vdr", "slivovi/b.vdr"},
                    "slivovi/a.vdr: Named like a data file (.vdr).\n"},
        RefusalCase{"outputNamedLikeADataFile", {{"x.txt", "data"}}, {"-o", "NOVI.Vdr", "x.txt"},
                    "NOVI.Vdr: Named like a data file (.vdr).\n"},
        RefusalCase{"everyRefusalShown",
                    {{"x.vdr", "data"}, {"y.vdr", "data"}, {"a/w.vdr", "data"}, {"w.txt", "data"}, {"x.DAT", "data"}},
                    {"-d", ".", "--summary", "t.VDR", "x.vdr", "y.vdr", "a/w.vdr", "w.txt", "x.DAT"},
                    "t.VDR: Named like a data file (.vdr).\n"
                    "./x.DAT: Same file as the data file x.DAT.\n"
                    "./w.DAT: Report of two data files: a/w.vdr and w.txt.\n"
                    "./x.DAT: Same file as the data file x.DAT.\n"}),
    vodaris::test::rowName);

struct NamesCase {
    const char* name;
    std::vector<Entry> setup;
    std::vector<std::string> args;
    std::set<std::string> reports;  // what the folder "r" then holds
};

class ReportNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ReportNames, InTheFolder) {
    const auto& c = GetParam();
    TempDir dir;
    make(dir, c.setup);
    const Outcome o = run(c.args, dir.path());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(folderEntries(dir.file("r")), c.reports);
    for (const auto& report : c.reports) {
        if (report.ends_with(".DAT")) {
            EXPECT_EQ(readFile(dir.file("r/" + report)), readFile(kGolden)) << report;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, ReportNames,
    ::testing::Values(
        NamesCase{"lastExtensionOnly", {{"r", "folder"}, {"sliv.2024.vdr", "data"}}, {"-d", "r", "sliv.2024.vdr"},
                  {"sliv.2024.DAT"}},
        // A report is never hidden.
        NamesCase{"onlyAnExtension", {{"r", "folder"}, {".vdr", "data"}}, {"-d", "r", ".vdr"}, {"vdr.DAT"}},
        NamesCase{"hiddenDataFile", {{"r", "folder"}, {".sliv.vdr", "data"}}, {"-d", "r", ".sliv.vdr"}, {"sliv.DAT"}},
        NamesCase{"noExtension", {{"r", "folder"}, {"sliv", "data"}}, {"-d", "r", "sliv"}, {"sliv.DAT"}},
        NamesCase{"oneDataFileNamedTwice", {{"r", "folder"}, {"x.vdr", "data"}},
                  {"-d", "r", "x.vdr", "./x.vdr", "x.vdr"}, {"x.DAT"}},
        NamesCase{"folderMadeWithItsParents", {{"x.vdr", "data"}}, {"-d", "r/a/..", "x.vdr"}, {"a", "x.DAT"}}),
    vodaris::test::rowName);

// An error on the output side names the output, never the data file.
struct OutputErrorCase {
    const char* name;
    std::vector<Entry> setup;
    std::vector<std::string> args;
    std::string err;
};

class OutputError : public ::testing::TestWithParam<OutputErrorCase> {};

TEST_P(OutputError, NamesTheOutput) {
    const auto& c = GetParam();
    TempDir dir;
    make(dir, c.setup);
    const Outcome o = run(c.args, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, OutputError,
    ::testing::Values(OutputErrorCase{"reportInAMissingFolder", {{"x.vdr", "data"}},
                                      {"-o", "nema/x.DAT", "x.vdr"}, "nema/x.DAT: Invalid filename.\n"},
                      OutputErrorCase{"reportWhereAFolderIs", {{"x.vdr", "data"}, {"x.DAT", "folder"}},
                                      {"-o", "x.DAT", "x.vdr"}, "x.DAT: File access denied.\n"},
                      OutputErrorCase{"folderWhereAFileIs", {{"x.vdr", "data"}, {"r", "a file"}},
                                      {"-d", "r/s", "x.vdr"}, "r/s: Invalid filename.\n"},
                      OutputErrorCase{"oneReportOfABatch",
                                      {{"x.vdr", "data"}, {"y.vdr", "data"}, {"r/y.DAT", "folder"}},
                                      {"-d", "r", "x.vdr", "y.vdr"}, "r/y.DAT: File access denied.\n"}),
    vodaris::test::rowName);

// The outcomes of a group's reports name their files by place: a report that
// fails after files without one still lands on its own file's line and row.
TEST(VodarisReport, BatchOutcomesWhenIdsDifferFromPositions) {
    TempDir dir;
    make(dir, {{"c.vdr", "data"}, {"d.vdr", "data"}, {"r/c.DAT", "folder"}});
    writeFile(dir.file("a.vdr"), readFile(kHmaxAtContour));
    const Outcome o = run({"-d", "r", "--summary", "t.csv", "a.vdr", "nema.vdr", "c.vdr", "d.vdr"}, dir.path());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "a.vdr: Edit27: Najvisa kota u slivu\nnema.vdr: File not found.\nr/c.DAT: File access denied.\n");
    const auto rows = rowsOf(readFile(dir.file("t.csv")));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], "a.vdr,Hmax na izohipsi,refused,Edit27: Najvisa kota u slivu" + kNoValues);
    EXPECT_EQ(rows[2], "nema.vdr,,error,File not found." + kNoValues);
    EXPECT_EQ(rows[3], "c.vdr,Primjer sliva,error,r/c.DAT: File access denied." + kNoValues);
    EXPECT_EQ(rows[4], "d.vdr,Primjer sliva,report,," + kExampleValues);
    EXPECT_EQ(folderEntries(dir.file("r")), (std::set<std::string>{"c.DAT", "d.DAT"}));
}

// --- Standard input and output ------------------------------------------------

// A descriptor to read from, closed with the object.
class Input {
public:
    explicit Input(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    explicit Input(int fd) : fd_(fd) {}
    ~Input() {
        if (fd_ >= 0) ::close(fd_);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

TEST(VodarisReport, DashReadsStandardInput) {
    TempDir dir;
    for (const auto& args : std::vector<std::vector<std::string>>{{"-"}, {"--", "-"}, {"-o", "-", "-"}}) {
        const Input in(kExample);
        const Outcome o = run(args, dir.path(), kProgram, {}, {}, in.fd());
        EXPECT_EQ(o.status, 0) << args.size();
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, readFile(kGolden));
    }
    const Input in(kExample);
    const Outcome table = run({"--summary", "t.csv", "-"}, dir.path(), kProgram, {}, {}, in.fd());
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(rowsOf(readFile(dir.file("t.csv"))).at(1), "'-,Primjer sliva,report,," + kExampleValues);
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"t.csv", "t.csvt"}));
}

TEST(VodarisReport, DashOutputIsStandardOutput) {
    TempDir dir;
    const Outcome o = run({"-o", "-", kExample}, dir.path());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, readFile(kGolden));
    EXPECT_TRUE(folderEntries(dir.path()).empty());
}

// A name that begins with "-" is an option unless it follows "--".
TEST(VodarisReport, DashNamesFollowDoubleDash) {
    TempDir dir;
    writeFile(dir.file("-x.vdr"), readFile(kExample));
    const Outcome option = run({"-x.vdr"}, dir.path());
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.out, "");
    EXPECT_EQ(option.err.rfind("vodaris-report: ", 0), 0u) << option.err;
    const Outcome file = run({"--", "-x.vdr"}, dir.path());
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, readFile(kGolden));
}

// --- Reads that end -------------------------------------------------------------

// A writer of endless bytes into a pipe, until its reader closes it.
class EndlessPipe {
public:
    EndlessPipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        writer_ = ::fork();
        if (writer_ == 0) {
            ::signal(SIGPIPE, SIG_DFL);
            const std::string block(65536, 'x');
            while (::write(fds[1], block.data(), block.size()) > 0) {
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        read_ = fds[0];
    }
    ~EndlessPipe() {
        if (read_ >= 0) ::close(read_);
        if (writer_ > 0) {
            ::kill(writer_, SIGKILL);
            ::waitpid(writer_, nullptr, 0);
        }
    }
    EndlessPipe(const EndlessPipe&) = delete;
    EndlessPipe& operator=(const EndlessPipe&) = delete;
    int fd() const { return read_; }

private:
    int read_ = -1;
    pid_t writer_ = -1;
};

// No input is read past 1 MiB: a file, standard input from a file or an
// endless pipe, by "-" or by /dev/stdin.
TEST(VodarisReport, NoInputIsReadPastOneMebibyte) {
    TempDir dir;
    std::string big = readFile(kExample);
    big.resize((1u << 20) + 1, ' ');
    writeFile(dir.file("big.vdr"), big);
    const std::string tooLarge = ": File too large (more than 1 MiB).\n";

    const Outcome file = run({"big.vdr"}, dir.path());
    EXPECT_EQ(file.status, 2);
    EXPECT_EQ(file.err, "big.vdr" + tooLarge);
    for (const std::string name : {"-", "/dev/stdin"}) {
        {
            const Input in(dir.file("big.vdr"));
            const Outcome o = run({name}, dir.path(), kProgram, {}, {}, in.fd());
            EXPECT_EQ(o.status, 2) << name;
            EXPECT_EQ(o.err, name + tooLarge);
        }
        const EndlessPipe pipe;
        ASSERT_GE(pipe.fd(), 0);
        const Outcome o = run({"-d", "r", "--summary", "t.csv", name}, dir.path(), kProgram, {}, {}, pipe.fd());
        EXPECT_EQ(o.status, 2) << name;
        EXPECT_EQ(o.err, name + tooLarge);
        const std::string row = (name == "-" ? "'-" : name) + ",,error,File too large (more than 1 MiB).";
        EXPECT_EQ(rowsOf(readFile(dir.file("t.csv"))).at(1), row + kNoValues);
    }
    // Exactly 1 MiB is still read.
    big.resize(1u << 20);
    writeFile(dir.file("big.vdr"), big);
    EXPECT_EQ(run({"big.vdr"}, dir.path()).status, 0);
    // No temporary copy of a pipe anywhere in the folder.
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"big.vdr", "r", "t.csv", "t.csvt"}));
    EXPECT_TRUE(folderEntries(dir.file("r")).empty());
}

// A FIFO that nobody writes keeps the batch waiting, as cat would; Ctrl-C
// then stops it and leaves nothing behind.
TEST(VodarisReport, BatchWaitingOnAFifoStopsOnInterrupt) {
    TempDir dir;
    dir.folder("r");
    writeFile(dir.file("x.vdr"), readFile(kExample));
    ASSERT_EQ(::mkfifo(dir.file("f.vdr").c_str(), 0600), 0);
    for (const int signal : {SIGINT, SIGTERM}) {
        const auto before = tree(dir.path());
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (::chdir(dir.path().c_str()) != 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) {
                ::_exit(126);
            }
            ::execl(kProgram.c_str(), kProgram.c_str(), "-d", "r", "--summary", "t.csv", "x.vdr", "f.vdr",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int wstatus = 0;
        EXPECT_EQ(::waitpid(pid, &wstatus, WNOHANG), 0) << "the batch did not wait for the FIFO's writer";
        ::kill(pid, signal);
        // A batch that outlives the signal must not hang the suite.
        pid_t ended = 0;
        for (int tries = 0; tries < 100 && (ended = ::waitpid(pid, &wstatus, WNOHANG)) == 0; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (ended != pid) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            ADD_FAILURE() << "the batch went on after signal " << signal;
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == signal) << wstatus;
        EXPECT_EQ(tree(dir.path()), before) << signal;
    }
}

// --- Texts that cannot do harm or mislead ------------------------------------------

struct ShownNameCase {
    const char* name;
    std::string file;   // a data file that does not exist
    std::string shown;  // its name on standard error
};

class ShownName : public ::testing::TestWithParam<ShownNameCase> {};

// A crafted name can neither forge a line nor drive the terminal; the table
// keeps its bytes as UTF-8.
TEST_P(ShownName, ControlCharactersEscaped) {
    const auto& c = GetParam();
    TempDir dir;
    const Outcome one = run({c.file}, dir.path());
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(one.err, c.shown + ": File not found.\n");
    const Outcome batch = run({"-d", "r", c.file, "nema.vdr"}, dir.path());
    EXPECT_EQ(batch.err, c.shown + ": File not found.\nnema.vdr: File not found.\n");
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, ShownName,
    ::testing::Values(ShownNameCase{"plain", "a.vdr", "a.vdr"},
                      ShownNameCase{"nationalLetters", "\xC5\xA1" "abac.vdr", "\xC5\xA1" "abac.vdr"},
                      ShownNameCase{"newline", "a\nb.vdr: Edit2: x\nc.vdr", "a\\nb.vdr: Edit2: x\\nc.vdr"},
                      ShownNameCase{"escape", "\x1b[2J\x1b]0;t\x07.vdr", "\\x1b[2J\\x1b]0;t\\x07.vdr"},
                      ShownNameCase{"carriageReturnAndTab", "a\rb\t.vdr", "a\\rb\\t.vdr"},
                      ShownNameCase{"delete", "a\x7f.vdr", "a\\x7f.vdr"},
                      ShownNameCase{"c1ControlInUtf8", "a\xC2\x9B" "2J.vdr", "a\\xc2\\x9b2J.vdr"},
                      ShownNameCase{"c1ControlByte", "a\x9B" "2J.vdr", "a\\x9b2J.vdr"},
                      ShownNameCase{"latin1Byte", "a\xE9.vdr", "a\xE9.vdr"}),
    vodaris::test::rowName);

// Outputs are named the same way when they are refused or fail.
TEST(VodarisReport, OutputNamesEscaped) {
    TempDir dir;
    writeFile(dir.file("x.vdr"), readFile(kExample));
    const Outcome refused = run({"--summary", "t\n.vdr", "x.vdr"}, dir.path());
    EXPECT_EQ(refused.err, "t\\n.vdr: Named like a data file (.vdr).\n");
    const Outcome failed = run({"-o", "nema\x1b/x.DAT", "x.vdr"}, dir.path());
    EXPECT_EQ(failed.err, "nema\\x1b/x.DAT: Invalid filename.\n");
}

struct CellCase {
    const char* name;
    std::string file;      // the data file's name
    std::string heldName;  // the watershed name in it
    std::string row;       // the start of its row
};

class SummaryCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(SummaryCells, SafeForSpreadsheets) {
    const auto& c = GetParam();
    TempDir dir;
    writeFile(dir.file(c.file), exampleNamed(c.heldName));
    const Outcome o = run({"--summary", "t.csv", c.file}, dir.path());
    EXPECT_EQ(o.status, 0) << o.err;
    const auto rows = rowsOf(readFile(dir.file("t.csv")));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], c.row + ",report,," + kExampleValues);
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, SummaryCells,
    ::testing::Values(CellCase{"formulaName", "a.vdr", "=HYPERLINK(\"http://x\")",
                               "a.vdr,\"'=HYPERLINK(\"\"http://x\"\")\""},
                      CellCase{"plusName", "a.vdr", "+1", "a.vdr,'+1"},
                      CellCase{"minusName", "a.vdr", "-1+2", "a.vdr,'-1+2"},
                      // "@" in a name is the letter Ž.
                      CellCase{"atName", "a.vdr", "@SUM(A1)", "a.vdr,\xC5\xBDSUM(A1)"},
                      CellCase{"atPath", "@SUM(A1).vdr", "Vrbas", "'@SUM(A1).vdr,Vrbas"},
                      CellCase{"tabName", "a.vdr", "\t=1", "a.vdr,'\t=1"},
                      CellCase{"formulaPath", "=1+1.vdr", "Vrbas", "'=1+1.vdr,Vrbas"},
                      CellCase{"blanksAroundName", "a.vdr", "   Vrbas  ", "a.vdr,Vrbas"},
                      CellCase{"loneLineFeedInName", "a.vdr", "Una\nSana", "a.vdr,\"Una\nSana\""},
                      CellCase{"pathNotUtf8", "a\xFF\xC3.vdr", "Vrbas", "a\xEF\xBF\xBD\xEF\xBF\xBD.vdr,Vrbas"},
                      CellCase{"pathInUtf8", "\xC5\xA1" "abac.vdr", "Vrbas", "\xC5\xA1" "abac.vdr,Vrbas"}),
    vodaris::test::rowName);

}  // namespace
