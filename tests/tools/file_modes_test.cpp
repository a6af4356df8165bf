// The mode of each new file vodaris-report makes is what a plain create
// gives under the user's umask: 0666 less the mask.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_program.h"

namespace {

// One row sets `umask` around both runs and expects `mode` on every file they make: 0666 with the
// bits of 027 cleared is 0640.
struct ModeCase {
    const char* name;
    mode_t umask;
    mode_t mode;
};

class NewFileMode : public ::testing::TestWithParam<ModeCase> {};

// The mask drops the file type and keeps the permission, set-id and sticky bits. A failed stat
// gives 0, which no row expects, so an output that was not made fails too.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_P(NewFileMode, IsWhatTheUmaskLeaves) {
    const ModeCase& c = GetParam();
    TempDir dir;
    writeFile(dir.file("b.vdr"), exampleNamed("B"));
    // The mask belongs to the whole process, so it is put back before the assertions, which may
    // leave the test early.
    const mode_t earlier = ::umask(c.umask);  // the program inherits it
    const Outcome one = run({"-o", "one.DAT", kExample}, dir.path());
    const Outcome batch = run({"-d", "r", "--summary", "t.csv", kExample, "b.vdr"}, dir.path());
    ::umask(earlier);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(batch.status, 0) << batch.err;
    // t.csvt is named in no option: it comes with the summary table.
    for (const char* made : {"one.DAT", "r/primjer.DAT", "r/b.DAT", "t.csv", "t.csvt"}) {
        EXPECT_EQ(modeOf(dir.file(made)), c.mode) << made;
    }
}

INSTANTIATE_TEST_SUITE_P(VodarisReport, NewFileMode,
                         ::testing::Values(ModeCase{"groupWritable", 002, 0664}, ModeCase{"usual", 022, 0644},
                                           ModeCase{"private", 077, 0600}, ModeCase{"groupReadable", 027, 0640}),
                         vodaris::test::rowName);

}  // namespace
