// The contour lists Liz and f: adding with Enter in the entry field,
// selecting, deleting, and list boxes that ignore the keyboard.

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "model/number_text.h"
#include "ui/Glavni.h"
#include "ui/display_text.h"
#include "ui/platform.h"

namespace vodaris::ui {

namespace {

// Rows of a fixed 16 pixels, the text 2 pixels from the left edge, the
// selected row in the highlight colours and a focus frame on the current one.
class FixedRows final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QPalette::ColorGroup group =
            (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect frame;
            frame.QStyleOption::operator=(option);
            frame.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, option.widget);
        }
    }

private:
    static constexpr int kRowHeight = 16;
};

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

void TGlavniForm::connectLists() {
    for (const Contour& list : {liz_, f_}) {
        list.box->setItemDelegate(new FixedRows(list.box));
        list.box->setUniformItemSizes(true);
        list.box->setSelectionMode(QAbstractItemView::SingleSelection);
        list.box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list.box->installEventFilter(this);
        list.entry->installEventFilter(this);
    }
    connect(liz_.box, &QListWidget::itemClicked, this, &TGlavniForm::ListBox1Click);
    connect(f_.box, &QListWidget::itemClicked, this, &TGlavniForm::ListBox2Click);
    connect(button(3), &QPushButton::clicked, this, &TGlavniForm::Button3Click);
    connect(button(4), &QPushButton::clicked, this, &TGlavniForm::Button4Click);
}

bool TGlavniForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == liz_.entry) return Edit1KeyPress(key);
        if (watched == f_.entry) return Edit3KeyPress(key);
        if (watched == liz_.box || watched == f_.box) return ListBox2KeyDown(key);
    }
    return QWidget::eventFilter(watched, event);
}

bool TGlavniForm::Edit1KeyPress(const QKeyEvent* key) {
    if (!isEnter(key)) return false;
    enterAdds(liz_.entry, &TGlavniForm::DodajL);
    return true;
}

bool TGlavniForm::Edit3KeyPress(const QKeyEvent* key) {
    if (!isEnter(key)) return false;
    enterAdds(f_.entry, &TGlavniForm::DodajF);
    return true;
}

void TGlavniForm::enterAdds(QLineEdit* entry, void (TGlavniForm::*dodaj)()) {
    try {
        (this->*dodaj)();
    } catch (const CommandError& e) {
        platform_.error(displayText(e.text()));
    }
    // Emptied whatever the add did, also after an error.
    entry->clear();
}

void TGlavniForm::DodajL() { add(liz_); }

void TGlavniForm::DodajF() { add(f_); }

void TGlavniForm::add(const Contour& list) {
    if (list.data->full()) {
        platform_.beep();
        list.entry->clear();
        return;
    }
    const std::optional<std::string> checked = numberCheck(heldText(list.entry->text()));
    list.entry->setText(displayText(checked.value_or(std::string())));
    if (!checked) {
        platform_.beep();
        list.entry->setFocus();
        return;
    }
    const Ext value = convertNumber(*checked);
    std::string text = formatNumber(value, NumberFormat::list());
    const Real48 stored = Real48::store(value);  // throws on overflow, before anything changes
    auto* row = new QListWidgetItem(displayText(text), list.box);
    // The new row is the one the user wants to see, also below the box's end.
    list.box->scrollToItem(row);
    list.data->entries.push_back({std::move(text), stored});
}

void TGlavniForm::ListBox1Click() { liz_.deleteButton->setEnabled(true); }

void TGlavniForm::ListBox2Click() { f_.deleteButton->setEnabled(true); }

bool TGlavniForm::ListBox2KeyDown(const QKeyEvent* key) {
    // Tab still moves on and Esc still ends the program (a shortcut, handled
    // before the key reaches the box); every other key is discarded.
    return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
}

void TGlavniForm::Button3Click() { remove(liz_); }

void TGlavniForm::Button4Click() { remove(f_); }

void TGlavniForm::remove(const Contour& list) {
    const QList<QListWidgetItem*> selected = list.box->selectedItems();
    if (selected.isEmpty()) return;
    const int k = list.box->row(selected.front());
    list.data->entries.erase(list.data->entries.begin() + k);
    delete list.box->takeItem(k);
    // No row stays selected: the next delete needs a new selection.
    list.box->clearSelection();
    list.box->setCurrentRow(-1);
    list.deleteButton->setEnabled(false);
    list.entry->setFocus();
}

void TGlavniForm::showRows(const Contour& list) {
    list.box->clear();
    for (const ContourEntry& entry : list.data->entries) list.box->addItem(displayText(entry.text));
}

}  // namespace vodaris::ui
