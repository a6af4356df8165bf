#include "ui/fonts.h"

#include <QStringList>
#include <QWidget>

namespace vodaris::ui {

namespace {

QStringList families(Face face) {
    switch (face) {
    case Face::TimesYU:
        return {QStringLiteral("Times New Roman YU"), QStringLiteral("Times New Roman"),
                QStringLiteral("Liberation Serif"), QStringLiteral("serif")};
    case Face::Symbol:
        return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif")};
    case Face::System:
        return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};
    case Face::MsSansSerif:
        break;
    }
    return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("sans-serif")};
}

}  // namespace

void setTextColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) palette.setColor(group, role, colour);
    w->setPalette(palette);
}

QFont designFont(Face face, int pixelHeight, bool bold) {
    QFont font;
    font.setFamilies(families(face));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace vodaris::ui
