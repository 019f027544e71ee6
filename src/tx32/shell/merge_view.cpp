/*
 * Builds the widgets a merge run fills and lays them out. MergeView is a horizontal splitter with
 * the status memo pane on the left and a vertical splitter on the right, holding the check list
 * pane above the gauge pane. Both handles are disabled, and the reset methods set the divider
 * positions from kVerticalDivider and kHorizontalDivider. MainPanel owns the version label and the
 * view, keeps the view hidden until showMergeView, and from then on places both on every resize.
 * GaugePanel indexes its three bars by the Meter value, and the check list paints its boxes
 * through its own delegate.
 */
#include "merge_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "startup.h"

namespace tx {
namespace {

// These are the gauge panel's smallest size; where the panel's layout needs more, the larger
// layout minimum wins.
constexpr int kGaugeWidth = 306;
constexpr int kGaugeHeight = 141;

// The content gets stretch 1, so it takes all the height the header leaves. An empty header adds
// no label at all, and the layout reparents the content into the pane.
QWidget* Pane(const QString& header, QWidget* content, QWidget* parent) {
    auto* pane = new QWidget(parent);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    if (!header.isEmpty()) {
        auto* label = new QLabel(header, pane);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Raised);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addWidget(content, 1);
    return pane;
}

// Check boxes with navy ticks; the user cannot change them.
class NavyCheckDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the box, the tick and the text itself rather than the style's indicator. The box is
    // the font height less 4, set 3 pixels in and centred vertically, so a 16-pixel font gives a
    // 12-pixel box. The item's own font, when it has one, sets both the box size and the text.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QFont font = index.data(Qt::FontRole).isValid()
                               ? index.data(Qt::FontRole).value<QFont>()
                               : option.font;
        const QFontMetrics metrics(font);
        const int box = metrics.height() - 4;
        const QRect boxRect(option.rect.left() + 3, option.rect.center().y() - box / 2, box, box);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(option.palette.color(QPalette::Dark), 1));
        painter->setBrush(option.palette.color(QPalette::Base));
        painter->drawRect(QRectF(boxRect).adjusted(0.5, 0.5, -0.5, -0.5));
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked) {
            painter->setPen(QPen(QColor(0, 0, 128), 2));
            // The tick is inset 2.5 from the box edges. It runs from the middle of the left side
            // down to 40% across the bottom, then up to the top right corner.
            const QRectF r = QRectF(boxRect).adjusted(2.5, 2.5, -2.5, -2.5);
            const QPointF points[3] = {{r.left(), r.center().y()},
                                       {r.left() + r.width() * 0.4, r.bottom()},
                                       {r.right(), r.top()}};
            painter->drawPolyline(points, 3);
        }
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::Text));
        // The text starts at the row's left plus the box width plus 9, which is 6 pixels past the
        // box's right edge.
        const QRect textRect = option.rect.adjusted(boxRect.width() + 9, 0, 0, 0);
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    // Width is the text advance plus the font height plus 12, which leaves room for the box, its
    // indent and the gap used in paint. Height is the font height plus 2, so a 16-pixel font gives
    // 18-pixel rows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QFont font = index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>()
                                                        : option.font;
        const QFontMetrics metrics(font);
        return {metrics.horizontalAdvance(index.data().toString()) + metrics.height() + 12,
                metrics.height() + 2};
    }
};

}  // namespace

// The context menu is left to whatever handles customContextMenuRequested; the memo builds none of
// its own.
StatusMemo::StatusMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("abcStatusMemo"));
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setToolTip(QStringLiteral("Status messages from last merge process, right-click for menu"));
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void StatusMemo::addLine(const QString& text) {
    QString shown = text;
    // appendPlainText starts a new block at each LF, so each CR LF becomes a plain line break.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    appendPlainText(shown);
    // Scrolls to the bottom after each append so the newest line stays in view.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QStringList StatusMemo::lines() const {
    // Splitting an empty document would yield one empty string. Returning no lines keeps "no
    // lines" apart from one blank line.
    if (document()->isEmpty()) {
        return {};
    }
    return toPlainText().split(QLatin1Char('\n'));
}

// Items carry only ItemIsEnabled and can be neither selected nor focused, so only tick and
// clearTicks change their state.
MergeCheckList::MergeCheckList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("abcChkListBox"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setItemDelegate(new NavyCheckDelegate(this));
    const QStringList texts = itemTexts();
    for (int i = 0; i < texts.size(); ++i) {
        auto* item = new QListWidgetItem(texts.at(i), this);
        item->setFlags(Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        // The last item is set in bold italic; the delegate reads this font back through FontRole
        // for both size and drawing.
        if (i == texts.size() - 1) {
            QFont font = this->font();
            font.setBold(true);
            font.setItalic(true);
            item->setFont(font);
        }
    }
}

// The position in this list is the index that tick and isTicked take, from 0 for the inventory
// file to 8 for merge complete.
QStringList MergeCheckList::itemTexts() {
    return {QStringLiteral("Get Inventory File"),   QStringLiteral("Get Traffic Log"),
            QStringLiteral("Get Music Log"),        QStringLiteral("Merge Logs"),
            QStringLiteral("Validate Traffic Log"), QStringLiteral("Check Inventory"),
            QStringLiteral("FixUp Times"),          QStringLiteral("Write Output File"),
            QStringLiteral("MERGE COMPLETE")};
}

void MergeCheckList::clearTicks() {
    for (int i = 0; i < count(); ++i) {
        item(i)->setCheckState(Qt::Unchecked);
    }
}

// An index out of range yields a null item and is ignored; isTicked likewise returns false for it.
void MergeCheckList::tick(int index) {
    if (QListWidgetItem* it = item(index)) {
        it->setCheckState(Qt::Checked);
    }
}

bool MergeCheckList::isTicked(int index) const {
    const QListWidgetItem* it = item(index);
    return it != nullptr && it->checkState() == Qt::Checked;
}

// Sizes the list so every row shows whole: the widest row and the sum of the row heights from the
// delegate, plus the frame on both sides. This feeds the pane size hint that smallestWholeSize
// reads.
QSize MergeCheckList::sizeHint() const {
    int width = 0;
    int height = 2 * frameWidth();
    for (int i = 0; i < count(); ++i) {
        const QSize s = sizeHintForIndex(model()->index(i, 0));
        width = std::max(width, s.width());
        height += s.height();
    }
    return {width + 2 * frameWidth(), height};
}

// Builds one grid column pair per meter, in the order of the names array, so the numeric Meter
// value indexes bars_ and captions_. The scale sits in column 2m, the bar in 2m+1, and the caption
// spans both in row 1.
GaugePanel::GaugePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GaugePanel"));
    const char* names[3] = {"OvcLogMeter", "OvcValidateMeter", "OvcInvMeter"};
    const char* captions[3] = {"Merge", "Validate", "Inventory"};
    const char* hints[3] = {"Merge logs progress", "Validate logs Progress",
                            "Validate inventory progress"};
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(2);
    for (int m = 0; m < 3; ++m) {
        auto* bar = new QProgressBar(this);
        bar->setObjectName(QLatin1String(names[m]));
        bar->setOrientation(Qt::Vertical);
        // Bars run from 0 to 100, matching the clamp in setMeter.
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setToolTip(QLatin1String(hints[m]));
        bar->setFixedWidth(22);
        bars_[m] = bar;

        auto* scale = new QWidget(this);
        auto* scaleLayout = new QVBoxLayout(scale);
        scaleLayout->setContentsMargins(0, 0, 0, 0);
        scaleLayout->setSpacing(0);
        // Equal stretches between the labels spread the five marks evenly over the scale's full
        // height.
        const char* marks[5] = {"Mid---", "6pm---", "Noon---", "6am---", "Mid---"};
        for (int i = 0; i < 5; ++i) {
            if (i > 0) {
                scaleLayout->addStretch(1);
            }
            auto* mark = new QLabel(QLatin1String(marks[i]), scale);
            mark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            scaleLayout->addWidget(mark);
        }

        auto* caption = new QLabel(QLatin1String(captions[m]), this);
        caption->setAlignment(Qt::AlignCenter);
        captions_[m] = caption;
        // Only the third caption gets an object name, and only the third can be changed later,
        // through setThirdCaption.
        if (m == 2) {
            caption->setObjectName(QStringLiteral("InvMeterCaption"));
        }
        layout->addWidget(scale, 0, 2 * m);
        layout->addWidget(bar, 0, 2 * m + 1, Qt::AlignHCenter);
        layout->addWidget(caption, 1, 2 * m, 1, 2);
    }
    // Row 0 takes all the extra height, so the captions keep their natural height.
    layout->setRowStretch(0, 1);
    // The minimum is at least 306 by 141, or more if the layout needs it. The panel starts at that
    // size and keeps it, since GaugePane only moves it.
    setMinimumSize(std::max(kGaugeWidth, layout->minimumSize().width()),
                   std::max(kGaugeHeight, layout->minimumSize().height()));
    resize(minimumSize());
}

void GaugePanel::setMeter(Meter meter, int percent) {
    // The Meter value is used directly as an index from 0 to 2.
    QProgressBar* bar = bars_[static_cast<int>(meter)];
    // Out-of-range percents are clamped, so 140 shows as 100 and -5 as 0. repaint draws at once
    // instead of waiting for the event loop.
    bar->setValue(std::clamp(percent, 0, 100));
    bar->repaint();
}

int GaugePanel::meter(Meter meter) const {
    return bars_[static_cast<int>(meter)]->value();
}

void GaugePanel::setThirdCaption(const QString& caption) {
    captions_[2]->setText(caption);
    captions_[2]->repaint();
}

namespace {

// Keeps the gauge panel at its own size, vertically centred when the pane is taller.
class GaugePane : public QWidget {
  public:
    // The panel is reparented into a widget without a layout, so it keeps its own size and only
    // its position changes.
    GaugePane(GaugePanel* gauges, QWidget* parent) : QWidget(parent), gauges_(gauges) {
        // No minimum of its own: the window's smallest size leaves room for the whole panel.
        gauges_->setParent(this);
    }

  protected:
    void resizeEvent(QResizeEvent*) override {
        // When the pane is shorter than the panel, the panel stays at the top and is cut off at
        // the bottom. For example, a 200-high pane and a 141-high panel give a top of 29.
        const int top = height() > gauges_->height() ? (height() - gauges_->height()) / 2 : 0;
        gauges_->move(0, top);
    }

  private:
    GaugePanel* gauges_;
};

}  // namespace

// The children are created without a parent and are taken over when added to the panes and
// splitters.
MergeView::MergeView(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent),
      memo_(new StatusMemo),
      checkList_(new MergeCheckList),
      gauges_(new GaugePanel),
      right_(new QSplitter(Qt::Vertical)) {
    setObjectName(QStringLiteral("abcTriSplit"));
    setChildrenCollapsible(false);
    right_->setChildrenCollapsible(false);
    addWidget(Pane(QStringLiteral("Status Messages"), memo_, this));
    right_->addWidget(Pane(QStringLiteral("Merge Status"), checkList_, right_));
    right_->addWidget(new GaugePane(gauges_, right_));
    addWidget(right_);
    // Stretch goes only to the right side and to the gauge pane, so the memo width and the check
    // list height stay at their dividers on resize.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    right_->setStretchFactor(0, 0);
    right_->setStretchFactor(1, 1);
    // Both dividers are fixed.
    handle(1)->setEnabled(false);
    right_->handle(1)->setEnabled(false);
    // These sizes use the view's current size, which may not be its final one; MainPanel resets
    // both again after showing the view.
    resetVerticalDivider();
    resetHorizontalDivider();
}

void MergeView::resetVerticalDivider() {
    // Gives the memo 310 pixels and the right side what is left after the handle. For example, a
    // width of 800 with a 5-pixel handle gives 310 and 485.
    const int total = std::max(width(), kVerticalDivider + 1) - handleWidth();
    setSizes({kVerticalDivider, total - kVerticalDivider});
}

void MergeView::resetHorizontalDivider() {
    // The right side always has the view's full height.
    const int total = std::max(height(), kHorizontalDivider + 1) - right_->handleWidth();
    // Gives the check list pane 205 pixels and the gauge pane the rest. For example, a height of
    // 500 with a 5-pixel handle leaves 290.
    right_->setSizes({kHorizontalDivider, total - kHorizontalDivider});
}

int MergeView::verticalDivider() const {
    // value(0) yields 0 rather than failing when the size list is empty.
    return sizes().value(0);
}

int MergeView::horizontalDivider() const {
    return right_->sizes().value(0);
}

// For example, with a pane hint of 200×190, gauges of 306×141 and 5-pixel handles, the result is
// 310+5+306 = 621 wide and 205+5+141 = 351 high.
QSize MergeView::smallestWholeSize() const {
    const QSize upper = right_->widget(0)->sizeHint();
    const QSize gauges = gauges_->minimumSize();
    const int width = kVerticalDivider + handleWidth() + std::max(upper.width(), gauges.width());
    const int height =
        std::max(kHorizontalDivider, upper.height()) + right_->handleWidth() + gauges.height();
    return {width, height};
}

MainPanel::MainPanel(QWidget* parent)
    : QFrame(parent), versionLabel_(new QLabel(kVersionLine, this)), view_(new MergeView(this)) {
    setObjectName(QStringLiteral("MainPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    versionLabel_->setObjectName(QStringLiteral("VersionLabel"));
    versionLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = versionLabel_->font();
    font.setPixelSize(16);
    versionLabel_->setFont(font);
    QPalette palette = versionLabel_->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    versionLabel_->setPalette(palette);
    // Fixes the label's size from the 16-pixel font before placeChildren positions it by its size
    // hint.
    versionLabel_->adjustSize();
    // The view covers the version label once it shows.
    view_->setAutoFillBackground(true);
    view_->hide();
}

// The early return means the frame is dropped and the dividers are reset on the first call only.
// Dropping the frame first makes contentsRect cover the whole panel.
void MainPanel::showMergeView() {
    if (view_->isVisible()) {
        return;
    }
    setFrameShape(QFrame::NoFrame);
    view_->show();
    // The view needs its full geometry before the resets, since they compute the sizes from its
    // width and height.
    placeChildren();
    view_->resetVerticalDivider();
    view_->resetHorizontalDivider();
}

void MainPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeChildren();
}

// The label sits 10 pixels from the right with its top 48 above the bottom, or at the left edge
// when the panel is narrower than the label plus 10. For example, a 600-wide panel and a 150-wide
// label give a left of 440.
void MainPanel::placeChildren() {
    view_->setGeometry(contentsRect());
    const QSize label = versionLabel_->sizeHint();
    const int left = width() >= label.width() + 10 ? width() - 10 - label.width() : 0;
    versionLabel_->setGeometry(left, height() - 48, label.width(), label.height());
}

}  // namespace tx
