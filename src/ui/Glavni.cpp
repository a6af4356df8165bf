#include "ui/Glavni.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ui/display_text.h"
#include "ui/platform.h"

namespace vodaris::ui {

namespace {

// A unit label's text within its designed box and a pixel clear of the
// frame of its group box, whose two lines at the right edge its box may reach
// ("km²" after Fm, "mm" after hb): the stand-in face is a little wider than
// the design's at some heights, so it is narrowed just enough. Whatever the
// screen's scale, the text then keeps to its box.
void fitUnitText(QLabel* label) {
    // The frame's two lines at a group box's right edge and a pixel before them.
    constexpr int kGroupFrameRoom = 3;
    int room = label->width();
    if (const auto* group = qobject_cast<const QGroupBox*>(label->parentWidget())) {
        room = std::min(room, group->width() - kGroupFrameRoom - label->x());
    }
    QFont font = label->font();
    const qreal text = QFontMetricsF(font).horizontalAdvance(label->text());
    if (text <= room) return;
    font.setStretch(static_cast<int>(std::floor(100 * room / text)));
    label->setFont(font);
}

// A group box as the design draws it: the frame's top line through the middle
// of the caption, the caption 8 pixels from the left on the window colour.
class GroupFrame final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2 - 1, 0, 0), palette(), true, 1, 0);
        const QRect caption(8, 0, metrics.horizontalAdvance(title()), metrics.height());
        painter.fillRect(caption, palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
    }
};

// A list box's frame line, drawn over the rows it surrounds; clicks and
// hovering go through to the rows.
class FrameOverRows final : public QWidget {
public:
    explicit FrameOverRows(QFrame* box) : QWidget(box) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            setGeometry(static_cast<QWidget*>(watched)->rect());
            raise();
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The large form's scroll area. Its client has no layout and so no size hint;
// QScrollArea would find none either, but measures the window's font first,
// which loads that font for nothing before the window is first shown.
class FormScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return {}; }
};

QWidget* createControl(const ControlSpec& c, const MainLayout& layout, QWidget* parent) {
    const FontSpec& look = layout.font(c.look);
    QWidget* w = nullptr;
    switch (c.kind) {
    case ControlKind::Group: {
        auto* group = new GroupFrame(displayText(c.caption), parent);
        setTextColour(group, QPalette::WindowText, look);
        w = group;
        break;
    }
    case ControlKind::Label: {
        const QString text = c.look == Look::Greek ? symbolText(c.caption) : displayText(c.caption);
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        // The design's "Symbol" face sits low in its box; the Greek letters
        // of the stand-in face are set on the box's bottom to match.
        const Qt::Alignment vertical = c.look == Look::Greek ? Qt::AlignBottom : Qt::AlignTop;
        label->setAlignment(((c.flags & kRightAligned) ? Qt::AlignRight : Qt::AlignLeft) | vertical);
        label->setWordWrap((c.flags & kWordWrap) != 0);
        setTextColour(label, QPalette::WindowText, look);
        w = label;
        break;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly((c.flags & kReadOnly) != 0);
        setTextColour(edit, QPalette::Text, look);
        w = edit;
        break;
    }
    case ControlKind::List: {
        auto* list = new QListWidget(parent);
        list->setFocusPolicy(Qt::ClickFocus);
        // A plain line of one pixel, drawn once more over the rows: the
        // style's own frame of a list fades out at a screen scale such as
        // 1.25, and the rows, rounded out to whole pixels there, cover its
        // bottom and right lines.
        list->setFrameStyle(QFrame::Box | QFrame::Plain);
        list->setLineWidth(1);
        setTextColour(list, QPalette::WindowText, list->palette().color(QPalette::Dark));
        new FrameOverRows(list);
        setTextColour(list, QPalette::Text, look);
        w = list;
        break;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(displayText(c.caption), parent);
        // A focused button takes Enter as a click, as on the desktop's forms.
        button->setAutoDefault(true);
        if (c.tab < 0) button->setFocusPolicy(Qt::ClickFocus);
        setTextColour(button, QPalette::ButtonText, look);
        w = button;
        break;
    }
    }
    w->setObjectName(QString::fromLatin1(c.name));
    w->setFont(fontOf(look));
    place(w, c.box);
    if (c.look == Look::Unit) fitUnitText(static_cast<QLabel*>(w));
    if (!c.hint.empty()) w->setToolTip(QString::fromLatin1(c.hint.data(), static_cast<qsizetype>(c.hint.size())));
    w->setEnabled((c.flags & kDisabled) == 0);
    return w;
}

}  // namespace

TGlavniForm::TGlavniForm(const MainLayout& layout, Platform& platform, std::string programDir, QWidget* parent)
    : QWidget(parent), layout_(layout), platform_(platform), programDir_(std::move(programDir)) {
    setObjectName(QStringLiteral("GlavniForm"));
    setWindowTitle(QStringLiteral("Vodaris"));
    // After the controls, which all carry their own fonts: set before them,
    // the window's font would be loaded only to lay out the controls' empty
    // text until their own fonts are set.
    buildControls();
    setFont(fontOf(layout_.windowFont));
    findControls();
    setTabOrder();
    connectFields();
    connectLists();
    connectCoefficients();
    connectFiles();
    connect(button(1), &QPushButton::clicked, this, &TGlavniForm::Button1Click);
    connect(button(2), &QPushButton::clicked, this, &TGlavniForm::Button2Click);
    connect(button(5), &QPushButton::clicked, this, &TGlavniForm::Button5Click);
    // "&Kraj" is the window's cancel button: Esc anywhere in the window.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, button(5), &QPushButton::click);
    setAcceptDrops(true);
    resize(layout_.normalClient);
}

TGlavniForm::~TGlavniForm() = default;

void TGlavniForm::buildControls() {
    // The controls are built before their client goes into the window: each
    // widget added below the window would be announced through all the levels
    // above it.
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    byName_.reserve(static_cast<qsizetype>(layout_.controls.size()));
    for (const ControlSpec& c : layout_.controls) {
        QWidget* parent = *c.parent ? byName_.value(QString::fromLatin1(c.parent)) : client;
        QWidget* w = createControl(c, layout_, parent);
        byName_.insert(w->objectName(), w);
        if (c.kind == ControlKind::Edit) {
            auto* edit = static_cast<QLineEdit*>(w);
            edits_.push_back(edit);
        }
    }

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    if (layout_.scrolls) {
        // Scroll bars appear whenever the window is smaller than its controls.
        auto* scroll = new FormScrollArea(this);
        scroll->setObjectName(QStringLiteral("scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        client->setMinimumSize(layout_.extent());
        scroll->setWidget(client);
        frame->addWidget(scroll);
        connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
            if (now && scroll->widget()->isAncestorOf(now)) scroll->ensureWidgetVisible(now, 0, 0);
        });
    } else {
        frame->addWidget(client);
    }
}

void TGlavniForm::setTabOrder() {
    // Controls are ordered by their container's place in the window's order,
    // then by their own place in the container.
    QHash<QString, int> containerTab;
    for (const ControlSpec& c : layout_.controls) {
        if (c.kind == ControlKind::Group) containerTab.insert(QString::fromLatin1(c.name), c.tab);
    }
    struct Stop {
        int outer, inner;
        const char* name;
    };
    std::vector<Stop> stops;
    for (const ControlSpec& c : layout_.controls) {
        if (c.tab < 0 || c.kind == ControlKind::Group) continue;
        if (*c.parent) {
            stops.push_back({containerTab.value(QString::fromLatin1(c.parent)), c.tab, c.name});
        } else {
            stops.push_back({c.tab, -1, c.name});
        }
    }
    std::sort(stops.begin(), stops.end(),
              [](const Stop& a, const Stop& b) { return a.outer != b.outer ? a.outer < b.outer : a.inner < b.inner; });
    for (std::size_t i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(component<QWidget>(stops[i - 1].name), component<QWidget>(stops[i].name));
    }
}

void TGlavniForm::findControls() {
    for (std::size_t n = 1; n < buttons_.size(); ++n) {
        buttons_[n] = component<QPushButton>(("Button" + std::to_string(n)).c_str());
    }
    liz_ = {&lizData_, component<QListWidget>("ListBox1"), component<QLineEdit>("Edit1"), button(3)};
    f_ = {&fData_, component<QListWidget>("ListBox2"), component<QLineEdit>("Edit3"), button(4)};
    for (CoefKind kind : {CoefKind::Y, CoefKind::Xa, CoefKind::Fi}) {
        // Button11, Button12, Button13.
        coefficient(kind) = {component<QLineEdit>(("Edit" + std::to_string(coefField(kind))).c_str()),
                             button(10 + static_cast<int>(kind))};
    }
}

QLineEdit* TGlavniForm::EditByNumber(int number) const {
    if (number < 1 || number > 100) return nullptr;
    return editByNumber_[static_cast<std::size_t>(number)];
}

bool TGlavniForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        FormActivate();
    }
    return QWidget::event(event);
}

void TGlavniForm::FormActivate() {
    // The list counts are those of the list data, zero from the start: they
    // are not reset here, so a list filled before the first activation keeps
    // its rows and values together.
    for (QLineEdit* edit : edits_) {
        editByNumber_[static_cast<std::size_t>(fieldNumberOf(edit))] = edit;
    }
}

void TGlavniForm::Button2Click() {
    for (QLineEdit* edit : edits_) edit->clear();
    for (const Contour& list : {liz_, f_}) {
        list.data->entries.clear();
        list.box->clear();
        list.deleteButton->setEnabled(false);
    }
}

void TGlavniForm::Button5Click() { close(); }

WatershedForm TGlavniForm::record() const {
    WatershedForm form;
    for (const QLineEdit* edit : edits_) {
        std::string held = heldText(edit->text());
        if (held.size() > kMaxFieldText) held.resize(kMaxFieldText);
        form.text(fieldNumberOf(edit)) = std::move(held);
    }
    form.liz = lizData_;
    form.f = fData_;
    form.shares = shares_;
    return form;
}

void TGlavniForm::setRecord(const WatershedForm& form) {
    for (QLineEdit* edit : edits_) edit->setText(displayText(form.text(fieldNumberOf(edit))));
    lizData_ = form.liz;
    fData_ = form.f;
    showRows(liz_);
    showRows(f_);
    shares_ = form.shares;
}

}  // namespace vodaris::ui
