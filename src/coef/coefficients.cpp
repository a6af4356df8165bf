/*
 * Keeps the category tables of Y, Xa and Fi and works out a coefficient from the percentage shares
 * of its categories. Captions, values and the weighted sum all reach the tables through category,
 * which maps a kind and a number to a row. The last two functions convert between texts and
 * numbers for shares and coefficients.
 */
#include "coef/coefficients.h"

#include <array>

#include "model/number_text.h"

namespace vodaris {

namespace {

struct Category {
    const char* text;
    Ext value;
};

// A row's position is its category number, and shares are matched to rows by position, so
// reordering rows would change results. Characters such as { and ~ are YUSCII letters and must
// stay.
constexpr std::array<Category, 10> kY = {{
    {"Pijeskovi, {ljunak i nevezana zemlji{ta:", 2.0L},
    {"Les, tufovi slatine, stepska zemlji{ta...:", 1.6L},
    {"Raspadnuti kre~njaci i laporci:", 1.2L},
    {"Serpentini, crveni pe{~ari, fli{ne naslage:", 1.1L},
    {"Podzoli i parapodzoli, raspadnuti {kriljci:", 1.0L},
    {"Jedri i {kriljasti kre~njaci, crvenice i humusoidna zemlji{ta:", 0.9L},
    {"Gajnja~e i planinska zemlji{ta:", 0.8L},
    {"Smonice, ritske oranice i mo~varna zemlji{ta:", 0.6L},
    {"^ernozemi i aluvijalni nanosi dobre strukture:", 0.5L},
    {"Goli, kompaktni eruptivi:", 0.25L},
}};

// Not in descending order: "Livade:" (0.4) comes before "Degradirane {ume:" (0.6).
constexpr std::array<Category, 7> kXa = {{
    {"Goleti:", 1.0L},
    {"Oranice:", 0.9L},
    {"Vo}njaci i vinogradi:", 0.7L},
    {"Planinski pa{njaci:", 0.6L},
    {"Livade:", 0.4L},
    {"Degradirane {ume:", 0.6L},
    {"[ume dobrog sklopa:", 0.05L},
}};

constexpr std::array<Category, 10> kFi = {{
    {"Dubinska erozija:", 1.0L},
    {"80% sliva pod brazdastom i jaru`astom erozijom:", 0.9L},
    {"50% sliva pod brazdastom i jaru`astom erozijom:", 0.8L},
    {"100% sliva pod povr{inskom erozijom:", 0.7L},
    {"100% sliva pod povr{inskom erozijom, bez vidljivih brazda, jaruga i odrona:", 0.6L},
    {"50% sliva pod povr{inskom erozijom:", 0.5L},
    {"20% sliva pod povr{inskom erozijom:", 0.3L},
    {"U koritima vodotoka ima manjih kli`enja:", 0.2L},
    {"Sliv prete`no pod oranicama:", 0.15L},
    {"Sliv pod {umama i vi{egodi{njom vegetacijom:", 0.1L},
}};

// i counts from 1; an i of 0 wraps to a huge index, which at() refuses by throwing
// std::out_of_range.
const Category& category(CoefKind kind, int i) {
    const auto index = static_cast<std::size_t>(i - 1);
    switch (kind) {
    case CoefKind::Y: return kY.at(index);
    case CoefKind::Xa: return kXa.at(index);
    case CoefKind::Fi: break;
    }
    return kFi.at(index);
}

}  // namespace

std::string_view categoryText(CoefKind kind, int i) { return category(kind, i).text; }

Real48 categoryValue(CoefKind kind, int i) { return Real48::store(category(kind, i).value); }

Real48 weightedCoefficient(CoefKind kind, const Shares& shares) {
    Real48 sum;
    for (int i = 1; i <= categoryCount(kind); ++i) {
        const Ext share = shares[static_cast<std::size_t>(i - 1)];
        // For Xa, 50 in row 1 and 50 in row 5 give 0.5 + 0.2 = 0.7. That the shares total 100 is
        // not checked here.
        sum = Real48::store(sum + categoryValue(kind, i) * (share / 100.0L));
    }
    return sum;
}

std::string coefficientText(Ext value) { return formatNumber(value, NumberFormat::coefficient()); }

std::optional<std::int32_t> shareTextValue(std::string_view text) {
    // parseInteger refuses an empty text, so this case must come first; blanks alone are still
    // refused.
    if (text.empty()) return 0;
    return parseInteger(text);
}

}  // namespace vodaris
