#pragma once
// The layouts of the two deliverables as data: every control of the main
// window and of the results dialog with its place, size, font, colour,
// caption, hint and tab stop. One window class reads either table.

#include <QRgb>
#include <QSize>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/fonts.h"

namespace vodaris::ui {

struct UnosKoefLayout;  // ui/UnosKoef.h

inline constexpr QRgb kBlackRgb = qRgb(0, 0, 0);
inline constexpr QRgb kNavyRgb = qRgb(0, 0, 128);
inline constexpr QRgb kMaroonRgb = qRgb(128, 0, 0);

struct Box {
    int left, top, width, height;
};

struct FontSpec {
    Face face;
    int pixelHeight;
    bool bold;
    std::optional<QRgb> colour;  // nullopt: the platform's text colour
};

QFont fontOf(const FontSpec& font);
// The font's colour, where it has one.
void setTextColour(QWidget* w, QPalette::ColorRole role, const FontSpec& font);
void place(QWidget* w, const Box& box);

enum class ControlKind { Group, Label, Edit, List, Button };

// What decides a control's font and colour.
enum class Look {
    GroupCaption,
    Label,  // symbol and explanatory labels
    Greek,  // the "Symbol" font labels
    Unit,   // km, km², m, mm, °C
    Edit,
    List,
    Button,
    DeleteButton,  // the two delete buttons keep the serif face in the large layout
};
inline constexpr int kLookCount = 8;

enum ControlFlag : unsigned {
    kDisabled = 1u << 0,
    kReadOnly = 1u << 1,
    kRightAligned = 1u << 2,
    kWordWrap = 1u << 3,
};

struct ControlSpec {
    const char* name;
    const char* parent;  // "" for the window itself
    ControlKind kind;
    Look look;
    std::string caption;  // 8-bit text as held ("{" for š); "&" marks the accelerator
    std::string hint;     // "" for none
    Box box;              // inside a group box: relative to it
    int tab;              // place in its container's tab order; -1: no tab stop
    unsigned flags = 0;
    int typingLimit = 0;  // characters the user can type into an edit; 0: no limit
};

// The main window's controls in component order: what both layouts share
// (ui/layout_controls.cpp) with a layout's places and sizes, given in that
// order, and its caption of the load button, Button7.
inline constexpr std::size_t kControlCount = 96;
std::vector<ControlSpec> mainControls(std::span<const Box, kControlCount> boxes, std::string_view loadCaption);

struct ResultsLayout {
    QSize client;
    FontSpec dialogFont;  // also the text box's
    FontSpec buttonFont;
    Box memo, copyButton, returnButton;
};

struct MainLayout {
    QSize normalClient;  // client area when the window is not maximised
    bool scrolls;        // scroll bars when the window is smaller than its controls
    FontSpec windowFont;
    std::array<FontSpec, kLookCount> fonts;
    std::vector<ControlSpec> controls;  // in component order
    ResultsLayout results;
    const UnosKoefLayout* coefficients;  // the coefficient entry dialog

    const FontSpec& font(Look look) const { return fonts[static_cast<std::size_t>(look)]; }
    // The area the controls cover, from the window's top-left corner.
    QSize extent() const;
};

MainLayout standardLayout();  // vodaris
MainLayout largeLayout();     // vodaris-large

}  // namespace vodaris::ui
