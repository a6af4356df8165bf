// The layout of vodaris-large: the main window, 808 x 608 with its frame.

#include "ui/layout.h"

#include "ui/UnosKoef.h"

namespace vodaris::ui {

namespace {

// The places and sizes of the controls, in the order of the shared table.
constexpr Box kBoxes[] = {
    {5, 8, 790, 57},    // GroupBox1
    {6, 24, 18, 16},    // Label2
    {27, 22, 73, 24},   // Edit2
    {104, 24, 24, 16},  // Label11
    {134, 24, 21, 16},  // Label4
    {158, 22, 73, 24},  // Edit4
    {233, 24, 20, 16},  // Label12
    {260, 24, 27, 16},  // Label6
    {290, 22, 73, 24},  // Edit6
    {366, 24, 20, 16},  // Label13
    {393, 24, 27, 16},  // Label7
    {423, 22, 73, 24},  // Edit7
    {499, 24, 20, 16},  // Label14
    {526, 24, 26, 16},  // Label8
    {553, 22, 73, 24},  // Edit8
    {629, 24, 24, 16},  // Label16
    {658, 24, 30, 16},  // Label9
    {688, 22, 73, 24},  // Edit9
    {763, 24, 24, 16},  // Label15

    {5, 72, 790, 153},   // GroupBox2
    {27, 22, 26, 16},    // Label1
    {24, 40, 81, 98},    // ListBox1
    {108, 56, 38, 16},   // Label3
    {147, 54, 81, 24},   // Edit1
    {232, 56, 20, 16},   // Label22
    {130, 96, 89, 33},   // Button3
    {299, 22, 10, 16},   // Label10
    {296, 40, 81, 98},   // ListBox2
    {383, 56, 22, 16},   // Label5
    {404, 54, 81, 24},   // Edit3
    {490, 56, 24, 16},   // Label23
    {399, 96, 89, 33},   // Button4
    {561, 24, 25, 16},   // Label17
    {588, 22, 81, 24},   // Edit24
    {673, 24, 12, 16},   // Label24
    {557, 54, 11, 19},   // Label19
    {568, 56, 17, 16},   // Label18
    {588, 54, 81, 24},   // Edit25
    {673, 56, 12, 16},   // Label25
    {540, 88, 45, 16},   // Label20
    {588, 86, 81, 24},   // Edit26
    {673, 88, 12, 16},   // Label26
    {536, 120, 49, 16},  // Label21
    {588, 118, 81, 24},  // Edit27
    {673, 120, 12, 16},  // Label27

    {5, 232, 324, 57},  // GroupBox3
    {11, 22, 12, 19},   // Label38
    {22, 24, 19, 16},   // Label29
    {46, 22, 81, 24},   // Edit28
    {130, 25, 20, 16},  // Label28
    {179, 24, 31, 16},  // Label31
    {214, 22, 81, 24},  // Edit30
    {298, 25, 20, 16},  // Label30

    {5, 296, 790, 57},  // GroupBox4
    {9, 24, 22, 16},    // Label32
    {33, 22, 75, 24},   // Edit31
    {115, 24, 30, 16},  // Label33
    {147, 22, 75, 24},  // Edit32
    {229, 24, 22, 16},  // Label34
    {254, 22, 75, 24},  // Edit33
    {337, 24, 20, 16},  // Label35
    {360, 22, 75, 24},  // Edit34
    {442, 24, 19, 16},  // Label36
    {465, 22, 75, 24},  // Edit35
    {546, 24, 22, 16},  // Label37
    {574, 22, 75, 24},  // Edit36
    {656, 24, 25, 16},  // Label39
    {684, 22, 75, 24},  // Edit37
    {762, 25, 24, 16},  // Label43

    {5, 360, 790, 161},  // GroupBox5
    {9, 24, 22, 16},     // Label40
    {33, 22, 81, 24},    // Edit38
    {118, 25, 17, 16},   // Label46
    {149, 24, 45, 16},   // Label41
    {197, 22, 81, 24},   // Edit39
    {282, 25, 24, 16},   // Label47
    {6, 56, 305, 16},    // Label44
    {316, 53, 81, 24},   // Edit10
    {413, 48, 81, 33},   // Button8
    {506, 48, 81, 33},   // Button11
    {179, 92, 132, 16},  // Label45
    {316, 89, 81, 24},   // Edit11
    {413, 84, 81, 33},   // Button9
    {506, 84, 81, 33},   // Button12
    {53, 116, 260, 35},  // Label48
    {291, 129, 12, 19},  // Label42
    {316, 125, 81, 24},  // Edit12
    {413, 120, 81, 33},  // Button10
    {506, 120, 81, 33},  // Button13

    {14, 542, 77, 16},   // Label49
    {95, 540, 234, 24},  // Edit5
    {344, 536, 81, 33},  // Button1
    {436, 536, 81, 33},  // Button6
    {528, 536, 81, 33},  // Button7
    {620, 536, 81, 32},  // Button2
    {712, 536, 81, 33},  // Button5
};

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
        // This design writes the command without its national letter.
        .controls = mainControls(kBoxes, "&Ucitavanje"),
        .results =
            {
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
