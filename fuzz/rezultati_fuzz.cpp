// The main command's whole road on any data file: load, then "&Rezultati".
// A refusal is the first check that fails, in the command's order; an error
// is one of the command's texts; a report has the report's layout, one line
// per label and list entry, every line ending in CR LF.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "../tests/support/road.h"
#include "calc/rezultati.h"
#include "model/number_text.h"
#include "property.h"
#include "storage/data_file.h"

namespace {

using namespace vodaris;

using test::runRezultati;

// Having passed this test is what lets sharesSumToOne and checkReport dereference numberCheck of
// the same field without looking first.
bool numeric(const WatershedForm& form, int field) { return numberCheck(form.text(field)).has_value(); }

// The checks of the fields and lists, in the order the command runs them.
std::optional<CheckFailure> firstRefusal(const WatershedForm& form) {
    // The order of the numbers is part of the property: with several bad fields, the one named
    // must be the earliest in this sequence.
    for (int number : {field::F, field::O, field::Lv, field::Lb, field::Fv, field::Fm}) {
        if (!numeric(form, number)) return CheckFailure{number, {}};
    }
    const int n = form.liz.count();
    const int m = form.f.count();
    // With both lists empty, Liz is the one named. Past these two returns n and m are at least 1,
    // so the count rule compares two filled lists.
    if (n == 0) return CheckFailure{field::Liz, {}};
    if (m == 0) return CheckFailure{field::f, {}};
    // The f list must hold one entry more than Liz, and the refusal names the list that is too
    // short. With m = 5, n = 4 passes, n = 3 names Liz, and n = 5 names f.
    if (n != m - 1) return CheckFailure{n < m - 1 ? field::Liz : field::f, kCountRuleMessage};
    for (int number : {field::h0, field::dh, field::Hmin, field::Hmax, field::SumaL, field::Lm, field::fp, field::fpp,
                       field::fo, field::fs, field::ft, field::fg, field::hb, field::to, field::Hgod}) {
        if (!numeric(form, number)) return CheckFailure{number, {}};
    }
    // These three are only asked not to be empty. A text here that is no number passes, and may
    // end the command with a conversion error, which isCommandErrorText accepts.
    for (int number : {field::Y, field::Xa, field::Fi}) {
        if (form.text(number).empty()) return CheckFailure{number, {}};
    }
    // An empty result does not promise a report: the two share sums and the Hmax check are left to
    // the caller, which looks at them once these checks have passed.
    return std::nullopt;
}

// Adds three fields with consecutive numbers, starting at `first`. Call it only when firstRefusal
// found nothing, since each numberCheck result is dereferenced untested.
bool sharesSumToOne(const WatershedForm& form, int first) {
    Ext sum = 0.0L;
    for (int field = first; field < first + 3; ++field) sum += convertAndStore(*numberCheck(form.text(field)));
    // The limit is inclusive and works in both directions. Shares of 0.2, 0.3 and 0.5 pass; 0.33
    // three times leaves 0.01 and fails.
    return std::fabs(1.0L - sum) <= 1e-7L;
}

// One expected line of the report; numberOf matches a real line against it.
struct Line {
    std::string_view label;
    int decimals;  // -1: a line without a number
    std::string_view suffix;
};

// The eight lines between the blank line after the name and "Liz :". Their order is the report's
// order, and checkReport counts on "F = " being the third.
constexpr Line kHead[] = {{"Ulazni podaci:", -1, ""}, {"--------------------------------------", -1, ""},
                          {"F = ", 2, "km2"},         {"O = ", 2, "km"},
                          {"Lv = ", 2, "km"},         {"Lb = ", 2, "km"},
                          {"Fv = ", 2, "km2"},        {"Fm = ", 2, "km2"}};
// The 43 lines after the f list. An entry added or removed changes the 55 in checkReport, and one
// put before "Y = " also shifts the index 15 used there. The degree sign is a literal of its own
// because "\xB0C" would read the C as another hexadecimal digit.
constexpr Line kTail[] = {{"h0 = ", 0, "m"},
                          {"dh = ", 0, "m"},
                          {"Hmin = ", 1, "m"},
                          {"Hmax = ", 1, "m"},
                          {"Suma L = ", 2, "km"},
                          {"Lm = ", 2, "km"},
                          {"fp = ", 3, ""},
                          {"fpp = ", 3, ""},
                          {"fo = ", 3, ""},
                          {"fs = ", 3, ""},
                          {"ft = ", 3, ""},
                          {"fg = ", 3, ""},
                          {"hb = ", 1, "mm"},
                          {"to = ", 2,
                           "\xB0"
                           "C"},
                          {"Hgod = ", 2, "mm"},
                          {"Y = ", 2, ""},
                          {"Xa = ", 2, ""},
                          {"Fi = ", 2, ""},
                          {"", -1, ""},
                          {"Izlazni podaci:", -1, ""},
                          {"--------------------------------------", -1, ""},
                          {"A = ", 2, ""},
                          {"m = ", 2, ""},
                          {"B = ", 2, "km"},
                          {"a = ", 2, ""},
                          {"Hsr = ", 2, "m"},
                          {"D = ", 2, "m"},
                          {"Isr = ", 2, "%"},
                          {"Hleb = ", 2, "m"},
                          {"Er = ", 2, ""},
                          {"G = ", 2, ""},
                          {"K = ", 2, ""},
                          {"S1 = ", 2, ""},
                          {"S2 = ", 2, ""},
                          {"W = ", 4, "m"},
                          {"2gDF^(1/2) = ", 2, "mkm/s"},
                          {"Qmax = ", 2, "m3/s"},
                          {"T = ", 2, ""},
                          {"Z = ", 3, ""},
                          {"Wgod = ", 4, "m3/god"},
                          {"Ru = ", 3, ""},
                          {"Ggod = ", 2, "m3/god"},
                          {"Ggod/km2 = ", 2, "m3/km2god"}};

bool isNumberText(std::string_view t, int decimals) {
    // Only the length and the place of the E are looked at here, whatever number of decimals the
    // line asks for.
    if (t.size() == 26 && t.find('E') == 20) return true;  // the exponent form, from 10^36
    if (!t.empty() && t.front() == '-') t.remove_prefix(1);
    const std::size_t point = t.find('.');
    if (t.empty() || t.find_first_not_of("0123456789.") != std::string_view::npos) return false;
    // Without decimals there must be no point at all; otherwise exactly `decimals` characters
    // follow the first one. For "12.50" the size is 5 and the point at 2, so 5 - 2 - 1 = 2.
    return decimals == 0 ? point == std::string_view::npos
                         : point != std::string_view::npos && t.size() - point - 1 == std::size_t(decimals);
}

// The value of a line: label, number, suffix, nothing between.
std::string_view numberOf(std::string_view line, const Line& layout) {
    FUZZ_REQUIRE(fuzz::startsWith(line, layout.label));
    if (layout.decimals < 0) {
        FUZZ_REQUIRE(line == layout.label);
        return {};
    }
    // The strict size comparison leaves at least one character for the number. It also keeps label
    // and suffix from sharing characters and the subtraction below from wrapping. "F = 100.00km2"
    // has 13 characters, less 4 and 3, which leaves "100.00".
    FUZZ_REQUIRE(fuzz::endsWith(line, layout.suffix) && line.size() > layout.label.size() + layout.suffix.size());
    const std::string_view number =
        line.substr(layout.label.size(), line.size() - layout.label.size() - layout.suffix.size());
    FUZZ_REQUIRE(isNumberText(number, layout.decimals));
    return number;
}

// The views point into the caller's bytes, which must outlive them. An empty line gives an empty
// view.
std::vector<std::string_view> linesOf(std::string_view bytes) {
    // As the text ends in CR LF, so does whatever remains after each cut, and the search in the
    // loop finds an end every time. An empty report stops here.
    FUZZ_REQUIRE(fuzz::endsWith(bytes, "\r\n"));
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find("\r\n");
        lines.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 2);
    }
    // A CR left inside a line had no LF after it.
    for (std::string_view line : lines) FUZZ_REQUIRE(line.find('\r') == std::string_view::npos);
    return lines;
}

std::string fixed2(Ext v) { return formatNumber(v, NumberFormat::fixed(2)); }

void checkReport(std::string_view bytes, const WatershedForm& form) {
    const std::vector<std::string_view> lines = linesOf(bytes);
    const std::size_t n = static_cast<std::size_t>(form.liz.count());
    const std::size_t m = static_cast<std::size_t>(form.f.count());
    // Two opening lines, 8 of kHead, 2 list headings and 43 of kTail make 55; lists of 4 and 5
    // entries give 64 lines. Checked first, so that the indexing below stays in range.
    FUZZ_REQUIRE(lines.size() == 55 + n + m);

    FUZZ_REQUIRE(lines[0] == "Naziv sliva: " + form.text(5));
    FUZZ_REQUIRE(lines[1].empty());
    std::size_t at = 2;
    for (const Line& layout : kHead) numberOf(lines[at++], layout);
    FUZZ_REQUIRE(lines[4] == "F = " + fixed2(convertAndStore(*numberCheck(form.text(2)))) + "km2");
    FUZZ_REQUIRE(lines[at++] == "Liz :");
    for (const ContourEntry& entry : form.liz.entries)
        FUZZ_REQUIRE(lines[at++] == "       " + fixed2(entry.value) + "km");
    FUZZ_REQUIRE(lines[at++] == "f :");
    for (const ContourEntry& entry : form.f.entries)
        FUZZ_REQUIRE(lines[at++] == "       " + fixed2(entry.value) + "km2");
    // Remembers where kTail starts, 12 + n + m, because `at` moves on through the loop.
    const std::size_t tail = at;
    for (const Line& layout : kTail) numberOf(lines[at++], layout);
    FUZZ_REQUIRE(at == lines.size());
    // The coefficients are echoed as their field texts convert.
    for (int k = 0; k < 3; ++k) {
        // "Y = ", "Xa = " and "Fi = " stand at 15, 16 and 17 in kTail and take the fields 10, 11
        // and 12.
        const std::string_view line = lines[tail + 15 + static_cast<std::size_t>(k)];
        FUZZ_REQUIRE(numberOf(line, kTail[15 + k]) == fixed2(convertAndStore(form.text(10 + k))));
    }
}

// A conversion error quotes a field's text, so the expected message is rebuilt from each of the
// three fields that may cause one.
bool isCommandErrorText(const std::string& what, const WatershedForm& form) {
    if (what == kOverflowText || what == kZeroDivideText || what == kInvalidOpText) return true;
    for (int number : {field::Y, field::Xa, field::Fi}) {
        if (what == conversionErrorText(form.text(number))) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WatershedForm form;
    try {
        form = readDataFile(fuzz::bytesOf(data, size), WatershedForm{});
    } catch (const CommandError&) {
        return 0;  // the data file target covers loading
    }
    // runRezultati trims the form it is given in place, so the state before it is kept for
    // comparison.
    const WatershedForm loaded = form;

    std::variant<CheckFailure, std::string> outcome;
    try {
        outcome = runRezultati(form);
    } catch (const CommandError& e) {
        FUZZ_REQUIRE(isCommandErrorText(e.text(), form));
        // An error may only come once the field and list checks have passed; otherwise a refusal
        // was due.
        FUZZ_REQUIRE(!firstRefusal(form));
        return 0;
    }

    // The trim step leaves every field without surrounding blanks and
    // changes nothing else.
    for (int number : kFieldNumbers) FUZZ_REQUIRE(form.text(number) == trimText(loaded.text(number)));
    FUZZ_REQUIRE(form.liz == loaded.liz && form.f == loaded.f && form.shares == loaded.shares);

    // Taken from the trimmed form: a Y of blanks alone counts as empty only after the trim.
    const std::optional<CheckFailure> refusal = firstRefusal(form);
    if (const auto* failure = std::get_if<CheckFailure>(&outcome)) {
        // When an earlier check fails, field and message must both match it. Without one, only a
        // share sum or Hmax may still refuse, and the sums can be worked out because their fields
        // are known to be numeric.
        if (refusal) {
            FUZZ_REQUIRE(*failure == *refusal);
        } else if (failure->field == field::fp) {
            FUZZ_REQUIRE(failure->message == kPermeabilitySumMessage && !sharesSumToOne(form, field::fp));
        } else if (failure->field == field::fs) {
            FUZZ_REQUIRE(failure->message == kLandCoverSumMessage && !sharesSumToOne(form, field::fs));
        } else {
            FUZZ_REQUIRE(failure->field == field::Hmax && failure->message.empty());  // Hmax not above the contours
        }
        return 0;
    }
    FUZZ_REQUIRE(!refusal);
    FUZZ_REQUIRE(sharesSumToOne(form, field::fp) && sharesSumToOne(form, field::fs));
    const std::string& report = std::get<std::string>(outcome);
    checkReport(report, form);

    // The command depends on nothing but its input.
    WatershedForm again = form;
    // Compares the whole outcome, so the second run must give a report again, with the same bytes.
    FUZZ_REQUIRE(runRezultati(again) == outcome);
    return 0;
}
