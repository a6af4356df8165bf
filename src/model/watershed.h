#pragma once
// The input of one watershed as the main window holds it: field texts by
// field number, the two contour lists and the three coefficient share arrays.
// The window copies its widgets into this record and back; the data file and
// the computation work on it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/fields.h"
#include "model/real48.h"

namespace vodaris {

struct ContourEntry {
    std::string text;  // the line shown in the list box
    Real48 value;
};

struct ContourList {
    static constexpr int kCapacity = 30;
    std::vector<ContourEntry> entries;

    int count() const { return static_cast<int>(entries.size()); }
    bool full() const { return count() >= kCapacity; }
    friend bool operator==(const ContourList&, const ContourList&);
};

// Coefficient kinds, numbered as the dialog's CoefKind.
enum class CoefKind : std::int16_t { Y = 1, Xa = 2, Fi = 3 };
inline constexpr std::array<CoefKind, 3> kCoefKinds = {CoefKind::Y, CoefKind::Xa, CoefKind::Fi};
inline constexpr int coefIndex(CoefKind k) { return static_cast<int>(k) - 1; }
// The field that holds the weighted coefficient of a kind: 10, 11, 12.
inline constexpr int coefField(CoefKind k) { return field::Y - 1 + static_cast<int>(k); }
inline constexpr CoefKind coefKindOf(int coefficientField) {
    return static_cast<CoefKind>(coefficientField - field::Y + 1);
}
// The categories of a kind, and so the shares a data file holds for it.
inline constexpr int categoryCount(CoefKind k) { return k == CoefKind::Xa ? 7 : 10; }

using Shares = std::array<std::int16_t, 10>;  // element i-1 is category i

// The most characters a field holds: a data file's text line keeps at most
// this many, and the window hands no more to the core.
inline constexpr std::size_t kMaxFieldText = 255;

struct WatershedForm {
    std::array<std::string, kMaxFieldNumber + 1> texts{};  // by field number; unused numbers stay empty
    ContourList liz;                                       // ListBox1, entered through Edit1
    ContourList f;                                         // ListBox2, entered through Edit3
    std::array<Shares, 3> shares{};                        // YShares, XaShares, FiShares

    std::string& text(int fieldNumber) { return texts.at(static_cast<std::size_t>(fieldNumber)); }
    const std::string& text(int fieldNumber) const { return texts.at(static_cast<std::size_t>(fieldNumber)); }
    Shares& sharesOf(CoefKind k) { return shares[static_cast<std::size_t>(coefIndex(k))]; }
    const Shares& sharesOf(CoefKind k) const { return shares[static_cast<std::size_t>(coefIndex(k))]; }

    friend bool operator==(const WatershedForm&, const WatershedForm&);
};

// The list that a contour entry field adds to (Liz's for Edit1, f's for
// Edit3), of a form or of any record that keeps the two lists as liz and f.
template <class Form>
auto& contourListOf(Form& form, int entryField) {
    return entryField == field::Liz ? form.liz : form.f;
}

}  // namespace vodaris
