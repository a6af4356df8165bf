// The report on standard output: on a terminal in UTF-8, as the results
// dialog shows its letters and signs; to a pipe the bytes of REZULT.DAT;
// --encoding chooses either way, for the report files of -o and -d too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_program.h"

namespace {

// What the program writes to standard output, on a pseudo-terminal that
// passes the bytes as they are, or on a pipe.
std::string output(bool terminal, const std::vector<std::string>& options, const std::string& file = kExample) {
    std::vector<std::string> args = options;
    args.push_back(file);
    const vodaris::test::Outcome o =
        terminal ? vodaris::test::runOnTerminal(kProgram, args, true) : vodaris::test::runProgram(kProgram, args);
    return o.status == 0 ? o.out : "(status " + std::to_string(o.status) + ")";
}

// The report in UTF-8 as the results dialog shows it: the example's bytes
// beyond plain letters are the degree of "°C" and the "^" of "2gDF^(1/2)",
// which shows as the letter Č.
std::string inUtf8(const std::string& bytes) {
    std::string shown;
    for (char c : bytes) {
        if (c == '\xB0') {
            shown += "\xC2\xB0";
        } else if (c == '^') {
            shown += "\xC4\x8C";
        } else {
            shown += c;
        }
    }
    return shown;
}

struct EncodingCase {
    const char* name;
    bool terminal;
    std::vector<std::string> options;
    bool utf8;
};

class Encoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Encoding, OfTheReportOnStandardOutput) {
    const EncodingCase& c = GetParam();
    const std::string bytes = readFile(kGolden);
    ASSERT_NE(bytes.find('\xB0'), std::string::npos);
    EXPECT_EQ(output(c.terminal, c.options), c.utf8 ? inUtf8(bytes) : bytes);
}

INSTANTIATE_TEST_SUITE_P(VodarisReport, Encoding,
                         ::testing::Values(EncodingCase{"terminal", true, {}, true},
                                           EncodingCase{"terminalAsked8bit", true, {"--encoding", "8bit"}, false},
                                           EncodingCase{"pipe", false, {}, false},
                                           EncodingCase{"pipeAskedUtf8", false, {"--encoding", "utf-8"}, true},
                                           EncodingCase{"dashOutputOnATerminal", true, {"-o", "-"}, true}),
                         vodaris::test::rowName);

// The report files of -o and -d in the encoding asked for, the bytes of
// REZULT.DAT unless told.
struct FileEncodingCase {
    const char* name;
    std::vector<std::string> options;
    std::string file;  // the report, in the run's folder
    bool utf8;
};

class FileEncoding : public ::testing::TestWithParam<FileEncodingCase> {};

TEST_P(FileEncoding, OfTheReportFiles) {
    const FileEncodingCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = c.options;
    args.push_back(kExample);
    const Outcome o = run(args, dir.path());
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string bytes = readFile(kGolden);
    EXPECT_EQ(readFile(dir.file(c.file)), c.utf8 ? inUtf8(bytes) : bytes);
}

INSTANTIATE_TEST_SUITE_P(
    VodarisReport, FileEncoding,
    ::testing::Values(FileEncodingCase{"outBytes", {"-o", "r.DAT"}, "r.DAT", false},
                      FileEncodingCase{"outUtf8", {"--encoding", "utf-8", "-o", "r.DAT"}, "r.DAT", true},
                      FileEncodingCase{"outAsked8bit", {"--encoding", "8bit", "-o", "r.DAT"}, "r.DAT", false},
                      FileEncodingCase{"folderBytes", {"-d", "out"}, "out/primjer.DAT", false},
                      FileEncodingCase{"folderUtf8", {"-d", "out", "--encoding", "utf-8"}, "out/primjer.DAT", true},
                      FileEncodingCase{"folderWithTableUtf8",
                                       {"-d", "out", "--summary", "t.csv", "--encoding", "utf-8"},
                                       "out/primjer.DAT",
                                       true}),
    vodaris::test::rowName);

// A name line whose bytes would drive a terminal reaches it as U+FFFD each:
// an escape, a bell, a lone line feed (no forged line) and a C1 control.
TEST(VodarisReport, ANameDrivesNoTerminal) {
    TempDir dir;
    std::string example = readFile(kExample);
    const std::string name =
        "Sliv\x1b]0;x\x07 a\nb\x9b"
        "2J";
    example.replace(0, example.find("\r\n"), name);
    writeFile(dir.file("t.vdr"), example);
    const std::string shown = output(true, {}, dir.file("t.vdr"));
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_NE(shown.find("Sliv" + fffd +
                         "\xC4\x86"
                         "0;x" +
                         fffd + " a" + fffd + "b" + fffd + "2J\r\n"),
              std::string::npos)
        << shown;
    for (char c : shown) {
        EXPECT_FALSE((c >= 0 && c < 0x20 && c != '\r' && c != '\n') || c == 0x7F) << static_cast<int>(c);
    }
}

}  // namespace
