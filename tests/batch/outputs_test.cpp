#include "batch/outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/errors.h"

#include "../support/cases.h"
#include "../support/scratch.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

using test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeFile;

// file is the data file as given on the command line, report the bare name expected for it,
// without any folder.
struct NameCase {
    const char* name;
    std::string file, report;
};

class ReportName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ReportName, OfADataFile) { EXPECT_EQ(reportName(GetParam().file), GetParam().report); }

INSTANTIATE_TEST_SUITE_P(
    Outputs, ReportName,
    ::testing::Values(NameCase{"plain", "slivovi/sliv.vdr", "sliv.DAT"},
                      NameCase{"lastExtensionOnly", "sliv.2024.vdr", "sliv.2024.DAT"},
                      NameCase{"noExtension", "slivovi/sliv", "sliv.DAT"},
                      NameCase{"dotInTheFolder", "a.b/sliv", "sliv.DAT"}, NameCase{"otherExtension", "w.txt", "w.DAT"},
                      // Never a hidden report.
                      NameCase{"onlyAnExtension", "a/.vdr", "vdr.DAT"}, NameCase{"twoDots", "..vdr", "vdr.DAT"},
                      NameCase{"hidden", ".sliv.vdr", "sliv.DAT"}, NameCase{"endsInADot", "x.", "x.DAT"},
                      NameCase{"onlyDots", "...", "_.DAT"}, NameCase{"standardInput", "-", "-.DAT"}),
    vodaris::test::rowName);

// A slash is added only where the folder does not end in one, so the root gives "/x.DAT" and not
// "//x.DAT".
TEST(Outputs, ReportPathInAFolder) {
    EXPECT_EQ(reportPathIn("r", "a/x.vdr"), "r/x.DAT");
    EXPECT_EQ(reportPathIn("r/", "x.vdr"), "r/x.DAT");
    EXPECT_EQ(reportPathIn("/", "x.vdr"), "/x.DAT");
}

// The pointers in names point into the strings of files, so files must outlive the call. A braced
// list written in the caller's expression does.
std::vector<std::string> refusals(const Outputs& outputs, const std::vector<std::string>& files) {
    std::vector<const char*> names;
    for (const auto& f : files) names.push_back(f.c_str());
    return outputRefusals(outputs, names);
}

// Where GDAL looks for a table's column types.
TEST(Outputs, ColumnTypesPath) {
    // The extension is replaced whatever its case, and a dot in a folder does not count. A name
    // that is only a leading dot and letters has no extension, so ".csv" gets ".csvt" appended.
    EXPECT_EQ(columnTypesPath("sliv.csv"), "sliv.csvt");
    EXPECT_EQ(columnTypesPath("a.b/sliv.CSV"), "a.b/sliv.csvt");
    EXPECT_EQ(columnTypesPath("t.txt"), "t.csvt");
    EXPECT_EQ(columnTypesPath("a.b/table"), "a.b/table.csvt");
    EXPECT_EQ(columnTypesPath(".csv"), ".csv.csvt");
}

// The column types are an output of the run like the table itself.
TEST(Outputs, ColumnTypesOverADataFileAreRefused) {
    TempDir dir;
    const std::string data = dir.file("sliv.csvt");
    writeFile(data, "data");
    // The table sliv.csv is never created and is not a data file, so the clash can only come from
    // the path derived from it.
    EXPECT_EQ(refusals({{}, {}, dir.file("sliv.csv")}, {data}),
              std::vector<std::string>{data + ": Same file as the data file " + data + "."});
}

// Standard input is a data file too, found by what it is open on.
TEST(Outputs, StandardInputIsADataFile) {
    TempDir dir;
    const std::string x = dir.file("x.txt");
    writeFile(x, "data");
    // Descriptor 0 belongs to the whole test process, so it is copied here and put back after the
    // call for the tests that follow.
    const int saved = ::dup(STDIN_FILENO);
    const int fd = ::open(x.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, STDIN_FILENO), STDIN_FILENO);
    const auto found = refusals({x, {}, {}}, {"-"});
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    ::close(fd);
    // The message names the data file as it was given, "-", not the path it is open on.
    EXPECT_EQ(found, std::vector<std::string>{x + ": Same file as the data file -."});
}

// "-o -" is standard output, whatever file is named "-".
TEST(Outputs, StandardOutputIsNoFile) {
    TempDir dir;
    writeFile(dir.file("-"), "data");
    const auto cwd = std::filesystem::current_path();
    // Both names are relative, so the file "-" is found only from inside the folder.
    std::filesystem::current_path(dir.path());
    const auto found = refusals({"-", {}, {}}, {"-", "./-"});
    std::filesystem::current_path(cwd);
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(found.empty()) << found.front();
}

TEST(Outputs, LinksThatLoopEnd) {
    TempDir dir;
    // a points to b and b back to a, so following the links must be given up at some point for the
    // call to return.
    std::filesystem::create_symlink("b", dir.file("a"));
    std::filesystem::create_symlink("a", dir.file("b"));
    writeFile(dir.file("x.txt"), "data");
    EXPECT_TRUE(refusals({dir.file("a"), {}, {}}, {dir.file("x.txt")}).empty());
    // y does not exist, so "y/../b" names no file, although its text reduces to the table's path.
    EXPECT_TRUE(refusals({{}, dir.path(), dir.file("b")}, {dir.file("x.txt"), dir.file("y/../b")}).empty());
}

// Two data files that do not exist make no report, so their names clash
// with nothing; one that exists beside one that does not may still clash.
TEST(Outputs, MissingDataFilesOfOneName) {
    TempDir dir;
    const std::string r = dir.file("r");
    EXPECT_TRUE(refusals({{}, r, {}}, {dir.file("a/x.vdr"), dir.file("b/x.vdr")}).empty());
    writeFile(dir.file("x.vdr"), "data");
    // One existing file of the pair is enough for a refusal. The message lists both in the order
    // given.
    EXPECT_EQ(refusals({{}, r, {}}, {dir.file("a/x.vdr"), dir.file("x.vdr")}),
              std::vector<std::string>{r + "/x.DAT: Report of two data files: " + dir.file("a/x.vdr") + " and " +
                                       dir.file("x.vdr") + "."});
}

// A hundred thousand names: the one clash among them is found.
TEST(Outputs, ManyFiles) {
    TempDir dir;
    dir.folder("d");
    dir.folder("e");
    std::vector<std::string> files;
    // None of these files exists yet, so the first call finds no clash. Comparing every pair would
    // take about five billion steps.
    for (int i = 0; i < 100000; ++i) files.push_back(dir.file("d/" + std::to_string(i) + ".vdr"));
    EXPECT_TRUE(refusals({{}, dir.file("r"), dir.file("t.csv")}, files).empty());
    writeFile(dir.file("d/99999.vdr"), "data");
    // The extension differs, but both 99999.vdr and 99999.txt give 99999.DAT.
    writeFile(dir.file("e/99999.txt"), "data");
    files.push_back(dir.file("e/99999.txt"));
    EXPECT_EQ(refusals({{}, dir.file("r"), dir.file("t.csv")}, files),
              std::vector<std::string>{dir.file("r/99999.DAT") + ": Report of two data files: " +
                                       dir.file("d/99999.vdr") + " and " + dir.file("e/99999.txt") + "."});
}

// A table and its column types, each whole, and nothing else left beside
// them; a table given up before its commit leaves neither, nor a temporary.
TEST(TableFile, CommittedWithItsColumnTypes) {
    TempDir dir;
    const TableHead head{"a,b\r\n", "\"String\",\"Real\"\r\n"};
    {
        TableFile given(dir.file("t.csv"), head);
        given.append("1,2\r\n");
    }
    EXPECT_EQ(folderEntries(dir.path()), std::set<std::string>{});
    writeFile(dir.file("t.csvt"), "older");
    TableFile table(dir.file("t.csv"), head);
    table.append("1,2\r\n");
    table.append("3,4\r\n");
    table.commit();
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"t.csv", "t.csvt"}));
    EXPECT_EQ(readFile(dir.file("t.csv")), "a,b\r\n1,2\r\n3,4\r\n");
    EXPECT_EQ(readFile(dir.file("t.csvt")), head.types);
}

// Through a link the table is written into another folder than its column
// types: both are replaced there.
TEST(TableFile, TableThroughALinkIntoAnotherFolder) {
    TempDir dir;
    dir.folder("other");
    std::filesystem::create_symlink("other/real.csv", dir.file("t.csv"));
    TableFile table(dir.file("t.csv"), {"a\r\n", "\"String\"\r\n"});
    table.append("x\r\n");
    table.commit();
    EXPECT_EQ(readFile(dir.file("other/real.csv")), "a\r\nx\r\n");
    EXPECT_EQ(readFile(dir.file("t.csvt")), "\"String\"\r\n");
    EXPECT_EQ(folderEntries(dir.file("other")), std::set<std::string>{"real.csv"});
}

// Column types that cannot be written fail after the table is committed,
// with their own path.
TEST(TableFile, ColumnTypesThatCannotBeWritten) {
    TempDir dir;
    dir.folder("t.csvt");
    TableFile table(dir.file("t.csv"), {"a\r\n", "\"String\"\r\n"});
    table.append("x\r\n");
    try {
        table.commit();
        ADD_FAILURE() << "no error";
    } catch (const CommandError& e) {
        EXPECT_EQ(e.text().rfind(dir.file("t.csvt") + ": ", 0), 0u) << e.text();
    }
    EXPECT_EQ(readFile(dir.file("t.csv")), "a\r\nx\r\n");
}

// Column types into a FIFO are opened only once the table is committed:
// the FIFO waits for its reader, who then finds the table whole.
TEST(TableFile, ColumnTypesIntoAFifoAfterTheTable) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("t.csvt").c_str(), 0600), 0);
    TableFile table(dir.file("t.csv"), {"a\r\n", "\"String\"\r\n"});
    table.append("x\r\n");
    std::thread committing([&] { table.commit(); });
    const int fifo = ::open(dir.file("t.csvt").c_str(), O_RDONLY);
    ASSERT_GE(fifo, 0);
    EXPECT_EQ(readFile(dir.file("t.csv")), "a\r\nx\r\n");
    std::string types(64, '\0');
    std::size_t have = 0;
    for (ssize_t n; (n = ::read(fifo, types.data() + have, types.size() - have)) > 0;)
        have += static_cast<std::size_t>(n);
    ::close(fifo);
    committing.join();
    EXPECT_EQ(types.substr(0, have), "\"String\"\r\n");
}

}  // namespace
}  // namespace vodaris
