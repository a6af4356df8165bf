/*
 * Checks how a wanted text becomes a data file name. The table runs safeDataFileName on single
 * texts, where the same input must give the same name. The DataFileNames tests make ordered calls
 * on one object, since each answer depends on the names it gave before.
 */
#include "storage/data_file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/cases.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

struct NameCase {
    const char* name;
    std::string wanted;
    // Empty when nothing usable is left of the wanted name; no bare extension is returned.
    std::string safe;
};

class SafeDataFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeDataFileName, IsOneAFileSystemTakes) { EXPECT_EQ(safeDataFileName(GetParam().wanted), GetParam().safe); }

// Characters are replaced whole: the two bytes C2 85 give one underscore. The long name is 199
// bytes and two letters of two bytes each; the cut falls before the first of them, never inside
// it.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeDataFileName,
    ::testing::Values(NameCase{"Plain", "Lim", "Lim.vdr"},
                      NameCase{"NationalLetters", "Nišava, gornji tok", "Nišava, gornji tok.vdr"},
                      NameCase{"ExtensionKept", "a.vdr", "a.vdr"}, NameCase{"ExtensionInCapitals", "A.VDR", "A.vdr"},
                      NameCase{"OtherExtensionKeptBeforeIt", "sliv.2024.txt", "sliv.2024.txt.vdr"},
                      NameCase{"FoldersTakenOff", "../../etc/passwd", "passwd.vdr"},
                      NameCase{"WindowsFoldersTakenOff", "C:\\slivovi\\b.vdr", "b.vdr"},
                      NameCase{"ForbiddenCharacters", "a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h.vdr"},
                      NameCase{"ControlCharacters",
                               "a\nb\tc\x7F"
                               "d\xC2\x85"
                               "e",
                               "a_b_c_d_e.vdr"},
                      NameCase{"NotHidden", "..skriven", "skriven.vdr"},
                      NameCase{"BlanksAndDotsAtTheEnds", "  Vrbas .. ", "Vrbas.vdr"},
                      NameCase{"NoOptionsLook", "-rf", "_rf.vdr"}, NameCase{"WindowsDevice", "con", "con_.vdr"},
                      NameCase{"WindowsDeviceWithExtension", "LPT1.txt", "LPT1_.txt.vdr"},
                      NameCase{"NotADevice", "console", "console.vdr"},
                      NameCase{"LongCutOnACharacter", std::string(199, 'a') + "šš", std::string(199, 'a') + ".vdr"},
                      NameCase{"NothingLeft", " . ", ""}, NameCase{"EndsInASlash", "a/", ""}),
    test::rowName);

TEST(DataFileNames, FileCellThenNameThenSliv) {
    DataFileNames names;
    EXPECT_EQ(names.next("slivovi/a.vdr", "Lim"), "a.vdr");
    // The name comes in the program's own letters, where { stands for š.
    EXPECT_EQ(names.next("", "Ni{ava"), "Nišava.vdr");
    EXPECT_EQ(names.next("/", ""), "sliv.vdr");
}

TEST(DataFileNames, NoneTwiceInAnyCase) {
    DataFileNames names;
    EXPECT_EQ(names.next("", "Lim"), "Lim.vdr");
    EXPECT_EQ(names.next("", "LIM"), "LIM-2.vdr");
    // Case is ignored in the comparison but kept in the result: Lim and LIM-2 are taken, so lim
    // gets 3.
    EXPECT_EQ(names.next("lim.vdr", "x"), "lim-3.vdr");
    // Lim-2 equals the LIM-2 already given, so it takes a suffix of its own.
    EXPECT_EQ(names.next("", "Lim-2"), "Lim-2-2.vdr");
    EXPECT_EQ(names.next("", ""), "sliv.vdr");
    EXPECT_EQ(names.next("", ""), "sliv-2.vdr");
}

}  // namespace
}  // namespace vodaris
