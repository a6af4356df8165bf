// The layout of vodaris: the main window, client area 644 x 465.

#include "ui/layout.h"

#include "coef/UnosKoef.h"

namespace vodaris::ui {

namespace {

using K = ControlKind;
using L = Look;

}  // namespace

MainLayout standardLayout() {
    return MainLayout{
        .normalClient = {644, 465},
        .scrolls = false,
        .windowFont = {Face::MsSansSerif, 11, true, kBlackRgb},
        .fonts = {{
            {Face::TimesYU, 12, true, kMaroonRgb},  // GroupCaption
            {Face::TimesYU, 12, true, kNavyRgb},    // Label
            {Face::Symbol, 12, true, kNavyRgb},     // Greek
            {Face::TimesYU, 12, true, kGrayRgb},    // Unit
            {Face::TimesYU, 12, true, kBlackRgb},   // Edit
            {Face::System, 11, true, kBlackRgb},    // List
            {Face::TimesYU, 13, true, kBlackRgb},   // Button
            {Face::TimesYU, 13, true, kBlackRgb},   // DeleteButton
        }},
        .controls = {
            {"GroupBox1", "", K::Group, L::GroupCaption, "Geometrijske karakteristike sliva", "", {4, 6, 632, 46}, 0},
            {"Label2", "GroupBox1", K::Label, L::Label, "F=", "", {5, 19, 14, 14}, -1},
            {"Edit2", "GroupBox1", K::Edit, L::Edit, "", "Povrsina sliva", {22, 18, 58, 21}, 0},
            {"Label11", "GroupBox1", K::Label, L::Unit, "km\xB2", "", {83, 19, 21, 14}, -1},
            {"Label4", "GroupBox1", K::Label, L::Label, "O=", "", {107, 19, 16, 14}, -1},
            {"Edit4", "GroupBox1", K::Edit, L::Edit, "", "Duzina linije vododjelnice", {126, 18, 59, 21}, 1},
            {"Label12", "GroupBox1", K::Label, L::Unit, "km", "", {186, 19, 17, 14}, -1},
            {"Label6", "GroupBox1", K::Label, L::Label, "Lv=", "", {208, 19, 21, 14}, -1},
            {"Edit6", "GroupBox1", K::Edit, L::Edit, "", "Duzina sliva po matici glavnog vodotoka", {232, 18, 58, 21}, 2},
            {"Label13", "GroupBox1", K::Label, L::Unit, "km", "", {293, 19, 17, 14}, -1},
            {"Label7", "GroupBox1", K::Label, L::Label, "Lb=", "", {314, 19, 22, 14}, -1},
            {"Edit7", "GroupBox1", K::Edit, L::Edit, "", "Duzina sliva mjerena serijom paralelnih linija", {338, 18, 59, 21}, 3},
            {"Label14", "GroupBox1", K::Label, L::Unit, "km", "", {399, 19, 17, 14}, -1},
            {"Label8", "GroupBox1", K::Label, L::Label, "Fv=", "", {421, 19, 20, 14}, -1},
            {"Edit8", "GroupBox1", K::Edit, L::Edit, "", "Povrsina veceg dijela sliva", {442, 18, 59, 21}, 4},
            {"Label16", "GroupBox1", K::Label, L::Unit, "km\xB2", "", {503, 19, 21, 14}, -1},
            {"Label9", "GroupBox1", K::Label, L::Label, "Fm=", "", {526, 19, 24, 14}, -1},
            {"Edit9", "GroupBox1", K::Edit, L::Edit, "", "Povrsina manjeg dijela sliva", {550, 18, 59, 21}, 5},
            {"Label15", "GroupBox1", K::Label, L::Unit, "km\xB2", "", {610, 19, 21, 14}, -1},

            {"GroupBox2", "", K::Group, L::GroupCaption, "Topografske karakteristike sliva", "", {4, 58, 632, 122}, 1},
            {"Label1", "GroupBox2", K::Label, L::Label, "Liz:", "", {22, 18, 20, 14}, -1},
            {"ListBox1", "GroupBox2", K::List, L::List, "", "Duzine izohipsi", {19, 32, 65, 66}, -1},
            {"Label3", "GroupBox2", K::Label, L::Label, "Liz = ", "", {86, 45, 29, 14}, -1},
            {"Edit1", "GroupBox2", K::Edit, L::Edit, "", "Duzina izohipse", {118, 43, 64, 21}, 0},
            {"Label22", "GroupBox2", K::Label, L::Unit, "km", "", {186, 45, 17, 14}, -1},
            {"Button3", "GroupBox2", K::Button, L::DeleteButton, "&Obri{i", "Brisanje duzine izohipse iz spiska", {104, 77, 71, 26}, -1, kDisabled},
            {"Label10", "GroupBox2", K::Label, L::Label, "f:", "", {239, 18, 8, 14}, -1},
            {"ListBox2", "GroupBox2", K::List, L::List, "", "Povrsine izmedju susjednih izohipsi", {237, 32, 65, 66}, -1},
            {"Label5", "GroupBox2", K::Label, L::Label, "f = ", "", {306, 45, 17, 14}, -1},
            {"Edit3", "GroupBox2", K::Edit, L::Edit, "", "Povrsina izmedju susjednih izohipsi", {323, 43, 65, 21}, 1},
            {"Label23", "GroupBox2", K::Label, L::Unit, "km\xB2", "", {392, 45, 21, 14}, -1},
            {"Button4", "GroupBox2", K::Button, L::DeleteButton, "O&bri{i", "Brisanje povrsine izmedju susjednih izohipsi iz spiska", {319, 77, 71, 26}, -1, kDisabled},
            {"Label17", "GroupBox2", K::Label, L::Label, "h0=", "", {449, 19, 20, 14}, -1},
            {"Edit24", "GroupBox2", K::Edit, L::Edit, "", "Nadmorska visina najnize izohipse", {470, 18, 65, 21}, 2},
            {"Label24", "GroupBox2", K::Label, L::Unit, "m", "", {538, 19, 10, 14}, -1},
            {"Label19", "GroupBox2", K::Label, L::Greek, "D", "", {446, 43, 9, 15}, -1},
            {"Label18", "GroupBox2", K::Label, L::Label, "h=", "", {454, 45, 14, 14}, -1},
            {"Edit25", "GroupBox2", K::Edit, L::Edit, "", "Ekvidistanca", {470, 43, 65, 21}, 3},
            {"Label25", "GroupBox2", K::Label, L::Unit, "m", "", {538, 45, 10, 14}, -1},
            {"Label20", "GroupBox2", K::Label, L::Label, "Hmin=", "", {432, 70, 36, 14}, -1},
            {"Edit26", "GroupBox2", K::Edit, L::Edit, "", "Najniza kota u slivu", {470, 69, 65, 21}, 4},
            {"Label26", "GroupBox2", K::Label, L::Unit, "m", "", {538, 70, 10, 14}, -1},
            {"Label21", "GroupBox2", K::Label, L::Label, "Hmax=", "", {429, 96, 38, 14}, -1},
            {"Edit27", "GroupBox2", K::Edit, L::Edit, "", "Najvisa kota u slivu", {470, 94, 65, 21}, 5},
            {"Label27", "GroupBox2", K::Label, L::Unit, "m", "", {538, 96, 10, 14}, -1},

            {"GroupBox3", "", K::Group, L::GroupCaption, "Hidrolo{ke karakteristike sliva", "", {4, 186, 259, 45}, 2},
            {"Label38", "GroupBox3", K::Label, L::Greek, "S", "", {9, 18, 10, 15}, -1},
            {"Label29", "GroupBox3", K::Label, L::Label, "L=", "", {18, 19, 15, 14}, -1},
            {"Edit28", "GroupBox3", K::Edit, L::Edit, "", "Duzina glavnog vodotoka sa pritokama I i II reda", {37, 18, 65, 21}, 0},
            {"Label28", "GroupBox3", K::Label, L::Unit, "km", "", {104, 20, 17, 14}, -1},
            {"Label31", "GroupBox3", K::Label, L::Label, "Lm=", "", {143, 19, 25, 14}, -1},
            {"Edit30", "GroupBox3", K::Edit, L::Edit, "", "Rastojanje izmedju izvorista i usca", {171, 18, 65, 21}, 1},
            {"Label30", "GroupBox3", K::Label, L::Unit, "km", "", {238, 20, 17, 14}, -1},

            {"GroupBox4", "", K::Group, L::GroupCaption, "Maksimalno oticanje iz sliva", "", {4, 237, 632, 45}, 3},
            {"Label32", "GroupBox4", K::Label, L::Label, "fp=", "", {7, 19, 18, 14}, -1},
            {"Edit31", "GroupBox4", K::Edit, L::Edit, "", "Dio sliva sastavljen od jako vodopropusnih tvorevina", {26, 18, 60, 21}, 0},
            {"Label33", "GroupBox4", K::Label, L::Label, "fpp=", "", {92, 19, 25, 14}, -1},
            {"Edit32", "GroupBox4", K::Edit, L::Edit, "", "Dio sliva sastavljen od srednje vodopropusnih tvorevina", {118, 18, 60, 21}, 1},
            {"Label34", "GroupBox4", K::Label, L::Label, "fo=", "", {183, 19, 17, 14}, -1},
            {"Edit33", "GroupBox4", K::Edit, L::Edit, "", "Dio sliva sastavljen od slabo vodopropusnih tvorevina", {203, 18, 60, 21}, 2},
            {"Label35", "GroupBox4", K::Label, L::Label, "f{=", "", {270, 19, 16, 14}, -1},
            {"Edit34", "GroupBox4", K::Edit, L::Edit, "", "Dio sliva pod sumom", {288, 18, 60, 21}, 3},
            {"Label36", "GroupBox4", K::Label, L::Label, "ft=", "", {354, 19, 15, 14}, -1},
            {"Edit35", "GroupBox4", K::Edit, L::Edit, "", "Dio sliva pod travama i vocnjacima", {372, 18, 60, 21}, 4},
            {"Label37", "GroupBox4", K::Label, L::Label, "fg=", "", {437, 19, 17, 14}, -1},
            {"Edit36", "GroupBox4", K::Edit, L::Edit, "", "Dio sliva pod goletima i oranicama", {459, 18, 60, 21}, 5},
            {"Label39", "GroupBox4", K::Label, L::Label, "hb=", "", {525, 19, 21, 14}, -1},
            {"Edit37", "GroupBox4", K::Edit, L::Edit, "", "Visina bujicne kise", {547, 18, 60, 21}, 6},
            {"Label43", "GroupBox4", K::Label, L::Unit, "mm", "", {610, 20, 20, 14}, -1},

            {"GroupBox5", "", K::Group, L::GroupCaption, "Intenzitet erozije zemlji{ta", "", {4, 288, 632, 129}, 4},
            {"Label40", "GroupBox5", K::Label, L::Label, "to=", "", {7, 19, 17, 14}, -1},
            {"Edit38", "GroupBox5", K::Edit, L::Edit, "", "Srednja godisnja temperatura vazduha", {26, 18, 65, 21}, 0},
            {"Label46", "GroupBox5", K::Label, L::Unit, "\xB0" "C", "", {94, 20, 14, 14}, -1},
            {"Label41", "GroupBox5", K::Label, L::Label, "Hgod=", "", {119, 19, 35, 14}, -1},
            {"Edit39", "GroupBox5", K::Edit, L::Edit, "", "Srednja godisnja kolicina padavina", {158, 18, 64, 21}, 1},
            {"Label47", "GroupBox5", K::Label, L::Unit, "mm", "", {226, 20, 20, 14}, -1},
            {"Label44", "GroupBox5", K::Label, L::Label, "Tipovi zemlji{nih tvorevina i srodne vrste (Y):", "", {5, 45, 244, 13}, -1, kRightAligned},
            {"Edit10", "GroupBox5", K::Edit, L::Edit, "", "", {253, 42, 65, 21}, 2, kReadOnly},
            {"Button8", "GroupBox5", K::Button, L::Button, "&Unos", "", {330, 38, 65, 27}, 5},
            {"Button11", "GroupBox5", K::Button, L::Button, "&Izmjena", "", {405, 38, 65, 27}, 8, kDisabled},
            {"Label45", "GroupBox5", K::Label, L::Label, "Ure|enje sliva (Xa):", "", {143, 74, 103, 14}, -1},
            {"Edit11", "GroupBox5", K::Edit, L::Edit, "", "", {253, 71, 65, 21}, 3, kReadOnly},
            {"Button9", "GroupBox5", K::Button, L::Button, "&Unos", "", {330, 67, 65, 27}, 6},
            {"Button12", "GroupBox5", K::Button, L::Button, "&Izmjena", "", {405, 67, 65, 27}, 9, kDisabled},
            {"Label48", "GroupBox5", K::Label, L::Label, "Brojni ekvivalent vidljivih i jasno izra`enih procesa erozije zemlji{ta (   ):", "", {42, 93, 208, 28}, -1, kRightAligned | kWordWrap},
            {"Label42", "GroupBox5", K::Label, L::Greek, "j", "", {233, 105, 9, 15}, -1},
            {"Edit12", "GroupBox5", K::Edit, L::Edit, "", "", {253, 100, 65, 21}, 4, kReadOnly},
            {"Button10", "GroupBox5", K::Button, L::Button, "&Unos", "", {330, 96, 65, 26}, 7},
            {"Button13", "GroupBox5", K::Button, L::Button, "&Izmjena", "", {405, 96, 65, 26}, 10, kDisabled},

            {"Label49", "", K::Label, L::Label, "Naziv sliva:", "", {11, 434, 59, 14}, -1},
            {"Edit5", "", K::Edit, L::Edit, "", "", {76, 432, 187, 21}, 5, 0, 100},
            {"Button1", "", K::Button, L::Button, "&Rezultati", "", {275, 429, 65, 26}, 6},
            {"Button6", "", K::Button, L::Button, "&Snimanje", "Snimanje podataka na disk", {349, 429, 65, 26}, 9},
            {"Button7", "", K::Button, L::Button, "&U~itavanje", "Ucitavanje podataka sa diska", {422, 429, 65, 26}, 10},
            {"Button2", "", K::Button, L::Button, "&Novi sliv", "Ciscenje obrasca", {496, 429, 65, 25}, 7},
            {"Button5", "", K::Button, L::Button, "&Kraj", "Izlaz iz programa", {570, 429, 64, 26}, 8},
        },
        .results = {
            .client = {254, 353},
            .dialogFont = {Face::System, 11, true, kBlackRgb},
            .buttonFont = {Face::TimesYU, 13, true, kBlackRgb},
            .memo = {13, 6, 225, 308},
            .copyButton = {32, 320, 71, 26},
            .returnButton = {141, 320, 71, 26},
        },
        .coefficients = &kStandardUnosKoef,
    };
}

}  // namespace vodaris::ui
