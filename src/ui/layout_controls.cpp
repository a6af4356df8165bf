// The controls of the main window that both layouts share: names,
// containers, kinds, looks, captions, hints, tab stops and flags. Each layout
// adds the places and sizes, in this table's order, and its caption of the
// load button, Button7.

#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "model/fields.h"
#include "ui/layout.h"

namespace vodaris::ui {

namespace {

using K = ControlKind;
using L = Look;

// What both layouts share of a control. It differs from the ControlSpec that
// a layout hands the window (ui/layout.h) in what it leaves open: the
// caption one layout words its own way, the hint an edit field takes from
// the field table, and the box, which each layout gives in its own list.
struct SharedControl {
    // Both the identity of a control and, for an edit, the key to its hint: fieldNumber reads the
    // digits after "Edit", so renaming an edit here changes which entry of the field table its
    // hint is taken from.
    const char* name;
    // Matches the name of a group box row. In the table a group's row comes before the rows of the
    // controls inside it.
    const char* parent;  // "" for the window itself
    ControlKind kind;
    // Chosen apart from the kind: Button3 and Button4 are of kind Button but have the look
    // DeleteButton, so a layout can give them another font than the other buttons.
    Look look;
    // An empty string is a caption in its own right, the one the edits and lists have, so only
    // nullopt can stand for a caption still to be filled in.
    std::optional<std::string> caption;  // nullopt: the layout's own
    const char* hint;                    // an edit field's comes from the field table
    // Counted from 0 again in each container: Edit2 in GroupBox1 and GroupBox1 in the window both
    // have 0. Labels, lists and the two delete buttons have -1.
    int tab;
    unsigned flags = 0;
    // Comes after the flags, so a row that sets it must write its flags too: Edit5 gives 0 for
    // none and then its limit of 100.
    int typingLimit = 0;
};

// The caption that each layout gives itself.
const std::optional<std::string> kCaptionOfLayout = std::nullopt;

// Takes the wording from the field table, so that the label and the table cannot differ. The entry
// is dereferenced unchecked: call it only with a field that fieldInfo knows.
std::string coefficientCaption(int field) { return std::string(fieldInfo(field)->caption); }

// The caption with blanks for the symbol in its parentheses: a Greek letter
// label stands over them.
std::string captionUnderGreekSymbol(int field) {
    std::string caption = coefficientCaption(field);
    // The parentheses are part of the text searched for, so that the same letters elsewhere in the
    // caption are not taken for the symbol.
    const std::string symbol = std::string("(").append(fieldInfo(field)->symbol).append(")");
    // Only the symbol goes, the parentheses stay: + 1 steps over the opening one and - 2 leaves
    // both out of the length. With a symbol "ab", the caption "x (ab)" has its match at 2, and 2
    // characters from 3 on become three blanks: "x (   )". The caption must contain the symbol in
    // parentheses; without a match, npos + 1 wraps to 0 and the blanks would replace the caption's
    // beginning.
    caption.replace(caption.rfind(symbol) + 1, symbol.size() - 2, "   ");
    return caption;
}

// The order of the rows is a contract with the layouts: a box belongs to a control by its index
// alone. A row added, removed or moved here needs the same change in the box list of each layout.
std::span<const SharedControl, kControlCount> sharedControls() {
    // Built once, at the first call, since some captions are looked up in the field table; being
    // static, it outlives the span returned. The degree sign's literal is split before "C" because
    // C is a hexadecimal digit and would otherwise be read as part of the escape.
    static const SharedControl controls[] = {
        {"GroupBox1", "", K::Group, L::GroupCaption, "Geometrijske karakteristike sliva", "", 0},
        {"Label2", "GroupBox1", K::Label, L::Label, "F=", "", -1},
        {"Edit2", "GroupBox1", K::Edit, L::Edit, "", "", 0},
        {"Label11", "GroupBox1", K::Label, L::Unit, "km\xB2", "", -1},
        {"Label4", "GroupBox1", K::Label, L::Label, "O=", "", -1},
        {"Edit4", "GroupBox1", K::Edit, L::Edit, "", "", 1},
        {"Label12", "GroupBox1", K::Label, L::Unit, "km", "", -1},
        {"Label6", "GroupBox1", K::Label, L::Label, "Lv=", "", -1},
        {"Edit6", "GroupBox1", K::Edit, L::Edit, "", "", 2},
        {"Label13", "GroupBox1", K::Label, L::Unit, "km", "", -1},
        {"Label7", "GroupBox1", K::Label, L::Label, "Lb=", "", -1},
        {"Edit7", "GroupBox1", K::Edit, L::Edit, "", "", 3},
        {"Label14", "GroupBox1", K::Label, L::Unit, "km", "", -1},
        {"Label8", "GroupBox1", K::Label, L::Label, "Fv=", "", -1},
        {"Edit8", "GroupBox1", K::Edit, L::Edit, "", "", 4},
        {"Label16", "GroupBox1", K::Label, L::Unit, "km\xB2", "", -1},
        {"Label9", "GroupBox1", K::Label, L::Label, "Fm=", "", -1},
        {"Edit9", "GroupBox1", K::Edit, L::Edit, "", "", 5},
        {"Label15", "GroupBox1", K::Label, L::Unit, "km\xB2", "", -1},

        {"GroupBox2", "", K::Group, L::GroupCaption, "Topografske karakteristike sliva", "", 1},
        {"Label1", "GroupBox2", K::Label, L::Label, "Liz:", "", -1},
        {"ListBox1", "GroupBox2", K::List, L::List, "", "Duzine izohipsi", -1},
        {"Label3", "GroupBox2", K::Label, L::Label, "Liz = ", "", -1},
        {"Edit1", "GroupBox2", K::Edit, L::Edit, "", "", 0},
        {"Label22", "GroupBox2", K::Label, L::Unit, "km", "", -1},
        {"Button3", "GroupBox2", K::Button, L::DeleteButton, "&Obri{i", "Brisanje duzine izohipse iz spiska", -1,
         kDisabled},
        {"Label10", "GroupBox2", K::Label, L::Label, "f:", "", -1},
        {"ListBox2", "GroupBox2", K::List, L::List, "", "Povrsine izmedju susjednih izohipsi", -1},
        {"Label5", "GroupBox2", K::Label, L::Label, "f = ", "", -1},
        {"Edit3", "GroupBox2", K::Edit, L::Edit, "", "", 1},
        {"Label23", "GroupBox2", K::Label, L::Unit, "km\xB2", "", -1},
        {"Button4", "GroupBox2", K::Button, L::DeleteButton, "O&bri{i",
         "Brisanje povrsine izmedju susjednih izohipsi iz spiska", -1, kDisabled},
        {"Label17", "GroupBox2", K::Label, L::Label, "h0=", "", -1},
        {"Edit24", "GroupBox2", K::Edit, L::Edit, "", "", 2},
        {"Label24", "GroupBox2", K::Label, L::Unit, "m", "", -1},
        {"Label19", "GroupBox2", K::Label, L::Greek, "D", "", -1},
        {"Label18", "GroupBox2", K::Label, L::Label, "h=", "", -1},
        {"Edit25", "GroupBox2", K::Edit, L::Edit, "", "", 3},
        {"Label25", "GroupBox2", K::Label, L::Unit, "m", "", -1},
        {"Label20", "GroupBox2", K::Label, L::Label, "Hmin=", "", -1},
        {"Edit26", "GroupBox2", K::Edit, L::Edit, "", "", 4},
        {"Label26", "GroupBox2", K::Label, L::Unit, "m", "", -1},
        {"Label21", "GroupBox2", K::Label, L::Label, "Hmax=", "", -1},
        {"Edit27", "GroupBox2", K::Edit, L::Edit, "", "", 5},
        {"Label27", "GroupBox2", K::Label, L::Unit, "m", "", -1},

        {"GroupBox3", "", K::Group, L::GroupCaption, "Hidrolo{ke karakteristike sliva", "", 2},
        {"Label38", "GroupBox3", K::Label, L::Greek, "S", "", -1},
        {"Label29", "GroupBox3", K::Label, L::Label, "L=", "", -1},
        {"Edit28", "GroupBox3", K::Edit, L::Edit, "", "", 0},
        {"Label28", "GroupBox3", K::Label, L::Unit, "km", "", -1},
        {"Label31", "GroupBox3", K::Label, L::Label, "Lm=", "", -1},
        {"Edit30", "GroupBox3", K::Edit, L::Edit, "", "", 1},
        {"Label30", "GroupBox3", K::Label, L::Unit, "km", "", -1},

        {"GroupBox4", "", K::Group, L::GroupCaption, "Maksimalno oticanje iz sliva", "", 3},
        {"Label32", "GroupBox4", K::Label, L::Label, "fp=", "", -1},
        {"Edit31", "GroupBox4", K::Edit, L::Edit, "", "", 0},
        {"Label33", "GroupBox4", K::Label, L::Label, "fpp=", "", -1},
        {"Edit32", "GroupBox4", K::Edit, L::Edit, "", "", 1},
        {"Label34", "GroupBox4", K::Label, L::Label, "fo=", "", -1},
        {"Edit33", "GroupBox4", K::Edit, L::Edit, "", "", 2},
        {"Label35", "GroupBox4", K::Label, L::Label, "f{=", "", -1},
        {"Edit34", "GroupBox4", K::Edit, L::Edit, "", "", 3},
        {"Label36", "GroupBox4", K::Label, L::Label, "ft=", "", -1},
        {"Edit35", "GroupBox4", K::Edit, L::Edit, "", "", 4},
        {"Label37", "GroupBox4", K::Label, L::Label, "fg=", "", -1},
        {"Edit36", "GroupBox4", K::Edit, L::Edit, "", "", 5},
        {"Label39", "GroupBox4", K::Label, L::Label, "hb=", "", -1},
        {"Edit37", "GroupBox4", K::Edit, L::Edit, "", "", 6},
        {"Label43", "GroupBox4", K::Label, L::Unit, "mm", "", -1},

        {"GroupBox5", "", K::Group, L::GroupCaption, "Intenzitet erozije zemlji{ta", "", 4},
        {"Label40", "GroupBox5", K::Label, L::Label, "to=", "", -1},
        {"Edit38", "GroupBox5", K::Edit, L::Edit, "", "", 0},
        {"Label46", "GroupBox5", K::Label, L::Unit,
         "\xB0"
         "C",
         "", -1},
        {"Label41", "GroupBox5", K::Label, L::Label, "Hgod=", "", -1},
        {"Edit39", "GroupBox5", K::Edit, L::Edit, "", "", 1},
        {"Label47", "GroupBox5", K::Label, L::Unit, "mm", "", -1},
        {"Label44", "GroupBox5", K::Label, L::Label, coefficientCaption(field::Y), "", -1, kRightAligned},
        {"Edit10", "GroupBox5", K::Edit, L::Edit, "", "", 2, kReadOnly},
        {"Button8", "GroupBox5", K::Button, L::Button, "&Unos", "", 5},
        {"Button11", "GroupBox5", K::Button, L::Button, "&Izmjena", "", 8, kDisabled},
        {"Label45", "GroupBox5", K::Label, L::Label, coefficientCaption(field::Xa), "", -1},
        {"Edit11", "GroupBox5", K::Edit, L::Edit, "", "", 3, kReadOnly},
        {"Button9", "GroupBox5", K::Button, L::Button, "&Unos", "", 6},
        {"Button12", "GroupBox5", K::Button, L::Button, "&Izmjena", "", 9, kDisabled},
        {"Label48", "GroupBox5", K::Label, L::Label, captionUnderGreekSymbol(field::Fi), "", -1,
         kRightAligned | kWordWrap},
        {"Label42", "GroupBox5", K::Label, L::Greek, "j", "", -1},
        {"Edit12", "GroupBox5", K::Edit, L::Edit, "", "", 4, kReadOnly},
        {"Button10", "GroupBox5", K::Button, L::Button, "&Unos", "", 7},
        {"Button13", "GroupBox5", K::Button, L::Button, "&Izmjena", "", 10, kDisabled},

        {"Label49", "", K::Label, L::Label, "Naziv sliva:", "", -1},
        {"Edit5", "", K::Edit, L::Edit, "", "", 5, 0, 100},
        {"Button1", "", K::Button, L::Button, "&Rezultati", "", 6},
        {"Button6", "", K::Button, L::Button, "&Snimanje", "Snimanje podataka na disk", 9},
        {"Button7", "", K::Button, L::Button, kCaptionOfLayout, "Ucitavanje podataka sa diska", 10},
        {"Button2", "", K::Button, L::Button, "&Novi sliv", "Ciscenje obrasca", 7},
        {"Button5", "", K::Button, L::Button, "&Kraj", "Izlaz iz programa", 8},
    };
    // A row too many or too few stops the build here, and the fixed extent of the boxes parameter
    // does the same for a layout's list. Neither notices two rows that have changed places.
    static_assert(std::extent_v<decltype(controls)> == kControlCount);
    return controls;
}

// The number in an edit's name, which is also its number in the field table: "Edit24" gives 24.
// The prefix is skipped without a check, so the name must begin with "Edit".
int fieldNumber(const char* editName) {
    const char* digits = editName + std::strlen("Edit");
    // Stays 0 if no digits follow the prefix, as from_chars leaves its target untouched when it
    // fails.
    int number = 0;
    std::from_chars(digits, digits + std::strlen(digits), number);
    return number;
}

}  // namespace

// Joins row i of the shared table with box i of the layout. Each call returns a new vector with
// its own caption and hint strings, while name and parent still point to the table's string
// literals.
std::vector<ControlSpec> mainControls(std::span<const Box, kControlCount> boxes, std::string_view loadCaption) {
    const std::span<const SharedControl, kControlCount> shared = sharedControls();
    std::vector<ControlSpec> controls;
    controls.reserve(kControlCount);
    for (std::size_t i = 0; i < kControlCount; ++i) {
        const SharedControl& c = shared[i];
        // loadCaption reaches only the row whose caption is nullopt, Button7; empty captions stay
        // empty. An edit's hint is looked up by its number, Edit2 taking fieldHint(2), and
        // whatever its row has as a hint is ignored. The designated initialisers must keep the
        // order in which ControlSpec declares its members.
        controls.push_back({
            .name = c.name,
            .parent = c.parent,
            .kind = c.kind,
            .look = c.look,
            .caption = c.caption.value_or(std::string(loadCaption)),
            .hint = c.kind == ControlKind::Edit ? std::string(fieldHint(fieldNumber(c.name))) : std::string(c.hint),
            .box = boxes[i],
            .tab = c.tab,
            .flags = c.flags,
            .typingLimit = c.typingLimit,
        });
    }
    return controls;
}

}  // namespace vodaris::ui
