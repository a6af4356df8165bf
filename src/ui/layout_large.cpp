// The layout of vodaris-large: the main window, 808 x 608 with its frame.

#include "ui/layout.h"

#include "coef/UnosKoef.h"

namespace vodaris::ui {

namespace {

using K = ControlKind;
using L = Look;

}  // namespace

MainLayout largeLayout() {
    return MainLayout{
        // The design's whole window of 808 x 608 less a usual frame and title bar.
        .normalClient = {800, 577},
        .scrolls = true,
        .windowFont = {Face::System, 13, false, std::nullopt},
        .fonts = {{
            {Face::TimesYU, 15, true, kMaroonRgb},  // GroupCaption
            {Face::TimesYU, 15, true, kNavyRgb},    // Label
            {Face::Symbol, 15, true, kNavyRgb},     // Greek
            {Face::TimesYU, 15, true, kGrayRgb},    // Unit
            {Face::TimesYU, 15, true, kBlackRgb},   // Edit
            {Face::System, 13, true, kBlackRgb},    // List
            {Face::System, 13, true, kBlackRgb},    // Button
            {Face::TimesYU, 13, true, kBlackRgb},   // DeleteButton
        }},
        .controls = {
            {"GroupBox1", "", K::Group, L::GroupCaption, "Geometrijske karakteristike sliva", "", {5, 8, 790, 57}, 0},
            {"Label2", "GroupBox1", K::Label, L::Label, "F=", "", {6, 24, 18, 16}, -1},
            {"Edit2", "GroupBox1", K::Edit, L::Edit, "", "Povrsina sliva", {27, 22, 73, 24}, 0},
            {"Label11", "GroupBox1", K::Label, L::Unit, "km\xB2", "", {104, 24, 24, 16}, -1},
            {"Label4", "GroupBox1", K::Label, L::Label, "O=", "", {134, 24, 21, 16}, -1},
            {"Edit4", "GroupBox1", K::Edit, L::Edit, "", "Duzina linije vododjelnice", {158, 22, 73, 24}, 1},
            {"Label12", "GroupBox1", K::Label, L::Unit, "km", "", {233, 24, 20, 16}, -1},
            {"Label6", "GroupBox1", K::Label, L::Label, "Lv=", "", {260, 24, 27, 16}, -1},
            {"Edit6", "GroupBox1", K::Edit, L::Edit, "", "Duzina sliva po matici glavnog vodotoka", {290, 22, 73, 24}, 2},
            {"Label13", "GroupBox1", K::Label, L::Unit, "km", "", {366, 24, 20, 16}, -1},
            {"Label7", "GroupBox1", K::Label, L::Label, "Lb=", "", {393, 24, 27, 16}, -1},
            {"Edit7", "GroupBox1", K::Edit, L::Edit, "", "Duzina sliva mjerena serijom paralelnih linija", {423, 22, 73, 24}, 3},
            {"Label14", "GroupBox1", K::Label, L::Unit, "km", "", {499, 24, 20, 16}, -1},
            {"Label8", "GroupBox1", K::Label, L::Label, "Fv=", "", {526, 24, 26, 16}, -1},
            {"Edit8", "GroupBox1", K::Edit, L::Edit, "", "Povrsina veceg dijela sliva", {553, 22, 73, 24}, 4},
            {"Label16", "GroupBox1", K::Label, L::Unit, "km\xB2", "", {629, 24, 24, 16}, -1},
            {"Label9", "GroupBox1", K::Label, L::Label, "Fm=", "", {658, 24, 30, 16}, -1},
            {"Edit9", "GroupBox1", K::Edit, L::Edit, "", "Povrsina manjeg dijela sliva", {688, 22, 73, 24}, 5},
            {"Label15", "GroupBox1", K::Label, L::Unit, "km\xB2", "", {763, 24, 24, 16}, -1},

            {"GroupBox2", "", K::Group, L::GroupCaption, "Topografske karakteristike sliva", "", {5, 72, 790, 153}, 1},
            {"Label1", "GroupBox2", K::Label, L::Label, "Liz:", "", {27, 22, 26, 16}, -1},
            {"ListBox1", "GroupBox2", K::List, L::List, "", "Duzine izohipsi", {24, 40, 81, 98}, -1},
            {"Label3", "GroupBox2", K::Label, L::Label, "Liz = ", "", {108, 56, 38, 16}, -1},
            {"Edit1", "GroupBox2", K::Edit, L::Edit, "", "Duzina izohipse", {147, 54, 81, 24}, 0},
            {"Label22", "GroupBox2", K::Label, L::Unit, "km", "", {232, 56, 20, 16}, -1},
            {"Button3", "GroupBox2", K::Button, L::DeleteButton, "&Obri{i", "Brisanje duzine izohipse iz spiska", {130, 96, 89, 33}, -1, kDisabled},
            {"Label10", "GroupBox2", K::Label, L::Label, "f:", "", {299, 22, 10, 16}, -1},
            {"ListBox2", "GroupBox2", K::List, L::List, "", "Povrsine izmedju susjednih izohipsi", {296, 40, 81, 98}, -1},
            {"Label5", "GroupBox2", K::Label, L::Label, "f = ", "", {383, 56, 22, 16}, -1},
            {"Edit3", "GroupBox2", K::Edit, L::Edit, "", "Povrsina izmedju susjednih izohipsi", {404, 54, 81, 24}, 1},
            {"Label23", "GroupBox2", K::Label, L::Unit, "km\xB2", "", {490, 56, 24, 16}, -1},
            {"Button4", "GroupBox2", K::Button, L::DeleteButton, "O&bri{i", "Brisanje povrsine izmedju susjednih izohipsi iz spiska", {399, 96, 89, 33}, -1, kDisabled},
            {"Label17", "GroupBox2", K::Label, L::Label, "h0=", "", {561, 24, 25, 16}, -1},
            {"Edit24", "GroupBox2", K::Edit, L::Edit, "", "Nadmorska visina najnize izohipse", {588, 22, 81, 24}, 2},
            {"Label24", "GroupBox2", K::Label, L::Unit, "m", "", {673, 24, 12, 16}, -1},
            {"Label19", "GroupBox2", K::Label, L::Greek, "D", "", {557, 54, 11, 19}, -1},
            {"Label18", "GroupBox2", K::Label, L::Label, "h=", "", {568, 56, 17, 16}, -1},
            {"Edit25", "GroupBox2", K::Edit, L::Edit, "", "Ekvidistanca", {588, 54, 81, 24}, 3},
            {"Label25", "GroupBox2", K::Label, L::Unit, "m", "", {673, 56, 12, 16}, -1},
            {"Label20", "GroupBox2", K::Label, L::Label, "Hmin=", "", {540, 88, 45, 16}, -1},
            {"Edit26", "GroupBox2", K::Edit, L::Edit, "", "Najniza kota u slivu", {588, 86, 81, 24}, 4},
            {"Label26", "GroupBox2", K::Label, L::Unit, "m", "", {673, 88, 12, 16}, -1},
            {"Label21", "GroupBox2", K::Label, L::Label, "Hmax=", "", {536, 120, 49, 16}, -1},
            {"Edit27", "GroupBox2", K::Edit, L::Edit, "", "Najvisa kota u slivu", {588, 118, 81, 24}, 5},
            {"Label27", "GroupBox2", K::Label, L::Unit, "m", "", {673, 120, 12, 16}, -1},

            {"GroupBox3", "", K::Group, L::GroupCaption, "Hidrolo{ke karakteristike sliva", "", {5, 232, 324, 57}, 2},
            {"Label38", "GroupBox3", K::Label, L::Greek, "S", "", {11, 22, 12, 19}, -1},
            {"Label29", "GroupBox3", K::Label, L::Label, "L=", "", {22, 24, 19, 16}, -1},
            {"Edit28", "GroupBox3", K::Edit, L::Edit, "", "Duzina glavnog vodotoka sa pritokama I i II reda", {46, 22, 81, 24}, 0},
            {"Label28", "GroupBox3", K::Label, L::Unit, "km", "", {130, 25, 20, 16}, -1},
            {"Label31", "GroupBox3", K::Label, L::Label, "Lm=", "", {179, 24, 31, 16}, -1},
            {"Edit30", "GroupBox3", K::Edit, L::Edit, "", "Rastojanje izmedju izvorista i usca", {214, 22, 81, 24}, 1},
            {"Label30", "GroupBox3", K::Label, L::Unit, "km", "", {298, 25, 20, 16}, -1},

            {"GroupBox4", "", K::Group, L::GroupCaption, "Maksimalno oticanje iz sliva", "", {5, 296, 790, 57}, 3},
            {"Label32", "GroupBox4", K::Label, L::Label, "fp=", "", {9, 24, 22, 16}, -1},
            {"Edit31", "GroupBox4", K::Edit, L::Edit, "", "Dio sliva sastavljen od jako vodopropusnih tvorevina", {33, 22, 75, 24}, 0},
            {"Label33", "GroupBox4", K::Label, L::Label, "fpp=", "", {115, 24, 30, 16}, -1},
            {"Edit32", "GroupBox4", K::Edit, L::Edit, "", "Dio sliva sastavljen od srednje vodopropusnih tvorevina", {147, 22, 75, 24}, 1},
            {"Label34", "GroupBox4", K::Label, L::Label, "fo=", "", {229, 24, 22, 16}, -1},
            {"Edit33", "GroupBox4", K::Edit, L::Edit, "", "Dio sliva sastavljen od slabo vodopropusnih tvorevina", {254, 22, 75, 24}, 2},
            {"Label35", "GroupBox4", K::Label, L::Label, "f{=", "", {337, 24, 20, 16}, -1},
            {"Edit34", "GroupBox4", K::Edit, L::Edit, "", "Dio sliva pod sumom", {360, 22, 75, 24}, 3},
            {"Label36", "GroupBox4", K::Label, L::Label, "ft=", "", {442, 24, 19, 16}, -1},
            {"Edit35", "GroupBox4", K::Edit, L::Edit, "", "Dio sliva pod travama i vocnjacima", {465, 22, 75, 24}, 4},
            {"Label37", "GroupBox4", K::Label, L::Label, "fg=", "", {546, 24, 22, 16}, -1},
            {"Edit36", "GroupBox4", K::Edit, L::Edit, "", "Dio sliva pod goletima i oranicama", {574, 22, 75, 24}, 5},
            {"Label39", "GroupBox4", K::Label, L::Label, "hb=", "", {656, 24, 25, 16}, -1},
            {"Edit37", "GroupBox4", K::Edit, L::Edit, "", "Visina bujicne kise", {684, 22, 75, 24}, 6},
            {"Label43", "GroupBox4", K::Label, L::Unit, "mm", "", {762, 25, 24, 16}, -1},

            {"GroupBox5", "", K::Group, L::GroupCaption, "Intenzitet erozije zemlji{ta", "", {5, 360, 790, 161}, 4},
            {"Label40", "GroupBox5", K::Label, L::Label, "to=", "", {9, 24, 22, 16}, -1},
            {"Edit38", "GroupBox5", K::Edit, L::Edit, "", "Srednja godisnja temperatura vazduha", {33, 22, 81, 24}, 0},
            {"Label46", "GroupBox5", K::Label, L::Unit, "\xB0" "C", "", {118, 25, 17, 16}, -1},
            {"Label41", "GroupBox5", K::Label, L::Label, "Hgod=", "", {149, 24, 45, 16}, -1},
            {"Edit39", "GroupBox5", K::Edit, L::Edit, "", "Srednja godisnja kolicina padavina", {197, 22, 81, 24}, 1},
            {"Label47", "GroupBox5", K::Label, L::Unit, "mm", "", {282, 25, 24, 16}, -1},
            {"Label44", "GroupBox5", K::Label, L::Label, "Tipovi zemlji{nih tvorevina i srodne vrste (Y):", "", {6, 56, 305, 16}, -1, kRightAligned},
            {"Edit10", "GroupBox5", K::Edit, L::Edit, "", "", {316, 53, 81, 24}, 2, kReadOnly},
            {"Button8", "GroupBox5", K::Button, L::Button, "&Unos", "", {413, 48, 81, 33}, 5},
            {"Button11", "GroupBox5", K::Button, L::Button, "&Izmjena", "", {506, 48, 81, 33}, 8, kDisabled},
            {"Label45", "GroupBox5", K::Label, L::Label, "Ure|enje sliva (Xa):", "", {179, 92, 132, 16}, -1},
            {"Edit11", "GroupBox5", K::Edit, L::Edit, "", "", {316, 89, 81, 24}, 3, kReadOnly},
            {"Button9", "GroupBox5", K::Button, L::Button, "&Unos", "", {413, 84, 81, 33}, 6},
            {"Button12", "GroupBox5", K::Button, L::Button, "&Izmjena", "", {506, 84, 81, 33}, 9, kDisabled},
            {"Label48", "GroupBox5", K::Label, L::Label, "Brojni ekvivalent vidljivih i jasno izra`enih procesa erozije zemlji{ta (   ):", "", {53, 116, 260, 35}, -1, kRightAligned | kWordWrap},
            {"Label42", "GroupBox5", K::Label, L::Greek, "j", "", {291, 129, 12, 19}, -1},
            {"Edit12", "GroupBox5", K::Edit, L::Edit, "", "", {316, 125, 81, 24}, 4, kReadOnly},
            {"Button10", "GroupBox5", K::Button, L::Button, "&Unos", "", {413, 120, 81, 33}, 7},
            {"Button13", "GroupBox5", K::Button, L::Button, "&Izmjena", "", {506, 120, 81, 33}, 10, kDisabled},

            {"Label49", "", K::Label, L::Label, "Naziv sliva:", "", {14, 542, 77, 16}, -1},
            {"Edit5", "", K::Edit, L::Edit, "", "", {95, 540, 234, 24}, 5, 0, 100},
            {"Button1", "", K::Button, L::Button, "&Rezultati", "", {344, 536, 81, 33}, 6},
            {"Button6", "", K::Button, L::Button, "&Snimanje", "Snimanje podataka na disk", {436, 536, 81, 33}, 9},
            {"Button7", "", K::Button, L::Button, "&Ucitavanje", "Ucitavanje podataka sa diska", {528, 536, 81, 33}, 10},
            {"Button2", "", K::Button, L::Button, "&Novi sliv", "Ciscenje obrasca", {620, 536, 81, 32}, 7},
            {"Button5", "", K::Button, L::Button, "&Kraj", "Izlaz iz programa", {712, 536, 81, 33}, 8},
        },
        .results = {
            .client = {317, 441},
            .dialogFont = {Face::System, 13, true, kBlackRgb},
            .buttonFont = {Face::System, 13, true, kBlackRgb},
            .memo = {16, 8, 281, 385},
            .copyButton = {40, 400, 89, 33},
            .returnButton = {176, 400, 89, 33},
        },
        .coefficients = &kLargeUnosKoef,
    };
}

}  // namespace vodaris::ui
