#pragma once
// What the tests of the vodaris-report program share: where the built
// program, the worked example and the fixtures are, the example's row of the
// summary table, one way to run the program, and the helpers of
// tests/support under their short names.

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "../support/cases.h"
#include "../support/csv_text.h"
#include "../support/run_program.h"
#include "../support/scratch.h"

namespace vodaris::test {

inline const std::string kProgram = VODARIS_REPORT_PROGRAM;
inline const std::string kExample = VODARIS_SOURCE_DIR "/examples/primjer.vdr";
inline const std::string kGolden = VODARIS_SOURCE_DIR "/examples/primjer.DAT";
inline const std::string kStudy = VODARIS_SOURCE_DIR "/examples/studija.toml";
inline const std::string kFixtures = VODARIS_SOURCE_DIR "/tests/tools/fixtures/";
// Refused by the check of Hmax against the contour lines.
inline const std::string kHmaxAtContour = kFixtures + "hmax_at_contour.vdr";
// A comma in a share: an error that ends the file.
inline const std::string kYWithComma = kFixtures + "y_with_comma.vdr";

// The summary table's head.
inline const std::string kHeader =
    "file,name,status,message,A,m,B,asymmetry,Hsr,D,Isr,Hleb,Er,G,K,S1,S2,W,2gDF^(1/2),Qmax,T,Z,Wgod,Ru,Ggod,Ggod/km2,"
    "category,erosion";
// The worked example's quantities, category and word, as the table writes them.
inline const std::string kExampleValues =
    "0.4875000000001819,0.56418958354788629,6.6666666666642413,0.40000000000009095,447.50000000021828,"
    "197.50000000021828,8.5,550.0000000001819,55.36213331494946,0.8000000000001819,1.25,0.78999999999996362,"
    "0.76000000000021828,1.3656159213493169,622.49096379021988,248.81521082807012,1.0488088481706654,"
    "0.34577379737129377,66993.757132530212,0.20949675149972791,14034.9744900316,140.34974490036257,IV,slaba";
// The empty cells of a row without results.
inline const std::string kNoValues(24, ',');

// The example's report under another watershed name.
inline std::string goldenNamed(const std::string& name) {
    const std::string golden = readFile(kGolden);
    return "Naziv sliva: " + name + golden.substr(golden.find("\r\n"));
}

// The program (or a copy of it) run with `args` in `cwd`; see runProgram.
inline Outcome run(const std::vector<std::string>& args, const std::string& cwd = {},
                   const std::string& program = kProgram, std::string outPath = {},
                   const std::vector<std::string>& env = {}, int in = -1) {
    return runProgram(program, args, cwd, std::move(outPath), env, in);
}

// `count` data files, the example named "Sliv 0", "Sliv 1" ..., at
// PREFIX0.vdr, PREFIX1.vdr ... in `cwd` (or where PREFIX says, when `cwd` is
// empty): those names.
inline std::vector<std::string> writeDataFiles(const std::string& prefix, int count, const std::string& cwd = {}) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(prefix + std::to_string(i) + ".vdr");
        writeFile(cwd.empty() ? names.back() : cwd + "/" + names.back(), exampleNamed("Sliv " + std::to_string(i)));
    }
    return names;
}

// The program run with `args` in `cwd` under strace with `options` (what
// to trace, how to show it), its log in `log`: the exit status, -1 where it
// did not exit.
inline int runStraced(const std::string& cwd, const std::string& options, const std::vector<std::string>& args,
                      const std::string& log) {
    std::string command =
        "cd " + cwd + " && env ASAN_OPTIONS=detect_leaks=0 strace -f -qq " + options + " -o " + log + " " + kProgram;
    for (const std::string& a : args) command += " " + a;
    const int rc = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace vodaris::test

// Each test file's own names sit in an unnamed namespace, where these make
// the shared ones short; GoogleTest finds the rows' printer there.
namespace {
using vodaris::test::cellsOf;
using vodaris::test::exampleNamed;
using vodaris::test::folderEntries;
using vodaris::test::goldenNamed;
using vodaris::test::haveProgram;
using vodaris::test::kExample;
using vodaris::test::kExampleValues;
using vodaris::test::kFixtures;
using vodaris::test::kGolden;
using vodaris::test::kHeader;
using vodaris::test::kHmaxAtContour;
using vodaris::test::kNoValues;
using vodaris::test::kProgram;
using vodaris::test::kStudy;
using vodaris::test::kYWithComma;
using vodaris::test::Outcome;
using vodaris::test::PrintTo;
using vodaris::test::readFile;
using vodaris::test::rowsOf;
using vodaris::test::run;
using vodaris::test::runProgram;
using vodaris::test::runStraced;
using vodaris::test::TempDir;
using vodaris::test::tree;
using vodaris::test::writeDataFiles;
using vodaris::test::writeFile;
}  // namespace
