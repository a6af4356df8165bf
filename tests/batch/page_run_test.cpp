#include "batch/page_run.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "../support/scratch.h"
#include "page/sha256.h"

namespace vodaris {
namespace {

using test::folderEntries;
using test::readFile;
using test::TempDir;
using test::writeFile;

// The macro must expand to a string literal, since the path is joined to it at compile time.
const std::string kExample = VODARIS_SOURCE_DIR "/examples/primjer.vdr";

PageRun runOf(const std::string& html) {
    PageRun run;
    run.html = html;
    run.version = "1.2.3";
    run.sourceDateEpoch = "0";
    return run;
}

// Every file on the page with its outcome and digest; the highest status.
TEST(PageRun, WritesThePageOfEveryFile) {
    TempDir dir;
    const std::string refused = dir.file("refused.vdr");
    std::string bytes = readFile(kExample);
    bytes.replace(bytes.find("\r\n800\r\n"), 7, "\r\n500\r\n");  // Hmax on the highest contour line
    writeFile(refused, bytes);
    const std::string missing = dir.file("missing.vdr");
    const std::array<const char*, 3> files = {kExample.c_str(), refused.c_str(), missing.c_str()};
    EXPECT_EQ(runPage(runOf(dir.file("s.html")), files, serialFor), kFailed);
    const std::string page = readFile(dir.file("s.html"));
    EXPECT_NE(page.find(hexDigest(sha256(readFile(kExample)))), std::string::npos);
    EXPECT_NE(page.find(hexDigest(sha256(bytes))), std::string::npos);
    EXPECT_NE(page.find("Edit27: Najvisa kota u slivu"), std::string::npos);
    EXPECT_NE(page.find("File not found."), std::string::npos);
    EXPECT_NE(page.find("Vodaris 1.2.3, izra\xC4\x8Dunato 1970-01-01 00:00:00 UTC."), std::string::npos);
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"refused.vdr", "s.html"}));

    const std::array<const char*, 1> good = {kExample.c_str()};
    EXPECT_EQ(runPage(runOf(dir.file("s.html")), good, serialFor), kMade);
    EXPECT_EQ(
        runPage(runOf(dir.file("t.html")), std::array<const char*, 2>{kExample.c_str(), refused.c_str()}, serialFor),
        kRefused);
}

// Refused before anything is written: the page over a data file, a page
// named like one, a study file that is no study, a time past the year 9999.
TEST(PageRun, RefusalsWriteNothing) {
    TempDir dir;
    const std::string data = dir.file("a.vdr");
    writeFile(data, readFile(kExample));
    const std::array<const char*, 1> files = {data.c_str()};
    EXPECT_EQ(runPage(runOf(data), files, serialFor), kFailed);
    EXPECT_EQ(runPage(runOf(dir.file("b.VDR")), files, serialFor), kFailed);
    PageRun bad = runOf(dir.file("s.html"));
    bad.study = dir.file("s.toml");
    writeFile(bad.study, "[[scenario]]\nname = \"x\"\nQ = \"1\"\n");
    EXPECT_EQ(runPage(bad, files, serialFor), kFailed);
    PageRun future = runOf(dir.file("s.html"));
    future.sourceDateEpoch = "253402300800";  // 10000-01-01
    EXPECT_EQ(runPage(future, files, serialFor), kFailed);
    EXPECT_EQ(readFile(data), readFile(kExample));
    EXPECT_EQ(folderEntries(dir.path()), (std::set<std::string>{"a.vdr", "s.toml"}));
}

// With a study, each watershed gets its scenarios and the study file its digest.
TEST(PageRun, StudyOnThePage) {
    TempDir dir;
    PageRun run = runOf(dir.file("s.html"));
    run.study = dir.file("s.toml");
    const std::string study = "[[scenario]]\nname = \"klima\"\nto = \"+3.6\"\nHgod = \"-21.2%\"\n";
    writeFile(run.study, study);
    EXPECT_EQ(runPage(run, std::array<const char*, 1>{kExample.c_str()}, serialFor), kMade);
    const std::string page = readFile(dir.file("s.html"));
    EXPECT_NE(page.find("<tr><th scope=\"row\">klima<td class=\"t report\">"), std::string::npos);
    // What the scenario changes, before and after on this watershed.
    EXPECT_NE(page.find("<tr><th scope=\"row\">klima<td class=\"t\">to<td>10<td>13.6\n"), std::string::npos);
    EXPECT_NE(page.find(hexDigest(sha256(study))), std::string::npos);
}

}  // namespace
}  // namespace vodaris
