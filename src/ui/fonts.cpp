#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <QWidget>

namespace vodaris::ui {

namespace {

QStringList candidates(Face face) {
    switch (face) {
    case Face::TimesYU:
        return {QStringLiteral("Times New Roman YU"), QStringLiteral("Times New Roman"),
                QStringLiteral("Liberation Serif"), QStringLiteral("serif")};
    case Face::Symbol:
        return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif")};
    case Face::System:
        return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};
    case Face::MsSansSerif: break;
    }
    return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("sans-serif")};
}

// The first candidate that is installed, alone: the font look-up then need
// not ask the system's font configuration about the missing faces, which
// costs the start of the program several milliseconds. Where none is
// installed, the whole list, down to the generic family.
QStringList families(Face face) {
    static const QStringList installed = QFontDatabase::families();
    QStringList faces = candidates(face);
    for (const QString& f : faces) {
        if (installed.contains(f, Qt::CaseInsensitive)) return {f};
    }
    return faces;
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
