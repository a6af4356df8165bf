#include "storage/io_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "../support/cases.h"
#include "../support/scratch.h"
#include "model/errors.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

struct ErrnoCase {
    const char* name;
    int err;
    std::string text;
};

class IoErrorText : public ::testing::TestWithParam<ErrnoCase> {};

// Every error number the system names, on a path whose folder exists.
TEST_P(IoErrorText, NamesTheError) {
    // The folder must exist for the ENOENT row: with it missing, the expected text would be
    // "Invalid filename".
    const test::TempDir dir;
    EXPECT_EQ(ioErrorText(GetParam().err, dir.file("sliv.vdr")), GetParam().text);
}

// failWith ends the command with the same text.
TEST_P(IoErrorText, FailWithThrowsIt) {
    const test::TempDir dir;
    try {
        failWith(GetParam().err, dir.file("sliv.vdr"));
        // Reached only if failWith returns; without this line such a return would pass the test,
        // since the check sits in the handler.
        ADD_FAILURE() << "nothing thrown";
    } catch (const CommandError& e) {
        EXPECT_EQ(e.text(), GetParam().text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    IoError, IoErrorText,
    ::testing::Values(
        ErrnoCase{"ENOENT", ENOENT, "File not found"}, ErrnoCase{"ENOTDIR", ENOTDIR, "Invalid filename"},
        ErrnoCase{"ENAMETOOLONG", ENAMETOOLONG, "Invalid filename"}, ErrnoCase{"EINVAL", EINVAL, "Invalid filename"},
        ErrnoCase{"ELOOP", ELOOP, "Invalid filename"}, ErrnoCase{"EMFILE", EMFILE, "Too many open files"},
        ErrnoCase{"ENFILE", ENFILE, "Too many open files"}, ErrnoCase{"EACCES", EACCES, "File access denied"},
        ErrnoCase{"EPERM", EPERM, "File access denied"}, ErrnoCase{"EROFS", EROFS, "File access denied"},
        ErrnoCase{"EISDIR", EISDIR, "File access denied"}, ErrnoCase{"ETXTBSY", ETXTBSY, "File access denied"},
        ErrnoCase{"ENOSPC", ENOSPC, "Disk full"}, ErrnoCase{"EDQUOT", EDQUOT, "Disk full"},
        // Any other error in the system's words, a number without any as it is.
        ErrnoCase{"EIO", EIO, "Input/output error"}, ErrnoCase{"EBUSY", EBUSY, "Device or resource busy"},
        ErrnoCase{"ENXIO", ENXIO, "No such device or address"}, ErrnoCase{"EEXIST", EEXIST, "File exists"},
        ErrnoCase{"unknown", 4095, "I/O error 4095"}, ErrnoCase{"zero", 0, "I/O error 0"}),
    vodaris::test::rowName);

struct MissingCase {
    const char* name;
    std::string path;
    bool inScratch;  // `path` names a place in the scratch folder
    std::string text;
};

class MissingFile : public ::testing::TestWithParam<MissingCase> {};

// A file that is not there is not found where its folder is, and an invalid
// name where the folder is missing too or is no folder.
TEST_P(MissingFile, ByItsFolder) {
    const test::TempDir dir;
    // Gives "plain/sliv.vdr" a parent that exists but is a regular file, so a check for mere
    // existence would not be enough.
    test::writeFile(dir.file("plain"), "x");
    // "no/sliv.vdr" lands under the scratch folder, where "no" is never made;
    // "vodaris-no-such-file.vdr" stays bare, with no folder part at all.
    const std::string path = GetParam().inScratch ? dir.file(GetParam().path) : GetParam().path;
    // Really opening "plain/sliv.vdr" would give ENOTDIR; passing ENOENT makes the path alone
    // decide the text.
    EXPECT_EQ(ioErrorText(ENOENT, path), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    IoError, MissingFile,
    ::testing::Values(MissingCase{"folderExists", "sliv.vdr", true, "File not found"},
                      MissingCase{"folderMissing", "no/sliv.vdr", true, "Invalid filename"},
                      MissingCase{"folderIsAFile", "plain/sliv.vdr", true, "Invalid filename"},
                      MissingCase{"inTheRoot", "/vodaris-no-such-file.vdr", false, "File not found"},
                      MissingCase{"inTheWorkingFolder", "vodaris-no-such-file.vdr", false, "File not found"},
                      MissingCase{"underAMissingRootFolder", "/vodaris-no-such-folder/a.vdr", false,
                                  "Invalid filename"}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris
