// The second worked example (tests/calc/reference/second_example.vdr): every
// held quantity, bit for bit, against the values that the independent
// reference computation reference/rezultati_reference.py worked out with
// exact rational arithmetic. Each step of the running sums of Hsr and Isr
// rounds in this example, and the script makes sure that leaving those
// roundings out changes the held Hsr and Isr; its report does not show them.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "../support/cases.h"
#include "../support/scratch.h"
#include "calc/rezultati.h"
#include "storage/data_file.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

// The directory macro must expand to a string literal, since it is joined to the path at compile
// time. The trailing slash lets callers append a bare file name.
const std::string kReference = VODARIS_SOURCE_DIR "/tests/calc/reference/";

// "NAME SIGNIFICAND EXPONENT" lines: NAME = SIGNIFICAND * 2^EXPONENT.
std::map<std::string, Ext, std::less<>> referenceQuantities() {
    std::map<std::string, Ext, std::less<>> out;
    const std::string text = test::readFile(kReference + "second_example.quantities");
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // Without a final newline, find gives npos and substr has already taken the whole rest, so
        // the rest is dropped. Using end + 1 there would wrap to 0 and the loop would never end.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::size_t a = line.find(' '), b = line.find(' ', a + 1);
        std::int64_t significand = 0;
        int exponent = 0;
        const char* first = line.data() + a + 1;
        const char* middle = line.data() + b;
        const char* last = line.data() + line.size();
        // The npos tests stand first so that from_chars never runs on a line lacking a space.
        // Comparing the returned pointer with the field's end refuses trailing characters: "12x"
        // stops at the x. A blank line counts as unreadable too.
        if (a == std::string_view::npos || b == std::string_view::npos ||
            std::from_chars(first, middle, significand).ptr != middle ||
            std::from_chars(middle + 1, last, exponent).ptr != last) {
            ADD_FAILURE() << "unreadable line: " << line;
            continue;
        }
        // Scaling by a power of two moves only the exponent, so no decimal conversion can blur the
        // value: "q 5 -2" gives 5 * 2^-2 = 1.25. A repeated name replaces the earlier value.
        out[std::string(line.substr(0, a))] = std::ldexp(static_cast<Ext>(significand), exponent);
    }
    return out;
}

// The example is computed on the first call and shared by all the parameterized tests, so a
// refusal is reported only in the test that happens to run first. The later ones then compare the
// default Computation.
const Computation& secondExample() {
    static const Computation c = [] {
        WatershedForm form = readDataFile(test::readFile(kReference + "second_example.vdr"), WatershedForm{});
        // Trimming comes before the check and the computation, because both work on this same
        // form.
        trimFields(form);
        EXPECT_FALSE(checkBeforeComputing(form));
        auto outcome = compute(form);
        // The variant is tested before std::get, which would throw on the wrong alternative.
        if (!std::holds_alternative<Computation>(outcome)) {
            ADD_FAILURE() << "refused at Edit" << std::get<CheckFailure>(outcome).field;
            return Computation{};
        }
        return std::get<Computation>(outcome);
    }();
    return c;
}

struct HeldCase {
    const char* name;
    // A pointer to member lets one test body read whichever quantity the row names.
    Real48 WatershedResults::*quantity;
};

class SecondExample : public ::testing::TestWithParam<HeldCase> {};

TEST_P(SecondExample, HeldValueIsTheReferences) {
    static const auto reference = referenceQuantities();
    const auto found = reference.find(GetParam().name);
    // This has to be fatal, because the lines below dereference the iterator.
    ASSERT_NE(found, reference.end()) << "not in the reference file";
    const Ext held = (secondExample().results.*GetParam().quantity).value();
    // Equality is exact on purpose: a difference in the last bit must fail. The casts to double
    // serve the message only, and the difference is taken before its cast so that a tiny one still
    // shows.
    EXPECT_EQ(held, found->second) << "held " << static_cast<double>(held) << ", difference "
                                   << static_cast<double>(held - found->second);
}

// Each name is the key looked up in the reference, and case matters: "A" and "a" are two
// quantities. A new row needs a line of the same name in the quantities file.
INSTANTIATE_TEST_SUITE_P(
    Rezultati, SecondExample,
    ::testing::Values(HeldCase{"A", &WatershedResults::A}, HeldCase{"m", &WatershedResults::m},
                      HeldCase{"B", &WatershedResults::B}, HeldCase{"a", &WatershedResults::a},
                      HeldCase{"Hsr", &WatershedResults::Hsr}, HeldCase{"D", &WatershedResults::D},
                      HeldCase{"Isr", &WatershedResults::Isr}, HeldCase{"Hleb", &WatershedResults::Hleb},
                      HeldCase{"Er", &WatershedResults::Er}, HeldCase{"G", &WatershedResults::G},
                      HeldCase{"K", &WatershedResults::K}, HeldCase{"S1", &WatershedResults::S1},
                      HeldCase{"S2", &WatershedResults::S2}, HeldCase{"W", &WatershedResults::W},
                      HeldCase{"twoGDF", &WatershedResults::twoGDF}, HeldCase{"Qmax", &WatershedResults::Qmax},
                      HeldCase{"T", &WatershedResults::T}, HeldCase{"Z", &WatershedResults::Z},
                      HeldCase{"Wgod", &WatershedResults::Wgod}, HeldCase{"Ru", &WatershedResults::Ru},
                      HeldCase{"Ggod", &WatershedResults::Ggod}, HeldCase{"GgodPerKm2", &WatershedResults::GgodPerKm2},
                      HeldCase{"h0k", &WatershedResults::h0k}, HeldCase{"dhk", &WatershedResults::dhk},
                      HeldCase{"Hmink", &WatershedResults::Hmink}, HeldCase{"Hmaxk", &WatershedResults::Hmaxk},
                      HeldCase{"hbk", &WatershedResults::hbk}, HeldCase{"Hgodk", &WatershedResults::Hgodk}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris
