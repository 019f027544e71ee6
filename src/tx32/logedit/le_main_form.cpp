#include "le_main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "earlier_versions.h"
#include "hour_totals_delegate.h"
#include "log_table_model.h"
#include "records/ansi_text.h"
#include "records/version.h"
#include "screen_fit.h"

namespace tx {

namespace {

// Design sizes in pixels; a panel grows when the desktop font needs more.
constexpr int kTopPanelHeight = 41;
constexpr int kLeftPanelWidth = 75;
constexpr int kBottomPanelHeight = 34;
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;
// Room left on the screen for the window manager's title bar and borders.
constexpr int kFrameAllowanceWidth = 16;
constexpr int kFrameAllowanceHeight = 40;
// The fewest table rows the window keeps in view.
constexpr int kMinimumVisibleRows = 5;

const char kHourListHint[] = "Double-click an hour total to go to hour";

// Busy cursor for the length of a scope.
class BusyCursor {
  public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The log table: Enter moves down a row, as the arrow key does.
class LogTableView : public QTableView {
  public:
    using QTableView::QTableView;

    // The width a column's cells (the rows the view samples) and its heading ask for.
    int contentWidth(int column) const {
        return std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, event->modifiers());
            QTableView::keyPressEvent(&down);
            return;
        }
        QTableView::keyPressEvent(event);
    }

    // The table scrolls by whole rows, and the top row is always whole: at the end of the log
    // the view keeps the row at the scroll position at the top (the last row fits below it)
    // instead of lining the last row up with the bottom edge and cutting the top one.
    void scrollContentsBy(int dx, int dy) override {
        QTableView::scrollContentsBy(dx, dy);
        if (dy != 0) {
            alignTopRow();
        }
    }

    // A new size of the view sets the scroll range and the offset again.
    void updateGeometries() override {
        QTableView::updateGeometries();
        alignTopRow();
    }

  private:
    void alignTopRow() {
        QHeaderView* rows = verticalHeader();
        if (rows->count() == 0) {
            return;
        }
        const int top =
            rows->logicalIndex(std::min(verticalScrollBar()->value(), rows->count() - 1));
        const int wanted = rows->sectionPosition(top);
        if (rows->offset() != wanted) {
            rows->setOffset(wanted);
            viewport()->update();
        }
    }
};

QFrame* Panel(const char* name, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

}  // namespace

TLEMainForm::TLEMainForm(MergeDisplay& display, QWidget* parent)
    : QMainWindow(parent), display_(display) {
    setObjectName(QStringLiteral("LEMainForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Log Edit"));
    buildMenus();
    buildPanels();
    // A new window shows an empty, disabled table and an empty hour list.
    table_->setEnabled(false);
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        hourTotalLines_ << QString();
    }

    // Wide enough for every column and tall enough for the 24 hour totals, where the screen
    // has the room; never smaller than the design size.
    const QSize room = screenRoom();
    resize(std::min(std::max(kWindowWidth, widthForAllColumns()), room.width()),
           std::min(std::max(kWindowHeight, heightForAllHours()), room.height()));
    applyMinimumSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TLEMainForm::~TLEMainForm() = default;

void TLEMainForm::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    QAction* open = file->addAction(QStringLiteral("&Open Log File"));
    open->setObjectName(QStringLiteral("OpenLogFile1"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, &TLEMainForm::OpenLogFile1Click);
    earlierVersionsAction_ = file->addAction(QStringLiteral("&Earlier Versions..."));
    earlierVersionsAction_->setObjectName(QStringLiteral("EarlierVersions1"));
    earlierVersionsAction_->setEnabled(false);
    earlierVersionsAction_->setStatusTip(
        QStringLiteral("List the kept earlier versions of this day's log and restore one"));
    connect(earlierVersionsAction_, &QAction::triggered, this, [this] { showEarlierVersions(); });
    // Editing is not offered: the window only shows a log.
    for (const auto& [caption, name] :
         {std::pair{"&New Log (Create)", "NewLogCreate1"}, std::pair{"&Save Log", "SaveLog1"},
          std::pair{"Save &As...", "SaveAs1"}}) {
        QAction* item = file->addAction(QLatin1String(caption));
        item->setObjectName(QLatin1String(name));
        item->setEnabled(false);
    }
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View1"));
    sourceAction_ = view->addAction(QStringLiteral("&Source Column"));
    sourceAction_->setObjectName(QStringLiteral("SourceColumn1"));
    sourceAction_->setCheckable(true);
    sourceAction_->setEnabled(false);
    sourceAction_->setStatusTip(
        QStringLiteral("Show where each record came from and what the merge changed"));
    connect(sourceAction_, &QAction::toggled, this, [this](bool on) {
        model_->setSourceColumnShown(on);
        if (model_->sourceColumnShown()) {
            table_->resizeColumnToContents(LogTableModel::kSourceColumn);
        }
        applyMinimumSize();
    });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    QAction* about = help->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("About1"));
    connect(about, &QAction::triggered, this, &TLEMainForm::About1Click);
}

void TLEMainForm::setHistoryDay(const StationDay& day, const HistoryLimits& limits) {
    historyDay_ = day;
    historyLimits_ = limits;
    earlierVersionsAction_->setEnabled(true);
}

EarlierVersionsDialog* TLEMainForm::showEarlierVersions() {
    if (!historyDay_) {
        return nullptr;
    }
    const QString logPath = historyDay_->path(DayFile::OutputLog);
    auto* dialog = new EarlierVersionsDialog(
        *historyDay_, historyLimits_, display_,
        [this, logPath] {
            // The restored log is shown as the merged log was.
            LoadLog(logPath);
            ComputeHourTotals();
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

void TLEMainForm::buildPanels() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const QFontMetrics metrics(font());

    QFrame* top = Panel("TopPanel", central);
    topPanel_ = top;
    auto* hourTotalLabel = new QLabel(QStringLiteral("Hour Totals"), top);
    hourTotalLabel->setObjectName(QStringLiteral("HourTotalLabel"));
    logInfoLabel_ = new QLabel(top);
    logInfoLabel_->setObjectName(QStringLiteral("LogInfoLabel"));
    logInfoLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 2, 4, 2);
    topLayout->addWidget(hourTotalLabel, 0, Qt::AlignLeft | Qt::AlignBottom);
    topLayout->addWidget(logInfoLabel_, 1);
    top->setFixedHeight(std::max(kTopPanelHeight, 2 * metrics.height() + 8));
    outer->addWidget(top);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    leftPanel_ = Panel("LeftPanel", central);
    hourList_ = new QListWidget(leftPanel_);
    hourList_->setObjectName(QStringLiteral("HourTotalsLB"));
    hourList_->setItemDelegate(new HourTotalsDelegate(hourList_));
    hourList_->setToolTip(QLatin1String(kHourListHint));
    hourList_->setUniformItemSizes(true);
    hourList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(hourList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { goToHour(hourList_->row(item)); });
    auto* leftLayout = new QVBoxLayout(leftPanel_);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(hourList_);
    // Wide enough for "23 - 00:00:00" and the list's scroll bar.
    const int listText = metrics.horizontalAdvance(QStringLiteral("00 - 00:00:00")) + 8;
    const int scrollBar = hourList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    leftPanel_->setFixedWidth(
        std::max(kLeftPanelWidth, listText + scrollBar + 2 * hourList_->frameWidth()));
    middle->addWidget(leftPanel_);

    QFrame* center = Panel("CenterPanel", central);
    model_ = new LogTableModel(this);
    table_ = new LogTableView(center);
    table_->setObjectName(QStringLiteral("OvcLogTable"));
    table_->setModel(model_);
    table_->setItemDelegate(new LogRowDelegate(table_));
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setGridStyle(Qt::DotLine);
    table_->setWordWrap(false);
    table_->setTabKeyNavigation(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setSectionsClickable(false);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    fitColumnWidths();
    auto* centerLayout = new QVBoxLayout(center);
    centerLayout->setContentsMargins(0, 0, 0, 0);
    centerLayout->addWidget(table_);
    middle->addWidget(center, 1);
    outer->addLayout(middle, 1);

    QFrame* bottom = Panel("BottomPanel", central);
    bottomPanel_ = bottom;
    statusLabel_ = new QLabel(bottom);
    statusLabel_->setObjectName(QStringLiteral("StatusLabel"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(6, 2, 6, 2);
    bottomLayout->addWidget(statusLabel_);
    bottom->setFixedHeight(std::max(kBottomPanelHeight, metrics.height() + 12));
    outer->addWidget(bottom);

    setCentralWidget(central);
}

void TLEMainForm::fitColumnWidths() {
    QFont headingFont = table_->horizontalHeader()->font();
    headingFont.setBold(true);
    const QFontMetrics heading(headingFont);
    const QFontMetrics cell(table_->font());
    QFont bold = table_->font();
    bold.setBold(true);
    const QFontMetrics boldCell(bold);
    const int margin = 2 * table_->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    // The widest text a column holds, beside its heading.
    const char* samples[kLogColumns] = {"00:00", "D",        "CR",     "WWWW", "",
                                        "00:00", "00:00:00", "WWWWWW", "WWWW"};
    for (int c = 0; c < kLogColumns; ++c) {
        const LogColumnSpec& spec = kLogColumnSpecs[static_cast<std::size_t>(c)];
        const int text = std::max(heading.horizontalAdvance(QLatin1String(spec.heading)),
                                  boldCell.horizontalAdvance(QLatin1String(samples[c])));
        table_->setColumnWidth(c, std::max(spec.width, text + margin));
    }
    // The description holds 24 characters (30 for a directive).
    const int description = cell.averageCharWidth() * 30 + margin;
    table_->setColumnWidth(ColDescription,
                           std::max(table_->columnWidth(ColDescription), description));
}

QSize TLEMainForm::screenRoom() const {
    // The window manager's frame around the window is not known before the window is shown;
    // room is left for a title bar and thin borders.
    const QScreen* on = isVisible() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = on != nullptr ? on->availableGeometry() : QRect(0, 0, 1024, 768);
    return area.size() - QSize(kFrameAllowanceWidth, kFrameAllowanceHeight);
}

int TLEMainForm::widthForAllColumns() const {
    int columns = 0;
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (!table_->isColumnHidden(c)) {
            columns += table_->columnWidth(c);
        }
    }
    const int scrollBar = table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_);
    return leftPanel_->minimumWidth() + columns + 2 * table_->frameWidth() + scrollBar;
}

int TLEMainForm::heightForAllHours() const {
    const int rows = hourList_->sizeHintForRow(0) > 0 ? hourList_->sizeHintForRow(0)
                                                      : hourList_->fontMetrics().height() + 4;
    return menuBar()->sizeHint().height() + topPanel_->minimumHeight() +
           bottomPanel_->minimumHeight() + kHoursPerDay * rows + 2 * hourList_->frameWidth();
}

void TLEMainForm::applyMinimumSize() {
    // Every column whole, and the header with a few rows under the panels, as far as the
    // screen has room for them.
    const QSize room = screenRoom();
    const int rows = table_->horizontalHeader()->sizeHint().height() +
                     kMinimumVisibleRows * table_->verticalHeader()->defaultSectionSize() +
                     table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_) +
                     2 * table_->frameWidth();
    const int smallest = menuBar()->sizeHint().height() + topPanel_->minimumHeight() +
                         bottomPanel_->minimumHeight() + rows;
    setMinimumSize(std::min(widthForAllColumns(), room.width()), std::min(smallest, room.height()));
    // A window narrower than its columns (a column was widened for its content) grows, as far
    // as the screen allows.
    if (width() < minimumWidth()) {
        resize(minimumWidth(), height());
    }
    // A shown window that grew (here, or already by its new minimum) past the screen's edge
    // moves back onto the screen.
    KeepOnScreen(this);
}

void TLEMainForm::fitColumnsToContent() {
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (!table_->isColumnHidden(c)) {
            const int content = static_cast<const LogTableView*>(table_)->contentWidth(c);
            table_->setColumnWidth(c, std::max(table_->columnWidth(c), content));
        }
    }
    applyMinimumSize();
}

void TLEMainForm::setInventory(const InventoryArray& inventory) {
    inventory_ = inventory;
    SortInventory(inventory_);
}

bool TLEMainForm::LoadLog(const QString& path) {
    BusyCursor busy;
    const InventoryArray* lengths = useInventoryTimes_ ? &inventory_ : nullptr;
    loadError_.clear();
    shownPath_ = path;
    if (!model_->load(path, lineByLine_, lengths, loadError_)) {
        table_->setEnabled(false);
        setStatus(loadError_);
        return false;
    }
    table_->setEnabled(true);
    // Where the records came from, when this log was merged since the program started and
    // is unchanged since.
    std::shared_ptr<const LogSources> sources = sourceLookup_ ? sourceLookup_(path) : nullptr;
    if (sources != nullptr && !sources->matchesFile()) {
        sources.reset();
    }
    model_->setSources(sources);
    sourceAction_->setEnabled(sources != nullptr);
    if (sources != nullptr) {
        model_->setSourceColumnShown(sourceAction_->isChecked());
    }
    fitColumnsToContent();
    table_->scrollToTop();
    table_->viewport()->update();
    return true;
}

void TLEMainForm::ComputeHourTotals() {
    {
        BusyCursor busy;
        const LogTableData& data = model_->tableData();
        // The load already summed the hours with the same lengths, in the same pass that
        // found the directive totals; only a change of the inventory option needs a new pass.
        if (data.usedInventory == useInventoryTimes_) {
            hourTotals_ = data.hourTotals;
        } else {
            hourTotals_ =
                tx::ComputeHourTotals(data.log, useInventoryTimes_ ? &inventory_ : nullptr);
        }
        fillHourList();
    }
    if (!hourTotals_.invalidDurations.empty()) {
        display_.showMessage(MessageKind::Plain,
                             ProblemListMessage(hourTotals_.invalidDurations, InvalidDurationText),
                             MessageButtons::Ok);
    }
    if (!hourTotals_.skippedRecords.empty()) {
        display_.showMessage(MessageKind::Error,
                             ProblemListMessage(hourTotals_.skippedRecords, SkippedRecordText),
                             MessageButtons::Ok);
    }
}

void TLEMainForm::fillHourList() {
    hourList_->clear();
    hourTotalLines_.clear();
    for (int hour = 0; hour < kHoursPerDay; ++hour) {
        const QString line = QString::fromStdString(hourTotals_.line(hour));
        hourTotalLines_ << line;
        auto* item = new QListWidgetItem(line, hourList_);
        item->setData(HourTotalsDelegate::OverfullRole, hourTotals_.overfull(hour));
    }
}

bool TLEMainForm::goToHour(int hour) {
    if (hour < 0 || hour >= kHoursPerDay) {
        return false;
    }
    const long element = model_->tableData().firstOfHour[static_cast<std::size_t>(hour)];
    if (element < 0 || model_->rowCount() == 0) {
        return false;
    }
    const int row = LogTableModel::rowOfElement(static_cast<std::size_t>(element));
    table_->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
    return true;
}

void TLEMainForm::setLogInfo(const QString& text) {
    logInfoLabel_->setText(text);
}

void TLEMainForm::setStatus(const QString& text) {
    // A loaded log says whether its rows can tell where they came from.
    QString shown = text;
    if (table_->isEnabled() && model_->recordCount() > 0) {
        shown += model_->hasSources()
                     ? QStringLiteral("  Point at a row to see where it came from.")
                     : QStringLiteral("  No source information is available for this log.");
    }
    statusLabel_->setText(shown);
}

QString TLEMainForm::status() const {
    return statusLabel_->text();
}

bool TLEMainForm::openLogFile(const QString& path) {
    // Any log opened here is shown with the lengths written in it.
    setUseInventoryTimes(false);
    const bool loaded = LoadLog(path);
    setLogInfo(QStringLiteral("Log File: ") + QDir::toNativeSeparators(path));
    ComputeHourTotals();
    if (loaded) {
        setStatus(QStringLiteral("Time totals estimated from the log times."));
        if (model_->recordCount() > 2) {
            table_->setFocus();
        }
    }
    return loaded;
}

QString TLEMainForm::openFolder() const {
    for (const QString& folder :
         {shownPath_.isEmpty() ? QString() : QFileInfo(shownPath_).absolutePath(), outputFolder_}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            return folder;
        }
    }
    return {};
}

void TLEMainForm::OpenLogFile1Click() {
    const QString folder = openFolder();
    QString path;
    if (chooseFile_) {
        path = chooseFile_(this, folder);
    } else {
        path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Log File"), folder,
                                            QStringLiteral("Logs (*.LOG *.log);;All files (*)"));
    }
    if (!path.isEmpty()) {
        openLogFile(path);
    }
}

void TLEMainForm::About1Click() {
    display_.showMessage(MessageKind::Information, kVersionLineText, MessageButtons::Ok);
}

void TLEMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (model_->recordCount() > 2) {
        table_->setFocus();
    }
}

void TLEMainForm::closeEvent(QCloseEvent* event) {
    table_->setEnabled(false);
    model_->clear();
    QMainWindow::closeEvent(event);
}

}  // namespace tx
