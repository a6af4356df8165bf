#pragma once
// The main window's fields by number: what each holds, its hint, the group
// the checks and the form take it in, and its place in the data file. The
// window, the checks, the data file and the command-line report all read
// this one table.

#include <array>
#include <cstddef>
#include <string_view>

namespace vodaris {

// What a field holds.
enum class FieldRole {
    Name,          // the watershed name, any text
    Number,        // a value typed as a number
    ContourEntry,  // the entry field of a contour list: its text is kept, never checked
    Coefficient,   // a weighted coefficient, written by its commands
};

// The field's place on the form, which is also the order of the checks.
enum class FieldGroup { Name, Geometry, Contours, Relief, Network, Runoff, Erosion, Coefficients };

struct FieldInfo {
    int number;               // the N of EditN
    std::string_view symbol;  // as the report and the form name it
    FieldRole role;
    FieldGroup group;
    std::string_view hint;  // the tooltip, 8-bit text; "" for none
    // A coefficient's caption on the form, 8-bit text with the symbol in its
    // parentheses (the window draws the Greek letter of Fi over blanks); ""
    // for the other fields.
    std::string_view caption = {};
};

// The field numbers by what they hold.
namespace field {
inline constexpr int Liz = 1, F = 2, f = 3, O = 4, Name = 5, Lv = 6, Lb = 7, Fv = 8, Fm = 9;
inline constexpr int Y = 10, Xa = 11, Fi = 12;
inline constexpr int h0 = 24, dh = 25, Hmin = 26, Hmax = 27, SumaL = 28, Lm = 30;
inline constexpr int fp = 31, fpp = 32, fo = 33, fs = 34, ft = 35, fg = 36;
inline constexpr int hb = 37, to = 38, Hgod = 39;
}  // namespace field

inline constexpr int kMaxFieldNumber = 39;

// In the order of the data file's lines: the name, the geometry, the Liz
// list block with its entry field, the f block with its entry field, the
// relief to erosion values, the coefficients each with its shares.
inline constexpr std::array<FieldInfo, 27> kFields = {{
    {field::Name, "Naziv sliva", FieldRole::Name, FieldGroup::Name, ""},
    {field::F, "F", FieldRole::Number, FieldGroup::Geometry, "Povrsina sliva"},
    {field::O, "O", FieldRole::Number, FieldGroup::Geometry, "Duzina linije vododjelnice"},
    {field::Lv, "Lv", FieldRole::Number, FieldGroup::Geometry, "Duzina sliva po matici glavnog vodotoka"},
    {field::Lb, "Lb", FieldRole::Number, FieldGroup::Geometry, "Duzina sliva mjerena serijom paralelnih linija"},
    {field::Fv, "Fv", FieldRole::Number, FieldGroup::Geometry, "Povrsina veceg dijela sliva"},
    {field::Fm, "Fm", FieldRole::Number, FieldGroup::Geometry, "Povrsina manjeg dijela sliva"},
    {field::Liz, "Liz", FieldRole::ContourEntry, FieldGroup::Contours, "Duzina izohipse"},
    {field::f, "f", FieldRole::ContourEntry, FieldGroup::Contours, "Povrsina izmedju susjednih izohipsi"},
    {field::h0, "h0", FieldRole::Number, FieldGroup::Relief, "Nadmorska visina najnize izohipse"},
    {field::dh, "dh", FieldRole::Number, FieldGroup::Relief, "Ekvidistanca"},
    {field::Hmin, "Hmin", FieldRole::Number, FieldGroup::Relief, "Najniza kota u slivu"},
    {field::Hmax, "Hmax", FieldRole::Number, FieldGroup::Relief, "Najvisa kota u slivu"},
    {field::SumaL, "Suma L", FieldRole::Number, FieldGroup::Network,
     "Duzina glavnog vodotoka sa pritokama I i II reda"},
    {field::Lm, "Lm", FieldRole::Number, FieldGroup::Network, "Rastojanje izmedju izvorista i usca"},
    {field::fp, "fp", FieldRole::Number, FieldGroup::Runoff, "Dio sliva sastavljen od jako vodopropusnih tvorevina"},
    {field::fpp, "fpp", FieldRole::Number, FieldGroup::Runoff,
     "Dio sliva sastavljen od srednje vodopropusnih tvorevina"},
    {field::fo, "fo", FieldRole::Number, FieldGroup::Runoff, "Dio sliva sastavljen od slabo vodopropusnih tvorevina"},
    {field::fs, "fs", FieldRole::Number, FieldGroup::Runoff, "Dio sliva pod sumom"},
    {field::ft, "ft", FieldRole::Number, FieldGroup::Runoff, "Dio sliva pod travama i vocnjacima"},
    {field::fg, "fg", FieldRole::Number, FieldGroup::Runoff, "Dio sliva pod goletima i oranicama"},
    {field::hb, "hb", FieldRole::Number, FieldGroup::Runoff, "Visina bujicne kise"},
    {field::to, "to", FieldRole::Number, FieldGroup::Erosion, "Srednja godisnja temperatura vazduha"},
    {field::Hgod, "Hgod", FieldRole::Number, FieldGroup::Erosion, "Srednja godisnja kolicina padavina"},
    {field::Y, "Y", FieldRole::Coefficient, FieldGroup::Coefficients, "",
     "Tipovi zemlji{nih tvorevina i srodne vrste (Y):"},
    {field::Xa, "Xa", FieldRole::Coefficient, FieldGroup::Coefficients, "", "Ure|enje sliva (Xa):"},
    {field::Fi, "Fi", FieldRole::Coefficient, FieldGroup::Coefficients, "",
     "Brojni ekvivalent vidljivih i jasno izra`enih procesa erozije zemlji{ta (Fi):"},
}};

// Every field number, in the table's order.
inline constexpr std::array<int, kFields.size()> kFieldNumbers = [] {
    std::array<int, kFields.size()> numbers{};
    for (std::size_t i = 0; i < kFields.size(); ++i) numbers[i] = kFields[i].number;
    return numbers;
}();

// The row of a field number; nullptr for a number no field carries.
constexpr const FieldInfo* fieldInfo(int number) {
    for (const FieldInfo& f : kFields) {
        if (f.number == number) return &f;
    }
    return nullptr;
}

// The tooltip of a field ("" for a field without one or a number no field carries).
constexpr std::string_view fieldHint(int number) {
    const FieldInfo* f = fieldInfo(number);
    return f ? f->hint : std::string_view();
}

}  // namespace vodaris
