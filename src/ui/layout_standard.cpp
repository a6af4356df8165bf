// The layout of vodaris: the main window, client area 644 x 465.

#include "ui/layout.h"

#include "ui/UnosKoef.h"

namespace vodaris::ui {

namespace {

// The places and sizes of the controls, in the order of the shared table.
constexpr Box kBoxes[] = {
    {4, 6, 632, 46},    // GroupBox1
    {5, 19, 14, 14},    // Label2
    {22, 18, 58, 21},   // Edit2
    {83, 19, 21, 14},   // Label11
    {107, 19, 16, 14},  // Label4
    {126, 18, 59, 21},  // Edit4
    {186, 19, 17, 14},  // Label12
    {208, 19, 21, 14},  // Label6
    {232, 18, 58, 21},  // Edit6
    {293, 19, 17, 14},  // Label13
    {314, 19, 22, 14},  // Label7
    {338, 18, 59, 21},  // Edit7
    {399, 19, 17, 14},  // Label14
    {421, 19, 20, 14},  // Label8
    {442, 18, 59, 21},  // Edit8
    {503, 19, 21, 14},  // Label16
    {526, 19, 24, 14},  // Label9
    {550, 18, 59, 21},  // Edit9
    {610, 19, 21, 14},  // Label15

    {4, 58, 632, 122},  // GroupBox2
    {22, 18, 20, 14},   // Label1
    {19, 32, 65, 66},   // ListBox1
    {86, 45, 29, 14},   // Label3
    {118, 43, 64, 21},  // Edit1
    {186, 45, 17, 14},  // Label22
    {104, 77, 71, 26},  // Button3
    {239, 18, 8, 14},   // Label10
    {237, 32, 65, 66},  // ListBox2
    {306, 45, 17, 14},  // Label5
    {323, 43, 65, 21},  // Edit3
    {392, 45, 21, 14},  // Label23
    {319, 77, 71, 26},  // Button4
    {449, 19, 20, 14},  // Label17
    {470, 18, 65, 21},  // Edit24
    {538, 19, 10, 14},  // Label24
    {446, 43, 9, 15},   // Label19
    {454, 45, 14, 14},  // Label18
    {470, 43, 65, 21},  // Edit25
    {538, 45, 10, 14},  // Label25
    {432, 70, 36, 14},  // Label20
    {470, 69, 65, 21},  // Edit26
    {538, 70, 10, 14},  // Label26
    {429, 96, 38, 14},  // Label21
    {470, 94, 65, 21},  // Edit27
    {538, 96, 10, 14},  // Label27

    {4, 186, 259, 45},  // GroupBox3
    {9, 18, 10, 15},    // Label38
    {18, 19, 15, 14},   // Label29
    {37, 18, 65, 21},   // Edit28
    {104, 20, 17, 14},  // Label28
    {143, 19, 25, 14},  // Label31
    {171, 18, 65, 21},  // Edit30
    {238, 20, 17, 14},  // Label30

    {4, 237, 632, 45},  // GroupBox4
    {7, 19, 18, 14},    // Label32
    {26, 18, 60, 21},   // Edit31
    {92, 19, 25, 14},   // Label33
    {118, 18, 60, 21},  // Edit32
    {183, 19, 17, 14},  // Label34
    {203, 18, 60, 21},  // Edit33
    {270, 19, 16, 14},  // Label35
    {288, 18, 60, 21},  // Edit34
    {354, 19, 15, 14},  // Label36
    {372, 18, 60, 21},  // Edit35
    {437, 19, 17, 14},  // Label37
    {459, 18, 60, 21},  // Edit36
    {525, 19, 21, 14},  // Label39
    {547, 18, 60, 21},  // Edit37
    {610, 20, 20, 14},  // Label43

    {4, 288, 632, 129},  // GroupBox5
    {7, 19, 17, 14},     // Label40
    {26, 18, 65, 21},    // Edit38
    {94, 20, 14, 14},    // Label46
    {119, 19, 35, 14},   // Label41
    {158, 18, 64, 21},   // Edit39
    {226, 20, 20, 14},   // Label47
    {5, 45, 244, 13},    // Label44
    {253, 42, 65, 21},   // Edit10
    {330, 38, 65, 27},   // Button8
    {405, 38, 65, 27},   // Button11
    {143, 74, 103, 14},  // Label45
    {253, 71, 65, 21},   // Edit11
    {330, 67, 65, 27},   // Button9
    {405, 67, 65, 27},   // Button12
    {42, 93, 208, 28},   // Label48
    {233, 105, 9, 15},   // Label42
    {253, 100, 65, 21},  // Edit12
    {330, 96, 65, 26},   // Button10
    {405, 96, 65, 26},   // Button13

    {11, 434, 59, 14},   // Label49
    {76, 432, 187, 21},  // Edit5
    {275, 429, 65, 26},  // Button1
    {349, 429, 65, 26},  // Button6
    {422, 429, 65, 26},  // Button7
    {496, 429, 65, 25},  // Button2
    {570, 429, 64, 26},  // Button5
};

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
        .controls = mainControls(kBoxes, "&U~itavanje"),
        .results =
            {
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
