#include "storage/data_file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "../support/cases.h"
#include "../support/scoped_env.h"
#include "../support/scratch.h"
#include "../support/worked_example.h"
#include "model/number_text.h"
#include "model/yuscii.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

using test::contourList;
using test::readFile;
using test::TempDir;
using test::workedExampleForm;
using test::writeFile;

const std::string kExamplePath = VODARIS_SOURCE_DIR "/examples/primjer.vdr";

std::string joined(const std::vector<std::string>& lines, const char* end) {
    std::string out;
    for (const auto& l : lines) out += l + end;
    return out;
}
std::string crlf(const std::vector<std::string>& lines) { return joined(lines, "\r\n"); }
std::string lf(const std::vector<std::string>& lines) { return joined(lines, "\n"); }

// The lines of examples/primjer.vdr. Line indices: 0 name, 1-6 F to Fm,
// 7 Liz count, 8-11 Liz, 12 Edit1, 13 f count, 14-18 f, 19 Edit3, 20-34 h0 to
// Hgod, 35 Y, 36-45 Y shares, 46 Xa, 47-53 Xa shares, 54 Fi, 55-64 Fi shares.
// clang-format off
std::vector<std::string> exampleLines() {
    return {"Primjer sliva", "100", "50", "20", "15", "60", "40",                         //
            "4", "30", "25", "20", "10", "",                                              //
            "5", "10", "30", "30", "20", "10", "",                                        //
            "300", "100", "250", "800", "80", "16", "0.2", "0.3", "0.5", "0.4", "0.4",    //
            "0.2", "100", "10", "1000",                                                   //
            "1.00", "0", "0", "0", "0", "100", "0", "0", "0", "0", "0",                   //
            "0.50", "0", "0", "0", "0", "50", "50", "0",                                  //
            "0.40", "0", "0", "0", "0", "0", "50", "50", "0", "0", "0"};
}
// clang-format on

WatershedForm read(const std::string& bytes, const WatershedForm& current = {}) { return readDataFile(bytes, current); }

std::string readError(const std::string& bytes) {
    try {
        read(bytes);
    } catch (const CommandError& e) {
        return e.what();
    }
    return "(no error)";
}

// --- Writing ---------------------------------------------------------------

TEST(DataFileBytes, EmptyFormIs29Lines) {
    std::vector<std::string> lines(7, "");
    lines.insert(lines.end(), {"0", "", "0", ""});
    lines.insert(lines.end(), 15 + 3, "");
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(dataFileBytes(WatershedForm{}), crlf(lines));
}

TEST(DataFileBytes, WorkedExampleIsTheExampleFile) {
    EXPECT_EQ(dataFileBytes(workedExampleForm()), crlf(exampleLines()));
    EXPECT_EQ(readFile(kExamplePath), crlf(exampleLines()));
}

TEST(DataFileBytes, SharesFollowOnlyAnEnteredCoefficient) {
    WatershedForm form = workedExampleForm();
    form.liz = contourList({"1", "2", "3"});
    form.f = contourList({"1", "2", "3", "4"});
    form.text(11) = "";  // Xa and Fi not entered, though their shares are kept
    form.text(12) = "";
    form.sharesOf(CoefKind::Y) = {1, 2, 3, 4, 5, 6, 7, 8, 9, 55};
    std::vector<std::string> lines = exampleLines();
    lines.erase(lines.begin() + 46, lines.end());  // from the Xa line on
    lines.erase(lines.begin() + 14, lines.begin() + 19);
    lines.insert(lines.begin() + 14, {"1", "2", "3", "4"});
    lines[13] = "4";
    lines.erase(lines.begin() + 8, lines.begin() + 12);
    lines.insert(lines.begin() + 8, {"1", "2", "3"});
    lines[7] = "3";
    const std::size_t yLine = 7 + 1 + 3 + 1 + 1 + 4 + 1 + 15;
    for (int i = 0; i < 10; ++i)
        lines[yLine + 1 + static_cast<std::size_t>(i)] = integerText(form.sharesOf(CoefKind::Y)[i]);
    lines.insert(lines.end(), {"", ""});
    ASSERT_EQ(lines.size(), 46u);
    EXPECT_EQ(lines[yLine], "1.00");
    EXPECT_EQ(dataFileBytes(form), crlf(lines));
}

TEST(DataFileBytes, TextsAreWrittenAsTheyStand) {
    WatershedForm form;
    form.text(5) = " Sliv {uma ";
    form.text(2) = "abc";
    form.text(4) = " 12,5 ";
    form.text(1) = "7";
    const auto bytes = dataFileBytes(form);
    EXPECT_EQ(bytes.substr(0, 26), " Sliv {uma \r\nabc\r\n 12,5 \r\n");
    EXPECT_NE(bytes.find("\r\n0\r\n7\r\n0\r\n"), std::string::npos);
}

// Whatever the fields hold, every byte value included, a save writes one
// line per value: a CR or a Ctrl-Z, which would end a text on reading, ends
// it on writing, so no later line moves and the file loads back to the form
// as written. A form that holds neither loads back exactly.
TEST(DataFileBytes, AnyTextsLoadBackAsWritten) {
    std::mt19937 random(20261225);
    const auto randomText = [&](std::size_t longest) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, longest)(random), '\0');
        for (char& c : text) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        return text;
    };
    const auto asWritten = [](std::string text) {
        text = text.substr(0, std::min(text.find_first_of("\r\x1a"), std::size_t{255}));
        return text;
    };
    int cut = 0;
    for (int round = 0; round < 2000; ++round) {
        WatershedForm form;
        for (int number : kFieldNumbers) {
            // Some texts short and clean of CR and Ctrl-Z, so both kinds of form occur.
            form.text(number) = round % 2 ? asWritten(randomText(8)) : randomText(300);
        }
        for (ContourList* list : {&form.liz, &form.f}) {
            const int count = std::uniform_int_distribution<int>(0, ContourList::kCapacity)(random);
            for (int i = 0; i < count; ++i) {
                const std::string text = std::to_string(std::uniform_int_distribution<int>(1, 99999)(random)) + ".5";
                list->entries.push_back({text, convertAndStore(text)});
            }
        }
        for (auto& shares : form.shares) {
            for (auto& share : shares)
                share = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(random));
        }
        WatershedForm expected = form;
        for (int number : kFieldNumbers) expected.text(number) = asWritten(form.text(number));
        // A name that happens to be UTF-8 of more than ASCII reads as its letters.
        const std::string name = expected.text(field::Name);
        expected.text(field::Name) = heldFromUtf8(name, false).value_or(name);
        if (!(expected == form)) ++cut;

        const std::string bytes = dataFileBytes(form);
        std::size_t lines = 29 + static_cast<std::size_t>(form.liz.count() + form.f.count());
        for (CoefKind kind : kCoefKinds) {
            if (!expected.text(coefField(kind)).empty()) lines += static_cast<std::size_t>(categoryCount(kind));
        }
        ASSERT_EQ(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r')), lines) << "round " << round;
        ASSERT_EQ(bytes.find('\x1a'), std::string::npos);
        // The shares of a coefficient without text are not in the file: they
        // stay as the form that is loaded into holds them.
        ASSERT_EQ(read(bytes, expected), expected) << "round " << round;
    }
    EXPECT_GT(cut, 500);
}

// --- Reading ---------------------------------------------------------------

// A data file that a script wrote in UTF-8: its name is read as its letters,
// with LF or CR LF line ends, also where the line is cut at its limit; the
// save then writes the program's own bytes.
TEST(ReadDataFile, NameWrittenInUtf8IsReadAsItsLetters) {
    const std::string longName = [] {
        std::string n;
        for (int i = 0; i < 150; ++i) n += "\xC5\xA1";  // 300 bytes: cut in its 128th letter
        return n;
    }();
    const struct {
        std::string line, held;
    } cases[] = {{"Ni\xC5\xA1"
                  "ava, gornji tok",
                  "Ni{ava, gornji tok"},
                 {"\xC4\x8C"
                  "a\xC4\x8D"
                  "ak 10 \xC2\xB0"
                  "C",
                  "^a~ak 10 \xB0"
                  "C"},
                 {"Ni{ava", "Ni{ava"},
                 {longName, std::string(127, '{')}};
    for (const auto& c : cases) {
        for (const char* end : {"\r\n", "\n"}) {
            std::vector<std::string> lines = exampleLines();
            lines[0] = c.line;
            const WatershedForm form = read(joined(lines, end));
            EXPECT_EQ(form.text(5), c.held) << c.held;
            EXPECT_EQ(form.text(2), "100");
            EXPECT_EQ(dataFileBytes(form).substr(0, c.held.size() + 2), c.held + "\r\n");
        }
    }
}

// The name line in every script a user may have written it in, as the
// program holds it; with LF or CR LF line ends.
struct NameLineCase {
    const char* name;
    std::string line;  // the file's first line, a byte-order mark before it where the file has one
    std::string held;
};

class NameLine : public ::testing::TestWithParam<NameLineCase> {};

TEST_P(NameLine, IsHeldAsItsLatinLetters) {
    const NameLineCase& c = GetParam();
    for (const char* end : {"\r\n", "\n"}) {
        std::vector<std::string> lines = exampleLines();
        lines[0] = c.line;
        const WatershedForm form = read(joined(lines, end));
        EXPECT_EQ(form.text(5), c.held) << end;
        EXPECT_EQ(form.text(2), "100") << "the later lines moved";
    }
}

const std::string kBom = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    ReadDataFile, NameLine,
    ::testing::Values(
        NameLineCase{"Cyrillic", "\xD0\x9D\xD0\xB8\xD1\x88", "Ni{"},  // Ниш
        // Љубовија, Њива, Џеп, Ђердап, Ћуприја, Чачак, Жабаљ: the letters of two and the national ones.
        NameLineCase{"CyrillicLj", "\xD0\x89\xD1\x83\xD0\xB1\xD0\xBE\xD0\xB2\xD0\xB8\xD1\x98\xD0\xB0", "Ljubovija"},
        NameLineCase{"CyrillicNj", "\xD0\x8A\xD0\xB8\xD0\xB2\xD0\xB0", "Njiva"},
        NameLineCase{"CyrillicDz", "\xD0\x8F\xD0\xB5\xD0\xBF", "D`ep"},
        NameLineCase{
            "CyrillicNational",
            "\xD0\x82\xD0\xB5\xD1\x80\xD0\xB4\xD0\xB0\xD0\xBF \xD0\x8B\xD1\x83\xD0\xBF\xD1\x80\xD0\xB8"
            "\xD1\x98\xD0\xB0 \xD0\xA7\xD0\xB0\xD1\x87\xD0\xB0\xD0\xBA \xD0\x96\xD0\xB0\xD0\xB1\xD0\xB0\xD1\x99",
            "\\erdap ]uprija ^a~ak @abalj"},
        NameLineCase{"CyrillicOfAnotherLanguage", "\xD0\xAF\xD0\xBB\xD1\x82\xD0\xB0", "?lta"},  // Ялта
        NameLineCase{"MixedScripts", "Drina \xE2\x80\x93 \xD0\x94\xD1\x80\xD0\xB8\xD0\xBD\xD0\xB0", "Drina ? Drina"},
        NameLineCase{"ByteOrderMark",
                     kBom + "Ni\xC5\xA1"
                            "ava",
                     "Ni{ava"},
        NameLineCase{"ByteOrderMarkBeforeCyrillic", kBom + "\xD0\x9D\xD0\xB8\xD1\x88", "Ni{"},
        NameLineCase{"ByteOrderMarkBeforeAscii", kBom + "Sliv", "Sliv"},
        // A name of marks alone would be the file's mark once saved.
        NameLineCase{"ByteOrderMarkTwice", kBom + kBom + "Sliv", "Sliv"},
        NameLineCase{"ByteOrderMarksAlone", kBom + kBom, ""},
        NameLineCase{"DecomposedCaron",
                     "Nis\xCC\x8C"
                     "ava c\xCC\x8C C\xCC\x8C z\xCC\x8C",
                     "Ni{ava ~ ^ `"},
        NameLineCase{"DecomposedAcute", "c\xCC\x81uprija", "}uprija"},
        NameLineCase{"AMarkOnNothingToCompose", "x\xCC\x8C", "x?"},
        // Neither UTF-8 nor the program's own letters: the bytes as they are.
        NameLineCase{"Windows1250",
                     "Ni\x9A"
                     "ava",
                     "Ni\x9A"
                     "ava"},
        NameLineCase{"Latin2",
                     "Ni\xB9"
                     "ava",
                     "Ni\xB9"
                     "ava"},
        NameLineCase{"ProgramsOwn", "Ni{ava", "Ni{ava"}),
    vodaris::test::rowName);

// A list entry is read the same way: its letters are what the number
// conversion refuses.
TEST(ReadDataFile, ListEntryWrittenInUtf8IsReadAsItsLetters) {
    std::vector<std::string> lines = exampleLines();
    lines[9] = "25 km\xC2\xB2";
    EXPECT_EQ(readError(crlf(lines)), conversionErrorText("25 km\xB2"));
}

TEST(ReadDataFile, ExampleFileGivesTheWorkedExample) { EXPECT_EQ(read(readFile(kExamplePath)), workedExampleForm()); }

TEST(ReadDataFile, RoundTripKeepsTextsListsAndShares) {
    WatershedForm form = workedExampleForm();
    form.text(2) = "abc";                  // not a number: kept, refused only by the computation
    form.text(4) = " 12,5 ";               // blanks and comma kept
    form.text(5) = std::string(150, 'N');  // longer than typing allows
    form.text(1) = "17";
    form.text(3) = "x";
    // A value typed with more than 15 significant digits comes back as the
    // value of its 15-digit display text.
    const std::string display = formatNumber(convertNumber("123456789012.3456789"), NumberFormat::list());
    ASSERT_EQ(display, "123456789012.346");
    form.liz.entries[1] = {display, convertAndStore("123456789012.3456789")};
    form.sharesOf(CoefKind::Fi) = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

    const WatershedForm back = read(dataFileBytes(form));
    EXPECT_EQ(back.texts, form.texts);
    EXPECT_EQ(back.shares, form.shares);
    ASSERT_EQ(back.liz.count(), 4);
    EXPECT_EQ(back.liz.entries[1].text, display);
    EXPECT_EQ(back.liz.entries[1].value, convertAndStore(display));
    EXPECT_EQ(back.f, form.f);
}

TEST(ReadDataFile, ListLinesKeepTheirTextAndConvert) {
    auto lines = exampleLines();
    lines[8] = " 7 ";
    lines[9] = "1.5E1";
    const auto form = read(crlf(lines));
    EXPECT_EQ(form.liz.entries[0].text, " 7 ");
    EXPECT_EQ(form.liz.entries[0].value, Real48::store(7.0L));
    EXPECT_EQ(form.liz.entries[1].text, "1.5E1");
    EXPECT_EQ(form.liz.entries[1].value, Real48::store(15.0L));
}

TEST(ReadDataFile, TextLinesStopAt255Characters) {
    auto lines = exampleLines();
    lines[0] = std::string(255, 'a') + std::string(45, 'b');
    const auto form = read(crlf(lines));
    EXPECT_EQ(form.text(5), std::string(255, 'a'));
    EXPECT_EQ(form.text(2), "100");
}

TEST(ReadDataFile, LoneCrEndsALineLoneLfIsOrdinary) {
    const auto form = read("Na\nme\r100\r\n\n50\r\n");
    EXPECT_EQ(form.text(5), "Na\nme");
    EXPECT_EQ(form.text(2), "100");
    EXPECT_EQ(form.text(4), "\n50");  // only one LF after a CR belongs to the line end
}

TEST(ReadDataFile, MissingLastLinesAreEmptyAndCountsZero) {
    WatershedForm current = workedExampleForm();
    const auto form = read("Sliv\r\n100\r\n", current);
    EXPECT_EQ(form.text(5), "Sliv");
    EXPECT_EQ(form.text(2), "100");
    EXPECT_EQ(form.text(4), "");
    EXPECT_EQ(form.liz.count(), 0);
    EXPECT_EQ(form.f.count(), 0);
    EXPECT_EQ(form.text(39), "");
    EXPECT_EQ(form.text(10), "");
    // No coefficient text: the shares stay as they were.
    EXPECT_EQ(form.shares, current.shares);
}

// Line ends and Ctrl-Z: the bytes of a file and the record they read as.
struct LineCase {
    const char* name;
    std::string bytes;
    WatershedForm form;
};

// The example's lines with line `index` replaced, joined by `join`.
std::string exampleWith(std::size_t index, const std::string& text, decltype(crlf)& join = crlf) {
    auto lines = exampleLines();
    lines[index] = text;
    return join(lines);
}

// The worked example with field `number` holding `text`.
WatershedForm exampleFormWith(int number, const std::string& text) {
    WatershedForm form = workedExampleForm();
    form.text(number) = text;
    return form;
}

// Only the name read, from a file that is one line: every later line reads as
// empty or 0 and the shares stay as they were.
WatershedForm onlyTheName(const std::string& name) {
    WatershedForm form;
    form.text(5) = name;
    return form;
}

class LineEnds : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEnds, ReadAsTheRecord) { EXPECT_EQ(read(GetParam().bytes), GetParam().form); }

const std::string kLongName = std::string(255, 'a') + std::string(45, 'b');

INSTANTIATE_TEST_SUITE_P(
    ReadDataFile, LineEnds,
    ::testing::Values(
        // A Ctrl-Z ends the text of its own line; the rest of that line is skipped.
        LineCase{"ctrlZInTheName", exampleWith(0, "Primjer\x1A sliva"), exampleFormWith(5, "Primjer")},
        LineCase{"ctrlZInATextLine", exampleWith(1, "100\x1Ajunk"), workedExampleForm()},
        LineCase{"ctrlZStartsATextLine",
                 exampleWith(12,
                             "\x1A"
                             "7"),
                 workedExampleForm()},
        LineCase{"ctrlZInTheCoefficientLine",
                 exampleWith(35,
                             "1.00\x1A"
                             "0.5"),
                 workedExampleForm()},
        LineCase{"ctrlZInAListEntry",
                 exampleWith(9,
                             "25\x1A"
                             "9"),
                 workedExampleForm()},
        // Before a count or share a Ctrl-Z is skipped as a blank is; after one it ends the run.
        LineCase{"ctrlZBeforeTheCount",
                 exampleWith(7,
                             " \x1A"
                             "4"),
                 workedExampleForm()},
        LineCase{"ctrlZAfterTheCount",
                 exampleWith(13,
                             "5\x1A"
                             "9"),
                 workedExampleForm()},
        LineCase{"ctrlZBeforeAShare",
                 exampleWith(40,
                             "\x1A"
                             "100"),
                 workedExampleForm()},
        LineCase{"ctrlZAfterAShare",
                 exampleWith(48,
                             "0\x1A"
                             "7"),
                 workedExampleForm()},
        LineCase{"ctrlZAfterTheLastLine", crlf(exampleLines()) + "\x1A", workedExampleForm()},
        LineCase{"ctrlZAndMoreAfterTheLastLine",
                 crlf(exampleLines()) + "\x1A"
                                        "junk\r\n",
                 workedExampleForm()},
        // Without a single CR a file's lines end at LF, under the same rules.
        LineCase{"lfOnly", lf(exampleLines()), workedExampleForm()},
        LineCase{"lfOnlyLongNameCut", exampleWith(0, kLongName, lf), exampleFormWith(5, std::string(255, 'a'))},
        LineCase{"lfOnlyCtrlZInATextLine", exampleWith(1, "100\x1Ajunk", lf), workedExampleForm()},
        LineCase{"lfOnlyCtrlZBeforeTheCount",
                 exampleWith(7,
                             "\x1A"
                             "4",
                             lf),
                 workedExampleForm()},
        LineCase{"lfOnlyCtrlZAfterTheLastLine", lf(exampleLines()) + "\x1A", workedExampleForm()},
        LineCase{"lfOnlyCountOnTheNextLine", exampleWith(7, "\n \t4", lf), workedExampleForm()},
        // One CR anywhere and the LF is an ordinary character again.
        LineCase{"lfLinesOneCrAtTheEnd", lf(exampleLines()) + "\r", onlyTheName(lf(exampleLines()).substr(0, 255))},
        LineCase{"lfLinesOneCrAtTheEndCtrlZInTheName", exampleWith(0, "Primjer\x1A", lf) + "\r",
                 onlyTheName("Primjer")},
        LineCase{"lfLinesOneCrInTheMiddle", exampleWith(1, "100\r", lf),
                 [] {
                     WatershedForm form = onlyTheName("Primjer sliva\n100");
                     form.text(2) = lf(exampleLines()).substr(18, 255);  // what follows "100\r\n"
                     return form;
                 }()},
        LineCase{"neitherCrNorLf",
                 "Sliv\x1A"
                 "9",
                 onlyTheName("Sliv")}),
    vodaris::test::rowName);

TEST(ReadDataFile, EmptyCoefficientLineKeepsThePreviousShares) {
    WatershedForm current;
    current.sharesOf(CoefKind::Xa) = {1, 2, 3, 4, 5, 6, 79};
    auto lines = exampleLines();
    lines.erase(lines.begin() + 47, lines.begin() + 54);  // the Xa shares
    lines[46] = "";
    const auto form = read(crlf(lines), current);
    EXPECT_EQ(form.text(11), "");
    EXPECT_EQ(form.sharesOf(CoefKind::Xa), current.sharesOf(CoefKind::Xa));
    EXPECT_EQ(form.sharesOf(CoefKind::Y), workedExampleForm().sharesOf(CoefKind::Y));
    EXPECT_EQ(form.text(12), "0.40");
    EXPECT_EQ(form.sharesOf(CoefKind::Fi), workedExampleForm().sharesOf(CoefKind::Fi));
}

// Count and share lines: what the line holds, and the value read.
struct IntegerCase {
    const char* name;
    std::string line;
    int value;
};

class IntegerLine : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerLine, IsRead) {
    auto lines = exampleLines();
    lines[40] = GetParam().line;  // the fifth Y share
    EXPECT_EQ(read(crlf(lines)).sharesOf(CoefKind::Y)[4], GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    ReadDataFile, IntegerLine,
    ::testing::Values(IntegerCase{"plain", "100", 100}, IntegerCase{"blanksAndTabAround", " \t 25 ", 25},
                      IntegerCase{"restOfLineSkipped", "25 x", 25}, IntegerCase{"plusSign", "+7", 7},
                      IntegerCase{"negative", "-3", -3}, IntegerCase{"hexadecimal", "$1E", 30},
                      IntegerCase{"negativeHexadecimal", "-$10", -16}, IntegerCase{"largest16Bit", "32767", 32767},
                      IntegerCase{"smallest16Bit", "-32768", -32768},
                      // Only the first 32 characters of the run count.
                      IntegerCase{"runOf32", std::string(32, '0') + "12", 0},
                      IntegerCase{"leadingZeros", std::string(30, '0') + "12", 12}),
    vodaris::test::rowName);

TEST(ReadDataFile, CountLineSkipsControlCharactersAcrossLineEnds) {
    auto lines = exampleLines();
    lines[7] = "";
    lines.insert(lines.begin() + 8, " \t4");  // the count is on the next line
    const auto form = read(crlf(lines));
    EXPECT_EQ(form.liz, workedExampleForm().liz);
    EXPECT_EQ(form, workedExampleForm());
}

struct ReadFailureCase {
    const char* name;
    std::size_t line;
    std::string text;
    std::string message;
};

class ReadFailure : public ::testing::TestWithParam<ReadFailureCase> {};

TEST_P(ReadFailure, EndsTheLoadWithItsText) {
    auto lines = exampleLines();
    lines[GetParam().line] = GetParam().text;
    EXPECT_EQ(readError(crlf(lines)), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    ReadDataFile, ReadFailure,
    ::testing::Values(ReadFailureCase{"countNotAnInteger", 7, "x3", "Invalid numeric input"},
                      ReadFailureCase{"countWithPoint", 13, "3.0", "Invalid numeric input"},
                      ReadFailureCase{"shareWithExponent", 36, "1e2", "Invalid numeric input"},
                      ReadFailureCase{"dollarWithoutDigits", 36, "$", "Invalid numeric input"},
                      // Beyond the 32-bit range a count is no number at all.
                      ReadFailureCase{"countBelow32Bit", 7, "-3000000000", "Invalid numeric input"},
                      ReadFailureCase{"countPast32Bit", 7, "2147483648", "Invalid numeric input"},
                      ReadFailureCase{"countAtThe32BitLowest", 7, "-2147483648", "Range check error"},
                      ReadFailureCase{"countOf31", 7, "31", "Range check error"},
                      ReadFailureCase{"negativeCount", 13, "-1", "Range check error"},
                      ReadFailureCase{"shareBeyond16Bit", 47, "32768", "Range check error"},
                      ReadFailureCase{"shareBelow16Bit", 64, "-32769", "Range check error"},
                      ReadFailureCase{"listLineWithComma", 15, "12,5", "'12,5' is not a valid floating point value"},
                      ReadFailureCase{"emptyListLine", 9, "", "'' is not a valid floating point value"},
                      ReadFailureCase{"listLineTooLarge", 8, "1E39", "Floating point overflow"}),
    vodaris::test::rowName);

// --- The real file system -------------------------------------------------

std::string loadError(const std::string& path) {
    try {
        loadDataFile(path, WatershedForm{});
    } catch (const CommandError& e) {
        return e.what();
    }
    return "(no error)";
}

std::string saveError(const std::string& path, const WatershedForm& form) {
    try {
        saveDataFile(path, form);
    } catch (const CommandError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(DataFileOnDisk, SaveThenLoad) {
    TempDir dir;
    const std::string path = dir.file("sliv.vdr");
    saveDataFile(path, workedExampleForm());
    EXPECT_EQ(readFile(path), crlf(exampleLines()));
    EXPECT_EQ(loadDataFile(path, WatershedForm{}), workedExampleForm());

    WatershedForm shorter;
    shorter.text(5) = "drugi";
    saveDataFile(path, shorter);  // replaces the longer file completely
    EXPECT_EQ(readFile(path), dataFileBytes(shorter));
    EXPECT_EQ(test::folderEntries(dir.path()), std::set<std::string>{"sliv.vdr"});
}

// Whether a file holds a CR is known only at its end: a long file, and a pipe
// that cannot go back, are read whole first, with no copy anywhere, so a
// TMPDIR that takes no file changes nothing.
enum class Source { file, pipe, pipeWithoutTmp };
const char* const kSourceNames[] = {"file", "pipe", "pipeWithoutTmp"};
void PrintTo(Source s, std::ostream* os) { *os << kSourceNames[static_cast<int>(s)]; }

struct LongFileCase {
    const char* name;
    std::string bytes;
    WatershedForm form;
};

const std::string kLongText(300000, 'N');

const LongFileCase kLongFiles[] = {
    {"lfOnlyLongName", exampleWith(0, kLongText, lf), exampleFormWith(5, kLongText.substr(0, 255))},
    {"lfLinesCrAtTheEnd", exampleWith(0, kLongText, lf) + "\r", onlyTheName(kLongText.substr(0, 255))},
    // The CR comes early, the lines after it long after.
    {"crlfLongF", exampleWith(1, kLongText), exampleFormWith(2, kLongText.substr(0, 255))},
};

class LongFile : public ::testing::TestWithParam<std::tuple<Source, LongFileCase>> {};

std::string longFileName(const ::testing::TestParamInfo<LongFile::ParamType>& info) {
    return std::string(kSourceNames[static_cast<int>(std::get<0>(info.param))]) + "_" + std::get<1>(info.param).name;
}

TEST_P(LongFile, IsReadByItsLineEnds) {
    const auto& [source, c] = GetParam();
    TempDir dir;
    const std::string path = dir.file("sliv.vdr");
    const test::ScopedEnv tmp("TMPDIR", source == Source::pipeWithoutTmp ? dir.file("missing").c_str() : nullptr);
    pid_t writer = -1;
    if (source == Source::file) {
        writeFile(path, c.bytes);
    } else {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        writer = ::fork();
        if (writer == 0) {
            const int fd = ::open(path.c_str(), O_WRONLY);
            for (std::string_view rest = c.bytes; fd >= 0 && !rest.empty();) {
                const ssize_t n = ::write(fd, rest.data(), rest.size());
                if (n <= 0) break;
                rest.remove_prefix(static_cast<std::size_t>(n));
            }
            ::_exit(0);
        }
        ASSERT_GT(writer, 0);
    }
    const auto form = loadDataFile(path, WatershedForm{}, InputKind::Stream);
    if (writer > 0) ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(form, c.form);
}

INSTANTIATE_TEST_SUITE_P(DataFileOnDisk, LongFile,
                         ::testing::Combine(::testing::Values(Source::file, Source::pipe, Source::pipeWithoutTmp),
                                            ::testing::ValuesIn(kLongFiles)),
                         longFileName);

TEST(DataFileOnDisk, OpenFailures) {
    TempDir dir;
    EXPECT_EQ(loadError(dir.file("missing.vdr")), "File not found");
    EXPECT_EQ(loadError(dir.file("no/such/folder.vdr")), "Invalid filename");
    EXPECT_EQ(loadError(dir.folder("folder.vdr")), "File access denied");
    EXPECT_EQ(saveError(dir.file("no/such/folder.vdr"), WatershedForm{}), "Invalid filename");
    EXPECT_EQ(saveError(dir.path() + "/folder.vdr", WatershedForm{}), "File access denied");
}

// Root reads every file whatever its permission bits: the load runs as the
// ordinary user, who reads the file until its bits are taken away.
TEST(DataFileOnDisk, UnreadableFileIsAccessDenied) {
    TempDir dir;
    const std::string file = dir.file("closed.vdr");
    writeFile(file, crlf(exampleLines()));
    test::giveToOrdinaryUser(dir.path());
    test::giveToOrdinaryUser(file);
    const auto readable = test::asOrdinaryUser([&] { return loadError(file); });
    if (!readable) GTEST_SKIP() << "no ordinary user to run as";
    EXPECT_EQ(*readable, "(no error)");
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    EXPECT_EQ(test::asOrdinaryUser([&] { return loadError(file); }), "File access denied");
}

TEST(DataFileOnDisk, SaveIntoReadOnlyFolderIsAccessDenied) {
    TempDir dir;
    const std::string folder = dir.folder("ro");
    writeFile(folder + "/sliv.vdr", "earlier\r\n");
    test::ReadOnly readOnlyFile(folder + "/sliv.vdr"), readOnly(folder);
    if (!readOnlyFile.ok()) GTEST_SKIP() << readOnlyFile.reason();
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.reason();
    EXPECT_EQ(saveError(folder + "/sliv.vdr", workedExampleForm()), "File access denied");
    EXPECT_EQ(saveError(folder + "/new.vdr", workedExampleForm()), "File access denied");
    EXPECT_EQ(readFile(folder + "/sliv.vdr"), "earlier\r\n");
    EXPECT_EQ(test::folderEntries(folder), std::set<std::string>{"sliv.vdr"});
}

// A save that fails leaves the earlier file whole and no temporary behind.
TEST(DataFileOnDisk, FullDiskKeepsTheEarlierFile) {
    TempDir dir;
    const std::string mountPoint = dir.folder("disk");
    auto disk = test::ScopedMount::tmpfs(mountPoint, 64 * 1024);
    if (!disk.ok()) GTEST_SKIP() << disk.reason();
    const std::string path = mountPoint + "/sliv.vdr";
    saveDataFile(path, workedExampleForm());
    test::fillFileSystem(mountPoint);

    WatershedForm bigger = workedExampleForm();
    bigger.text(5) = std::string(255, 'n');
    EXPECT_EQ(saveError(path, bigger), "Disk full");
    EXPECT_EQ(readFile(path), crlf(exampleLines()));
    EXPECT_EQ(test::folderEntries(mountPoint), (std::set<std::string>{"filler", "sliv.vdr"}));
    EXPECT_EQ(saveError(mountPoint + "/new.vdr", bigger), "Disk full");
    EXPECT_EQ(test::folderEntries(mountPoint), (std::set<std::string>{"filler", "sliv.vdr"}));
}

// A load that fails hands nothing over: the record stays as it was, also when
// the failure comes late in the file.
TEST(DataFileOnDisk, FailedLoadLeavesTheRecordAsItWas) {
    TempDir dir;
    WatershedForm record;
    record.text(5) = "earlier";
    record.liz = contourList({"1", "2"});
    record.sharesOf(CoefKind::Y) = {100, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const WatershedForm before = record;

    auto lines = exampleLines();
    lines[15] = "12,5";  // the second f line
    writeFile(dir.file("bad.vdr"), crlf(lines));
    lines = exampleLines();
    lines[62] = "40000";  // the last but two Fi share
    writeFile(dir.file("late.vdr"), crlf(lines));

    for (const char* name : {"bad.vdr", "late.vdr", "missing.vdr"}) {
        bool failed = false;
        try {
            record = loadDataFile(dir.file(name), record);
        } catch (const CommandError&) {
            failed = true;
        }
        EXPECT_TRUE(failed) << name;
        EXPECT_EQ(record, before) << name;
    }
}

}  // namespace
}  // namespace vodaris
