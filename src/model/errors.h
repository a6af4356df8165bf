#pragma once
// Every error and refusal text of the program, and the one exception type
// that ends a command. A command shows text() in one place; texts stand here
// without the final full stop that the error box adds.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vodaris {

// An error that ends the running command: number conversion, arithmetic,
// range or input/output. Every command catches it and shows it once.
class CommandError : public std::runtime_error {
public:
    // Not checked by UndefinedBehaviorSanitizer's object type check, which
    // needs a free file descriptor: "Too many open files" is made without one.
    __attribute__((no_sanitize("vptr"))) explicit CommandError(const std::string& text)
        : std::runtime_error(text), size_(text.size()) {}
    explicit CommandError(const char* text) : CommandError(std::string(text)) {}

    // The whole text, with every byte of a quoted number text: what() ends at
    // the first NUL of "'7<NUL>5' is not a valid floating point value". The
    // base (libstdc++'s) keeps all the bytes it was given and copies them
    // without throwing; only its C string stops at a NUL.
    std::string text() const { return std::string(what(), size_); }

private:
    std::size_t size_;
};

// Arithmetic and storing a real.
inline constexpr const char* kOverflowText = "Floating point overflow";
inline constexpr const char* kZeroDivideText = "Floating point division by zero";
inline constexpr const char* kInvalidOpText = "Invalid floating point operation";

// Number conversion: "'TEXT' is not a valid floating point value".
inline std::string conversionErrorText(std::string_view text) {
    return std::string("'").append(text).append("' is not a valid floating point value");
}

// Reading a count or share.
inline constexpr const char* kInvalidNumericInputText = "Invalid numeric input";
inline constexpr const char* kRangeCheckText = "Range check error";

// Input and output, by what the operating system said.
inline constexpr const char* kFileNotFoundText = "File not found";
inline constexpr const char* kInvalidFilenameText = "Invalid filename";
inline constexpr const char* kTooManyOpenFilesText = "Too many open files";
inline constexpr const char* kAccessDeniedText = "File access denied";
inline constexpr const char* kDiskFullText = "Disk full";
inline constexpr const char* kIoErrorPrefix = "I/O error ";  // then the error number
inline constexpr const char* kStdoutErrorText = "I/O error writing standard output";
// An input that is no data file: a device, a pipe or a socket where the
// window reads, or more than any data file holds.
inline constexpr const char* kNotRegularFileText = "Not a regular file";
inline constexpr const char* kInputTooLargeText = "File too large (more than 1 MiB)";
inline constexpr const char* kTableTooLargeText = "File too large (more than 256 MiB)";
// The results dialog when REZULT.DAT cannot be read: "Cannot open file PATH".
inline constexpr const char* kCannotOpenFileText = "Cannot open file ";
// The window when its recovery file cannot be kept: "...kept in PATH: TEXT".
inline constexpr const char* kCannotKeepFormText = "The form cannot be kept in ";
// The save dialog for a name in a folder that does not exist; FOLDER first.
inline constexpr const char* kPathMissingText = "\nPath does not exist.\nPlease verify the correct path was given.";

// vodaris-report's refusals of its outputs, before anything is written:
// "OUTPUT: TEXT OTHER", the other path last.
inline constexpr const char* kSameAsDataFileText = "Same file as the data file ";
inline constexpr const char* kSameAsOutputText = "Same file as the output ";
inline constexpr const char* kReportOfBothText = "Report of two data files: ";  // "A and B"
inline constexpr const char* kNamedLikeDataFileText = "Named like a data file (.vdr)";

// A study file that is no study: "FILE:LINE:COLUMN: TEXT".
inline constexpr const char* kStudyUnknownKeyText = "Unknown key ";  // then the key in quotes
inline constexpr const char* kStudyNotChangeText = "Not a change of a value (\"+3.6\", \"-21.2%\", \"0.35\")";
inline constexpr const char* kStudySharesText = " whole percentages adding up to 100";  // after "Xa needs 7"
inline constexpr const char* kStudyNotDistributionText =
    "Not a distribution (\"\xC2\xB1"
    "10%\", \"0.8..1.2\", \"triangular 0.3 0.4 0.6\", \"normal 5%\")";
inline constexpr const char* kStudyNotCountText = "Not a whole number of 1 or more";
inline constexpr const char* kStudyNotSeedText = "Not a whole number of 0 or more";
inline constexpr const char* kStudyNotTextText = "Not a text";
inline constexpr const char* kStudyNotTableText = "Not a table";
inline constexpr const char* kStudyNotListText = "Not a list of texts";
inline constexpr const char* kStudyNotBoolText = "Not true or false";
inline constexpr const char* kStudyGridText = "A grid needs two inputs";
inline constexpr const char* kStudyListChangeText =
    "A contour list is scaled, every entry by one factor: a percentage (\"+10%\") or an amount added to its sum "
    "(\"+5\"), never a new value";
inline constexpr const char* kStudyListLawText =
    "A contour list is scaled, every entry by one factor: a law of a percentage (\"\xC2\xB1"
    "10%\", \"normal 5%\") "
    "or a normal amount added to its sum (\"normal 2\"), never a range of values";
inline constexpr const char* kStudyStepText = "Not a step (\"1%\", more than 0 and less than 100 %)";
inline constexpr const char* kStudyCorrelationPairText =
    "Not a pair of two uncertain inputs of this table (\"to,Hgod\")";
inline constexpr const char* kStudyCorrelationText = "Not a correlation (a number above -1 and below 1)";
inline constexpr const char* kStudyCorrelationTwiceText = "A pair given twice";
inline constexpr const char* kStudyNotPositiveDefiniteText =
    "The correlations are not positive definite: no inputs can have them together";
// A sensitivity row of a correlated uncertain input.
inline constexpr const char* kStudyCorrelatedSobolText =
    "No Sobol indices: the uncertain inputs are correlated, and the indices assume independent ones.";
// --uncertainty with a study file that has no [uncertainty] table, or none.
inline constexpr const char* kStudyNoUncertaintyText = "No [uncertainty] table in the study";
// A TOML number where a change is a text: "A change is a text: \"+3.6\" to
// add 3.6, \"3.6\" to replace the value" (the number as written).
inline constexpr const char* kStudyNumberNotChangeText = "A change is a text: ";
// "The study has N scenarios, more than the M a study may have".
inline constexpr const char* kStudyTooManyScenariosText = " scenarios, more than the ";
// "The study needs N GiB of memory, more than the M GiB this machine has free".
inline constexpr const char* kStudyTooLargeText = "The study needs ";

// Why a row of the sensitivity or uncertainty table has no numbers, or
// fewer than it should.
inline constexpr const char* kStudyZeroInputText = "No elasticity of an input of 0.";
// "3091 of 20000 samples refused (15.46%), the first by Edit29: ...".
inline constexpr const char* kStudySamplesRefusedText = " samples refused (";
// "The law of fp refuses every draw: Edit29: ...".
inline constexpr const char* kStudyLawRefusesText = " refuses every draw: ";

// An inputs table that is no table: "FILE:LINE: TEXT".
inline constexpr const char* kTableUnknownColumnText = "Unknown column ";  // then the name in quotes
inline constexpr const char* kTableColumnTwiceText = "A second column ";   // then the name in quotes
inline constexpr const char* kTableNoSeparatorText =
    "No ',' or ';' between the columns of the header: neither dialect of a spreadsheet's CSV";
inline constexpr const char* kTableBothSeparatorsText =
    "Both ',' and ';' in the header: its columns cannot be told apart";
inline constexpr const char* kTableOpenQuoteText = "A quoted cell without its closing quote";
inline constexpr const char* kTableAfterQuoteText = "Text after the closing quote of a cell";
inline constexpr const char* kTableNoRowsText = "No watershed in the table";
// A row of an inputs table that is refused before its checks: "EditN:
// COLUMN 'CELL': TEXT", or the count of its cells.
inline constexpr const char* kTableCellCountText = " cells, the header has ";  // "21 cells, ... 22 columns"
inline constexpr const char* kTableCellTooLongText = "More than 255 characters";

// Refusals of "&Rezultati" that come with a message.
inline constexpr const char* kCountRuleMessage =
    "Broj duzina izohipsi mora biti za jedan manji od broja povrsina izmedju izohipsi.";
inline constexpr const char* kPermeabilitySumMessage = "Zbir fp, fpp i fo mora biti 1.";
inline constexpr const char* kLandCoverSumMessage = "Zbir fs, ft i fg mora biti 1.";
// The coefficient dialog's refusal of shares that do not add up.
inline constexpr const char* kShareSumMessage = "Zbir procenata mora biti 100.";

}  // namespace vodaris
