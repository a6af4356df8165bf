// Both layouts against their design: places, sizes and fonts of a sample of
// controls, written down here from the design and not from the tables.

#include <QFont>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

struct Placed {
    const char* name;
    QRect standard;
    QRect large;
};

const Placed kPlaced[] = {
    {"GroupBox1", {4, 6, 632, 46}, {5, 8, 790, 57}},       {"Edit2", {22, 18, 58, 21}, {27, 22, 73, 24}},
    {"Label15", {610, 19, 21, 14}, {763, 24, 24, 16}},     {"ListBox2", {237, 32, 65, 66}, {296, 40, 81, 98}},
    {"Button4", {319, 77, 71, 26}, {399, 96, 89, 33}},     {"Label19", {446, 43, 9, 15}, {557, 54, 11, 19}},
    {"Edit27", {470, 94, 65, 21}, {588, 118, 81, 24}},     {"GroupBox3", {4, 186, 259, 45}, {5, 232, 324, 57}},
    {"Label28", {104, 20, 17, 14}, {130, 25, 20, 16}},     {"Edit37", {547, 18, 60, 21}, {684, 22, 75, 24}},
    {"GroupBox5", {4, 288, 632, 129}, {5, 360, 790, 161}}, {"Label44", {5, 45, 244, 13}, {6, 56, 305, 16}},
    {"Label48", {42, 93, 208, 28}, {53, 116, 260, 35}},    {"Label42", {233, 105, 9, 15}, {291, 129, 12, 19}},
    {"Button10", {330, 96, 65, 26}, {413, 120, 81, 33}},   {"Button13", {405, 96, 65, 26}, {506, 120, 81, 33}},
    {"Label49", {11, 434, 59, 14}, {14, 542, 77, 16}},     {"Edit5", {76, 432, 187, 21}, {95, 540, 234, 24}},
    {"Button2", {496, 429, 65, 25}, {620, 536, 81, 32}},   {"Button5", {570, 429, 64, 26}, {712, 536, 81, 33}},
};

TEST(Layout, ControlsOfBothLayoutsStandWhereDesigned) {
    for (bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "standard");
        WindowFixture w(large ? largeLayout() : standardLayout());
        for (const Placed& p : kPlaced) {
            auto* c = w.window->component<QWidget>(p.name);
            ASSERT_NE(c, nullptr) << p.name;
            EXPECT_EQ(c->geometry(), large ? p.large : p.standard) << p.name;
        }
    }
}

struct Lettering {
    const char* name;
    int standardPixels;
    int largePixels;
    const char* text;  // as shown
};

const Lettering kLettering[] = {
    {"GroupBox3", 12, 15, "Hidrološke karakteristike sliva"},
    {"Label35", 12, 15, "fš="},
    {"Label45", 12, 15, "Uređenje sliva (Xa):"},
    // The φ of Label42 stands over the blanks.
    {"Label48", 12, 15, "Brojni ekvivalent vidljivih i jasno izraženih procesa erozije zemljišta (   ):"},
    {"Label19", 12, 15, "Δ"},
    {"Label38", 12, 15, "Σ"},
    {"Label42", 12, 15, "φ"},
    {"Label11", 12, 15, "km²"},
    {"Label46", 12, 15, "°C"},
    {"Edit39", 12, 15, nullptr},
    {"ListBox1", 11, 13, nullptr},
    {"Button3", 13, 13, "&Obriši"},
    {"Button1", 13, 13, "&Rezultati"},
};

QString shownText(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

TEST(Layout, FontsAndNationalLettersOfBothLayouts) {
    for (bool large : {false, true}) {
        WindowFixture w(large ? largeLayout() : standardLayout());
        for (const Lettering& l : kLettering) {
            auto* c = w.window->component<QWidget>(l.name);
            ASSERT_NE(c, nullptr) << l.name;
            EXPECT_EQ(c->font().pixelSize(), large ? l.largePixels : l.standardPixels) << l.name;
            EXPECT_TRUE(c->font().bold()) << l.name;
            if (l.text) {
                EXPECT_EQ(shownText(c), QString::fromUtf8(l.text)) << l.name;
            }
        }
        // The large layout's buttons are in the system face, its delete buttons keep the serif.
        const QString serif = w.window->component<QWidget>("Button3")->font().families().constFirst();
        const QString rezultati = w.window->component<QWidget>("Button1")->font().families().constFirst();
        EXPECT_EQ(serif == rezultati, !large);
        EXPECT_EQ(w.button(7)->text(), large ? QStringLiteral("&Ucitavanje") : QStringLiteral("&Učitavanje"));
    }
}

TEST(Layout, ColoursByKindOfElement) {
    WindowFixture w;
    auto colour = [&](const char* name, QPalette::ColorRole role) {
        return w.window->component<QWidget>(name)->palette().color(role);
    };
    EXPECT_EQ(colour("Label2", QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(colour("Label42", QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(colour("Label43", QPalette::WindowText), QColor(128, 128, 128));
    EXPECT_EQ(colour("GroupBox2", QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(colour("Edit2", QPalette::Text), QColor(0, 0, 0));
    // A disabled button ("&Izmjena", "&Obri{i" at start) shows greyed text, not the design's black.
    for (const char* name : {"Button11", "Button3"}) {
        const QPalette p = w.window->component<QWidget>(name)->palette();
        EXPECT_EQ(p.color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 0)) << name;
        EXPECT_NE(p.color(QPalette::Disabled, QPalette::ButtonText), QColor(0, 0, 0)) << name;
    }
}

TEST(Layout, HintsOnlyWhereDesigned) {
    WindowFixture w;
    EXPECT_EQ(w.edit(39)->toolTip(), QStringLiteral("Srednja godisnja kolicina padavina"));
    EXPECT_EQ(w.list(1)->toolTip(), QStringLiteral("Duzine izohipsi"));
    EXPECT_EQ(w.button(6)->toolTip(), QStringLiteral("Snimanje podataka na disk"));
    for (int n : {10, 11, 12, 5}) EXPECT_TRUE(w.edit(n)->toolTip().isEmpty()) << n;
    EXPECT_TRUE(w.button(1)->toolTip().isEmpty());
}

TEST(Layout, StartingState) {
    WindowFixture w;
    for (int n : kFieldNumbers) {
        ASSERT_NE(w.edit(n), nullptr) << n;
        EXPECT_TRUE(w.edit(n)->text().isEmpty()) << n;
        EXPECT_EQ(w.edit(n)->isReadOnly(), n >= 10 && n <= 12) << n;
    }
    for (int n : {3, 4, 11, 12, 13}) EXPECT_FALSE(w.button(n)->isEnabled()) << n;
    for (int n : {1, 2, 5, 6, 7, 8, 9, 10}) EXPECT_TRUE(w.button(n)->isEnabled()) << n;
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral("Vodaris"));
}

// No unit label is clipped, neither by its own box nor by the frame of its
// group box, which its box may reach: its text ends a pixel before that
// frame, at the designed place and size.
class UnitLabels : public ::testing::TestWithParam<bool> {};

TEST_P(UnitLabels, ShowTheirWholeText) {
    const MainLayout layout = GetParam() ? largeLayout() : standardLayout();
    WindowFixture w(layout);
    int units = 0;
    for (const ControlSpec& c : layout.controls) {
        if (c.look != Look::Unit) continue;
        ++units;
        const auto* label = w.window->component<QLabel>(c.name);
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_EQ(label->geometry(), QRect(c.box.left, c.box.top, c.box.width, c.box.height)) << c.name;
        const qreal text = QFontMetricsF(label->font()).horizontalAdvance(label->text());
        EXPECT_LE(text, label->width()) << c.name << ' ' << label->text().toStdString();
        // The group box's frame: two lines at its right edge.
        const auto* group = qobject_cast<const QGroupBox*>(label->parentWidget());
        ASSERT_NE(group, nullptr) << c.name;
        EXPECT_LE(label->x() + text, group->width() - 3) << c.name << ' ' << label->text().toStdString();
        // Narrowed, if at all, only a little: the text stays the design's.
        const int stretch = label->font().stretch();
        EXPECT_TRUE(stretch == QFont::AnyStretch || stretch >= 90) << c.name << ' ' << stretch;
    }
    EXPECT_EQ(units, 17);
}

INSTANTIATE_TEST_SUITE_P(Window, UnitLabels, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Large" : "Standard"); });

// Both list boxes keep a frame on all four sides, also at a screen scale
// that is no whole number (the suite runs this at QT_SCALE_FACTOR 1.25 and
// 1.5 as well): every pixel along each edge of the box as it is drawn on
// the screen stands out from the box's white.
class ListFrames : public ::testing::TestWithParam<bool> {};

TEST_P(ListFrames, OnAllFourSides) {
    WindowFixture w(GetParam() ? largeLayout() : standardLayout());
    for (int n : {1, 2}) {
        QListWidget* box = w.list(n);
        for (const char* v : {"10", "20"}) box->addItem(QString::fromLatin1(v));
        const QImage image = box->grab().toImage();
        const int base = qGray(box->palette().color(QPalette::Base).rgb());
        const int right = image.width() - 1, bottom = image.height() - 1;
        int faint = 0;
        for (int x = 0; x <= right; ++x) {
            faint += qGray(image.pixel(x, 0)) > base - 40;
            faint += qGray(image.pixel(x, bottom)) > base - 40;
        }
        for (int y = 0; y <= bottom; ++y) {
            faint += qGray(image.pixel(0, y)) > base - 40;
            faint += qGray(image.pixel(right, y)) > base - 40;
        }
        EXPECT_EQ(faint, 0) << "ListBox" << n << " at " << box->devicePixelRatio() << ": " << image.width() << 'x'
                            << image.height();
    }
}

INSTANTIATE_TEST_SUITE_P(Window, ListFrames, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Large" : "Standard"); });

// The standard window cuts its controls off when made small; the large one
// scrolls once its client area is smaller than the 795 x 569 its controls cover.
TEST(Layout, ScrollBarsOnlyInTheLargeLayout) {
    {
        WindowFixture w(standardLayout());
        w.window->resize(300, 200);
        WindowFixture::settle();
        EXPECT_EQ(w.window->findChild<QScrollArea*>(), nullptr);
        EXPECT_EQ(w.window->size(), QSize(300, 200));
    }
    WindowFixture w(largeLayout());
    auto* scroll = w.window->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const auto bars = [&] {
        WindowFixture::settle();
        return std::pair{scroll->horizontalScrollBar()->isVisible(), scroll->verticalScrollBar()->isVisible()};
    };
    w.window->resize(795, 569);
    EXPECT_EQ(bars(), std::pair(false, false));
    w.window->resize(794, 700);
    EXPECT_EQ(bars().first, true);
    w.window->resize(900, 568);
    EXPECT_EQ(bars(), std::pair(false, true));

    // A control that takes the focus is scrolled into view.
    w.window->resize(400, 300);
    WindowFixture::settle();
    w.button(7)->setFocus();
    WindowFixture::settle();
    const QRect shown(QPoint(0, 0), scroll->viewport()->size());
    EXPECT_TRUE(shown.contains(
        w.button(7)->geometry().translated(w.button(7)->parentWidget()->mapTo(scroll->viewport(), QPoint(0, 0)))));
}

}  // namespace
}  // namespace vodaris::ui::test
