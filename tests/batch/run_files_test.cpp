#include "batch/run_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../support/scratch.h"

namespace vodaris {
namespace {

using test::TempDir;
using test::writeFile;

// A folder of names for one file in many spellings: links, hard links, a
// linked folder, "..", and names of files that do not exist yet, a dangling
// link among them. Each name with the file it stands for.
struct Names {
    TempDir dir;
    std::map<std::string, std::string> fileOf;

    Names() {
        dir.folder("sub");
        writeFile(dir.file("f1"), "1");
        writeFile(dir.file("f2"), "2");
        writeFile(dir.file("sub/f3"), "3");
        std::filesystem::create_symlink("f1", dir.file("l1"));
        std::filesystem::create_hard_link(dir.file("f1"), dir.file("h1"));
        std::filesystem::create_symlink("sub", dir.file("dl"));
        std::filesystem::create_symlink("n1", dir.file("d1"));
        std::filesystem::create_symlink("../f2", dir.file("sub/up"));
        for (const auto& [name, file] : std::vector<std::pair<std::string, std::string>>{{"f1", "A"},
                                                                                         {"l1", "A"},
                                                                                         {"h1", "A"},
                                                                                         {"./f1", "A"},
                                                                                         {"sub/../f1", "A"},
                                                                                         {"dl/../f1", "A"},
                                                                                         {"f2", "B"},
                                                                                         {"sub/up", "B"},
                                                                                         {"dl/up", "B"},
                                                                                         {"sub/f3", "C"},
                                                                                         {"dl/f3", "C"},
                                                                                         {"n1", "N"},
                                                                                         {"d1", "N"},
                                                                                         {"sub/n2", "M"},
                                                                                         {"dl/n2", "M"},
                                                                                         {"./sub//n2", "M"},
                                                                                         {"n3", "O"}}) {
            fileOf[dir.file(name)] = file;
        }
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(name); }
};

// Any two names of a run, as two outputs or as an output and an input, are
// refused exactly when they are the same file (an input that does not exist
// is no file yet).
TEST(RunFiles, PairsOfNamesAreRefusedWhenTheyAreOneFile) {
    const Names names;
    std::vector<std::string> all;
    for (const auto& entry : names.fileOf) all.push_back(entry.first);
    std::mt19937 random(24);
    std::uniform_int_distribution<std::size_t> pick(0, all.size() - 1);
    for (int trial = 0; trial < 400; ++trial) {
        const std::string& a = all[pick(random)];
        const std::string& b = all[pick(random)];
        const bool same = names.fileOf.at(a) == names.fileOf.at(b);
        const bool asInput = trial % 2 == 1;
        const std::vector<const char*> data = {"-"};
        RunFiles run(data);
        run.addOutput(a);
        if (asInput) {
            run.addInput(b);
        } else {
            run.addOutput(b);
        }
        const std::vector<std::string> lines = run.refusals();
        const bool expected = same && (!asInput || names.exists(b));
        EXPECT_EQ(!lines.empty(), expected) << a << (asInput ? " read " : " written ") << b;
    }
}

// Outputs made per data file: one data file named twice makes one; two data
// files whose outputs get one name are named both.
TEST(RunFiles, OutputsPerDataFile) {
    TempDir dir;
    writeFile(dir.file("a.vdr"), "a");
    writeFile(dir.file("a.txt"), "b");
    const std::string same = dir.file("./a.vdr");
    const std::string r = dir.file("r");
    const auto inR = [&](std::string_view file) { return r + "/" + std::string(file.substr(file.rfind('/') + 1, 1)); };
    {
        const std::vector<std::string> files = {dir.file("a.vdr"), same};
        const std::vector<const char*> names = {files[0].c_str(), files[1].c_str()};
        RunFiles run(names);
        run.addPerDataFile(inR);
        EXPECT_TRUE(run.refusals().empty());
    }
    const std::vector<std::string> files = {dir.file("a.vdr"), dir.file("a.txt")};
    const std::vector<const char*> names = {files[0].c_str(), files[1].c_str()};
    RunFiles run(names);
    run.addPerDataFile(inR);
    EXPECT_EQ(run.refusals(),
              std::vector<std::string>{r + "/a: Report of two data files: " + files[0] + " and " + files[1] + "."});
    // Another kind of output of the same names is another output.
    RunFiles two(std::span<const char* const>(names.data(), 1));
    two.addPerDataFile(inR);
    two.addPerDataFile(inR);
    EXPECT_EQ(two.refusals(), std::vector<std::string>{r + "/a: Same file as the output " + r + "/a."});
}

// Reports into one folder are looked up from its listing after the first
// few: a report that is a data file is still refused wherever it stands
// among them, also when no other output exists.
TEST(RunFiles, AReportThatIsADataFileAmongMany) {
    for (int linked : {0, 1, 7}) {
        TempDir dir;
        dir.folder("d");
        dir.folder("r");
        std::vector<std::string> files;
        for (int i = 0; i < 10; ++i) {
            files.push_back(dir.file("d/" + std::to_string(i) + ".vdr"));
            writeFile(files.back(), std::to_string(i));
        }
        const std::string report = dir.file("r/" + std::to_string(linked));
        std::filesystem::create_hard_link(files[3], report);
        std::vector<const char*> names;
        for (const std::string& f : files) names.push_back(f.c_str());
        RunFiles run(names);
        run.addPerDataFile([&](std::string_view file) {
            const std::string name(file.substr(file.rfind('/') + 1));
            return dir.file("r/" + name.substr(0, name.find('.')));
        });
        EXPECT_EQ(run.refusals(), std::vector<std::string>{report + ": Same file as the data file " + files[3] + "."})
            << linked;
    }
}

// A table's column types are an output of their own, not for a table that
// is a device.
TEST(RunFiles, ColumnTypesOfFilesOnly) {
    TempDir dir;
    const std::vector<const char*> none;
    RunFiles files(none);
    files.addOutput(dir.file("t.csv"), {.columnTypes = true});
    files.addOutput(dir.file("t.csvt"));
    EXPECT_EQ(files.refusals(),
              std::vector<std::string>{dir.file("t.csvt") + ": Same file as the output " + dir.file("t.csvt") + "."});
    RunFiles devices(none);
    devices.addOutput("/dev/null", {.columnTypes = true});
    devices.addOutput("/dev/null.csvt");
    EXPECT_TRUE(devices.refusals().empty());
}

}  // namespace
}  // namespace vodaris
