/*
 * TDatePick lets the user pick the day to merge. It shows a calendar with per-day log marks, a
 * label naming the selected day, four clickable file-status labels, and a side panel of calendar
 * preferences that widens the dialog when shown. A selection change goes to EsCalendarChange,
 * which rewrites the date label and the statuses. A page change goes to markMonth, which reloads
 * the MonthFileIndex for the visible weeks and marks them again. Preferences are read in the
 * constructor, applied on every activation and written only by the save button.
 */
#include "date_pick.h"

#include <QAction>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "calendar_keys.h"
#include "calendar_marks.h"
#include "help_router.h"
#include "records/ansi_text.h"
#include "screen_fit.h"

namespace tx {

namespace {

constexpr int kHelpContext = 160;

const QString kNoSourceStation = QStringLiteral(
    "It appears you do not have a source station number defined in your configuration.");
const QString kShowPanelHint = QStringLiteral("Show QuickHelp, Calendar Options panel");
const QString kHidePanelHint = QStringLiteral("Hide QuickHelp, Calendar Options panel");
const QString kDateFormat = QStringLiteral("dddd MM/dd/yyyy");

// The lines are joined with newlines for display and measured one by one to size the help box, so
// each entry is one visible line.
const QStringList kQuickHelpLines = {
    QStringLiteral("Left, Right, Up,Down arrow "),
    QStringLiteral("keys change days."),
    QStringLiteral("PgUp, PgDn keys change "),
    QStringLiteral("months."),
    QStringLiteral("[Ctrl-PgUp], [Ctrl-PgDn] keys "),
    QStringLiteral("change years."),
    QStringLiteral("[Ctrl-N] key: Next day to "),
    QStringLiteral("merge."),
    QStringLiteral("The date displayed in the label "),
    QStringLiteral("below the calendar is the "),
    QStringLiteral("merge "),
    QStringLiteral("date."),
};

// The pointing cursor signals that the label is clickable; the clicks themselves are handled in
// eventFilter.
QLabel* StatusLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

}  // namespace

// Both parts are built before the stored preferences are applied, because those preferences check
// buttons that must already exist.
TDatePick::TDatePick(const StationConfig& station, TIniEditor& ini, MergeDisplay& display,
                     QWidget* parent)
    : QDialog(parent),
      station_(station),
      ini_(ini),
      display_(display),
      monthIndex_(std::make_unique<MonthFileIndex>(station)) {
    setObjectName(QStringLiteral("TDatePick"));
    setWindowTitle(QStringLiteral("Select Date to be Merged"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* datePart = new QWidget(this);
    datePart->setObjectName(QStringLiteral("DatePanel"));
    buildDatePart(datePart);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("OptionsPanel"));
    buildOptionsPanel(panel_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(datePart);
    layout->addWidget(panel_);

    // Creation: empty labels, the stored calendar preferences, panel hidden, today's status.
    musicLabel_->clear();
    trafficLabel_->clear();
    inventoryLabel_->clear();
    const QDate today = QDate::currentDate();
    openedDate_ = today;
    dateLabel_->setText(QLocale().toString(today, kDateFormat));
    const CalendarPrefs prefs = CalendarPrefs::Read(ini_);
    // This relies on the stored values being ids of existing buttons: 0 or 1 for the start day and
    // 0 to 2 for the name style.
    startDayButtons_->button(prefs.startDayOfWeek)->setChecked(true);
    dayNamesButtons_->button(prefs.dayNames)->setChecked(true);
    moreCheckBox_->setChecked(prefs.showPanel);

    // The widths of the design, widened where the desktop font needs more room.
    narrowWidth_ = std::max(kNarrowWidth, datePart->sizeHint().width());
    // For example, with a narrow width of 300, a design difference of 180 and a panel hint of 200,
    // the wide width is 500 and the panel gets 200.
    wideWidth_ = narrowWidth_ + std::max(kWideWidth - kNarrowWidth, panel_->sizeHint().width());
    datePart->setFixedWidth(narrowWidth_);
    panel_->setFixedWidth(wideWidth_ - narrowWidth_);
    // The height fits the taller of the two parts and is never less than 373, so showing or hiding
    // the panel changes only the width.
    const int height =
        std::max(373, std::max(datePart->sizeHint().height(), panel_->sizeHint().height()));
    setFixedHeight(height);

    moreButton_->setToolTip(kShowPanelHint);
    // The panel always starts hidden; FormActivate opens it on the first activation if the stored
    // choice asks for it.
    panelShown_ = false;
    panel_->hide();
    setOptionsInTabOrder(false);
    saveButton_->setFocusPolicy(Qt::NoFocus);
    moreCheckBox_->setFocusPolicy(Qt::NoFocus);
    applyWidths();

    // markMonth and UpdateFileStatus are called directly rather than left to the signals, which
    // may not fire while the selection already equals today.
    calendar_->setSelectedDate(today);
    markMonth(today.year(), today.month());
    UpdateFileStatus(today);
    calendar_->setFocus();
}

TDatePick::~TDatePick() = default;

void TDatePick::buildDatePart(QWidget* host) {
    QWidget* calendarGroup = buildCalendarGroup(host);

    dateLabel_ = new QLabel(host);
    dateLabel_->setObjectName(QStringLiteral("abcDateLabel"));
    dateLabel_->setAlignment(Qt::AlignCenter);
    dateLabel_->setFrameShape(QFrame::Panel);
    dateLabel_->setFrameShadow(QFrame::Sunken);
    QFont bold = dateLabel_->font();
    bold.setBold(true);
    dateLabel_->setFont(bold);
    // The minimum height is the font height plus 8, leaving room for the sunken frame.
    dateLabel_->setMinimumHeight(dateLabel_->fontMetrics().height() + 8);

    auto* layout = new QVBoxLayout(host);
    layout->addWidget(calendarGroup);
    layout->addWidget(dateLabel_);
    layout->addWidget(buildStatusGroup(host));
    layout->addStretch();
    layout->addLayout(buildButtons(host));
}

QWidget* TDatePick::buildCalendarGroup(QWidget* host) {
    auto* calendarGroup = new QGroupBox(QStringLiteral("Select Date from Calendar"), host);
    calendarGroup->setObjectName(QStringLiteral("CalendarGroupBox"));
    calendar_ = new QCalendarWidget(calendarGroup);
    calendar_->setObjectName(QStringLiteral("EsCalendar"));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(false);
    calendar_->setMinimumSize(200, 140);
    ApplyCalendarColours(calendar_);
    // The calendar's internal table view is found by object name. If it is not found,
    // dayNameOverlay_ stays null and DayNamesClick skips it.
    if (auto* view =
            calendar_->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        calendarView_ = view;
        dayNameOverlay_ = TwoLetterDayNamesOverlay(view);
    }
    // Enter in the year box finishes that edit only; Ctrl+PgUp/PgDn change years; paging moves
    // the selected day with the page, so the calendar, the date label and the merge always name
    // the same day.
    CalendarKeys::Install(calendar_);

    // Today and revert, as commands of the calendar's context menu.
    auto* todayAction = new QAction(QStringLiteral("&Today"), calendar_);
    todayAction->setObjectName(QStringLiteral("TodayAction"));
    // Changing the selection fires selectionChanged, so the date label and the statuses follow;
    // Revert returns to the day the dialog opened on.
    connect(todayAction, &QAction::triggered, this,
            [this] { calendar_->setSelectedDate(QDate::currentDate()); });
    auto* revertAction = new QAction(QStringLiteral("&Revert"), calendar_);
    revertAction->setObjectName(QStringLiteral("RevertAction"));
    connect(revertAction, &QAction::triggered, this,
            [this] { calendar_->setSelectedDate(openedDate_); });
    calendar_->addAction(todayAction);
    calendar_->addAction(revertAction);
    calendar_->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(calendar_, &QCalendarWidget::selectionChanged, this, &TDatePick::EsCalendarChange);
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, &TDatePick::PageChange);
    // Activating a day, by double-click or Enter on the grid, accepts the dialog just as OK does.
    connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);

    auto* calendarLayout = new QVBoxLayout(calendarGroup);
    calendarLayout->addWidget(calendar_);
    calendarLayout->addWidget(MonthLegend(station_.UseTRLog, calendarGroup));
    return calendarGroup;
}

QWidget* TDatePick::buildStatusGroup(QWidget* host) {
    auto* statusGroup = new QGroupBox(QStringLiteral("File Status"), host);
    statusGroup->setObjectName(QStringLiteral("FileStatusGroupBox"));
    statusGroup->setToolTip(QStringLiteral("File validation status for selected date"));
    musicLabel_ = StatusLabel("MusicLabel", statusGroup);
    trafficLabel_ = StatusLabel("TrafficLabel", statusGroup);
    inventoryLabel_ = StatusLabel("InventoryLabel", statusGroup);
    modLabel_ = StatusLabel("LabelMOD", statusGroup);
    QFont bold = modLabel_->font();
    bold.setBold(true);
    modLabel_->setFont(bold);
    const QString clickHint = QStringLiteral("Click to see file name");
    for (QLabel* label : {musicLabel_, trafficLabel_, inventoryLabel_}) {
        label->setToolTip(clickHint);
    }
    // Room for the longest text each label can show.
    const QFontMetrics plain(musicLabel_->font());
    int textWidth = 0;
    for (const QString& text : AllPlainStatusTexts()) {
        textWidth = std::max(textWidth, plain.horizontalAdvance(text));
    }
    textWidth = std::max(textWidth, QFontMetrics(bold).horizontalAdvance(ModStatusText()));
    auto* statusLayout = new QVBoxLayout(statusGroup);
    for (QLabel* label : {musicLabel_, trafficLabel_, inventoryLabel_, modLabel_}) {
        label->setMinimumWidth(textWidth + 4);
        label->setMinimumHeight(label->fontMetrics().height());
        // The dialog filters its own labels, which routes releases on them to the click handlers.
        label->installEventFilter(this);
        statusLayout->addWidget(label);
    }
    return statusGroup;
}

QLayout* TDatePick::buildButtons(QWidget* host) {
    nextDayButton_ = new QPushButton(QStringLiteral("Ne&xt day to merge"), host);
    nextDayButton_->setObjectName(QStringLiteral("NextDayBtn"));
    nextDayButton_->setToolTip(
        QStringLiteral("Go to the first day from today whose logs are there and not yet merged "
                       "(%1)")
            .arg(QKeySequence(kNextDayKey).toString(QKeySequence::NativeText)));
    // With auto-default off, Enter still reaches OK, the one default button.
    nextDayButton_->setAutoDefault(false);
    connect(nextDayButton_, &QPushButton::clicked, this, &TDatePick::NextDayClick);
    auto* nextDayKey = new QAction(this);
    nextDayKey->setObjectName(QStringLiteral("NextDayAction"));
    nextDayKey->setShortcut(kNextDayKey);
    connect(nextDayKey, &QAction::triggered, this, &TDatePick::NextDayClick);
    addAction(nextDayKey);
    auto* helpKey = new QAction(this);
    helpKey->setObjectName(QStringLiteral("HelpAction"));
    helpKey->setShortcut(QKeySequence::HelpContents);
    // The standard help key opens this dialog's help topic.
    connect(helpKey, &QAction::triggered, this, [] { OpenHelpTopic(kHelpContext); });
    addAction(helpKey);

    moreButton_ = new QPushButton(QStringLiteral("&More >>>"), host);
    moreButton_->setObjectName(QStringLiteral("MoreSpdBtn"));
    moreButton_->setAutoDefault(false);
    connect(moreButton_, &QPushButton::clicked, this, &TDatePick::TogglePanel);
    auto* okButton = new QPushButton(QStringLiteral("&OK"), host);
    okButton->setObjectName(QStringLiteral("OkSpBtn"));
    okButton->setToolTip(QStringLiteral("Merge logs for selected date"));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancelButton = new QPushButton(QStringLiteral("&Cancel"), host);
    cancelButton->setObjectName(QStringLiteral("CancelSpBtn"));
    cancelButton->setToolTip(QStringLiteral("Cancel merge process"));
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* rows = new QVBoxLayout;
    auto* nextRow = new QHBoxLayout;
    nextRow->addWidget(nextDayButton_);
    nextRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(moreButton_);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    rows->addLayout(nextRow);
    rows->addLayout(buttons);
    return rows;
}

void TDatePick::buildOptionsPanel(QWidget* host) {
    auto* helpGroup = new QGroupBox(QStringLiteral("Calendar QuickHelp"), host);
    helpGroup->setObjectName(QStringLiteral("QuickHelpGroupBox"));
    auto* helpText = new QPlainTextEdit(helpGroup);
    helpText->setObjectName(QStringLiteral("QuickHelpMemo"));
    helpText->setReadOnly(true);
    helpText->setFocusPolicy(Qt::NoFocus);
    helpText->setPlainText(kQuickHelpLines.join(QLatin1Char('\n')));
    helpText->setLineWrapMode(QPlainTextEdit::NoWrap);
    int helpWidth = 0;
    for (const QString& line : kQuickHelpLines) {
        helpWidth = std::max(helpWidth, helpText->fontMetrics().horizontalAdvance(line));
    }
    helpText->setMinimumWidth(helpWidth + 16);
    helpText->setMinimumHeight(
        helpText->fontMetrics().lineSpacing() * static_cast<int>(kQuickHelpLines.size()) + 12);
    helpText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    helpText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* helpLayout = new QVBoxLayout(helpGroup);
    helpLayout->addWidget(helpText);

    startDayGroup_ = new QGroupBox(QStringLiteral("Start Day of &Week"), host);
    startDayGroup_->setObjectName(QStringLiteral("StartDayOfWeek"));
    startDayGroup_->setToolTip(QStringLiteral("Select calendar display starting day"));
    startDayButtons_ = new QButtonGroup(startDayGroup_);
    auto* startLayout = new QHBoxLayout(startDayGroup_);
    const QStringList days = {QStringLiteral("Sunday"), QStringLiteral("Monday")};
    for (int i = 0; i < days.size(); ++i) {
        auto* radio = new QRadioButton(days[i], startDayGroup_);
        radio->setObjectName(QStringLiteral("StartDayOfWeek%1").arg(i));
        startDayButtons_->addButton(radio, i);
        startLayout->addWidget(radio);
    }
    // The button ids, 0 and 1, are the values StartDayOfWeekClick and SaveBtnClick expect.
    connect(startDayButtons_, &QButtonGroup::idClicked, this, &TDatePick::StartDayOfWeekClick);

    dayNamesGroup_ = new QGroupBox(QStringLiteral("Show Day &Names As"), host);
    dayNamesGroup_->setObjectName(QStringLiteral("DayNames"));
    dayNamesGroup_->setToolTip(QStringLiteral("Select calendar day display format"));
    dayNamesButtons_ = new QButtonGroup(dayNamesGroup_);
    auto* namesLayout = new QVBoxLayout(dayNamesGroup_);
    const QStringList styles = {QStringLiteral("M T W T F S S"),
                                QStringLiteral("Mo Tu We Th Fr Sa Su"),
                                QStringLiteral("Mon Tue Wed Thu Fri ...")};
    for (int i = 0; i < styles.size(); ++i) {
        auto* radio = new QRadioButton(styles[i], dayNamesGroup_);
        radio->setObjectName(QStringLiteral("DayNames%1").arg(i));
        dayNamesButtons_->addButton(radio, i);
        namesLayout->addWidget(radio);
    }
    connect(dayNamesButtons_, &QButtonGroup::idClicked, this, &TDatePick::DayNamesClick);

    saveButton_ = new QPushButton(QStringLiteral("&Save Calendar Settings"), host);
    saveButton_->setObjectName(QStringLiteral("SaveBtn"));
    saveButton_->setToolTip(QStringLiteral("Save current calendar preferences"));
    saveButton_->setAutoDefault(false);
    connect(saveButton_, &QPushButton::clicked, this, &TDatePick::SaveBtnClick);

    moreCheckBox_ = new QCheckBox(QStringLiteral("&Display this panel on start"), host);
    moreCheckBox_->setObjectName(QStringLiteral("MoreCheckBox"));
    moreCheckBox_->setToolTip(QStringLiteral("Check this to display this panel when picking logs"));

    auto* layout = new QVBoxLayout(host);
    layout->addWidget(helpGroup);
    layout->addWidget(startDayGroup_);
    layout->addWidget(dayNamesGroup_);
    layout->addWidget(saveButton_);
    layout->addWidget(moreCheckBox_);
    layout->addStretch();
}

// A null date means the dialog was not accepted.
QDate TDatePick::mergeDate() const {
    return result() == QDialog::Accepted ? calendar_->selectedDate() : QDate();
}

QDate TDatePick::selectedDate() const {
    return calendar_->selectedDate();
}

void TDatePick::setSelectedDate(QDate date) {
    calendar_->setSelectedDate(date);
}

void TDatePick::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // ActivationChange fires both when the window gains activation and when it loses it, so only
    // the gain is acted on.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
}

void TDatePick::FormActivate() {
    // The stored "show the panel" choice opens it once; later activations (after a message box,
    // or switching windows) must not toggle it shut again.
    if (!activatedOnce_) {
        activatedOnce_ = true;
        if (moreCheckBox_->isChecked() && !panelShown_) {
            TogglePanel();
        }
    }
    // The preferences are applied again on every activation. An unchecked group gives -1, which
    // means Sunday start and short names.
    StartDayOfWeekClick(startDayButtons_->checkedId());
    DayNamesClick(dayNamesButtons_->checkedId());
}

void TDatePick::EsCalendarChange() {
    const QDate date = calendar_->selectedDate();
    dateLabel_->setText(QLocale().toString(date, kDateFormat));
    UpdateFileStatus(date);
}

void TDatePick::UpdateFileStatus(QDate date) {
    const DayFiles files = FindDayFiles(station_, date);
    const FileStatusTexts texts = StatusTexts(files);
    musicLabel_->setText(texts.music);
    // The warning is shown on every call while the condition holds, so every selection change
    // repeats it.
    if (files.trafficUsed && station_.SourceStn.isEmpty()) {
        display_.showMessage(MessageKind::Warning, toAnsi(kNoSourceStation), MessageButtons::Ok);
    }
    trafficLabel_->setText(texts.traffic);
    inventoryLabel_->setText(texts.inventory);
    modLabel_->setText(texts.mod);
}

void TDatePick::showMessage(const QString& text) {
    display_.showMessage(MessageKind::Plain, toAnsi(text), MessageButtons::Ok);
}

// Each click looks the files up again for the current selection rather than using the statuses
// already displayed.
void TDatePick::MusicLabelClick() {
    showMessage(MusicClickText(FindDayFiles(station_, calendar_->selectedDate())));
}

void TDatePick::TrafficLabelClick() {
    showMessage(TrafficClickText(FindDayFiles(station_, calendar_->selectedDate())));
}

void TDatePick::InventoryLabelClick() {
    showMessage(InventoryClickText(FindDayFiles(station_, calendar_->selectedDate())));
}

void TDatePick::LabelMODClick() {
    showMessage(ModClickText(FindDayFiles(station_, calendar_->selectedDate())));
}

bool TDatePick::eventFilter(QObject* watched, QEvent* event) {
    // The release is consumed on the four status labels; every other object and event goes to the
    // base filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == musicLabel_) {
            MusicLabelClick();
            return true;
        }
        if (watched == trafficLabel_) {
            TrafficLabelClick();
            return true;
        }
        if (watched == inventoryLabel_) {
            InventoryLabelClick();
            return true;
        }
        if (watched == modLabel_) {
            LabelMODClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDatePick::applyWidths() {
    panel_->setVisible(panelShown_);
    // Never wider than the screen; a dialog that grew past its edge moves back onto it.
    setFixedWidth(std::min(panelShown_ ? wideWidth_ : narrowWidth_, WindowRoom(this).width()));
    KeepOnScreen(this);
}

// While the panel is hidden its controls get NoFocus, so Tab never lands on a widget the user
// cannot see.
void TDatePick::setOptionsInTabOrder(bool inTabOrder) {
    const Qt::FocusPolicy policy = inTabOrder ? Qt::StrongFocus : Qt::NoFocus;
    for (QAbstractButton* button : startDayButtons_->buttons()) {
        button->setFocusPolicy(policy);
    }
    for (QAbstractButton* button : dayNamesButtons_->buttons()) {
        button->setFocusPolicy(policy);
    }
    saveButton_->setFocusPolicy(policy);
    moreCheckBox_->setFocusPolicy(policy);
}

void TDatePick::TogglePanel() {
    panelShown_ = !panelShown_;
    if (panelShown_) {
        moreButton_->setText(QStringLiteral("&Less <<<"));
        moreButton_->setToolTip(kHidePanelHint);
    } else {
        moreButton_->setText(QStringLiteral("&More >>>"));
        moreButton_->setToolTip(kShowPanelHint);
    }
    setOptionsInTabOrder(panelShown_);
    applyWidths();
}

void TDatePick::StartDayOfWeekClick(int id) {
    // Only id 1 gives Monday; 0 and -1 both give Sunday.
    calendar_->setFirstDayOfWeek(id == 1 ? Qt::Monday : Qt::Sunday);
}

// Id 0 gives single letters. Id 1 gives short names with the overlay cutting them to two letters,
// so "Mon" shows as "Mo". Id 2, and any other id, gives short names with the overlay hidden.
void TDatePick::DayNamesClick(int id) {
    if (id == 0) {
        calendar_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    } else {
        calendar_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    }
    if (dayNameOverlay_ != nullptr) {
        dayNameOverlay_->setVisible(id == 1);
        dayNameOverlay_->update();
    }
}

void TDatePick::SaveBtnClick() {
    CalendarPrefs prefs;
    // The stored values are clamped: any start-day id other than 1 becomes 0, and a missing name
    // style becomes 0.
    prefs.startDayOfWeek = startDayButtons_->checkedId() == 1 ? 1 : 0;
    prefs.dayNames = std::max(0, dayNamesButtons_->checkedId());
    prefs.showPanel = moreCheckBox_->isChecked();
    QString error;
    if (!prefs.write(ini_, &error)) {
        display_.showMessage(MessageKind::Error,
                             toAnsi(QStringLiteral("The calendar settings could not be saved in "
                                                   "%1.\r\n%2")
                                        .arg(ini_.fullPath(), error)),
                             MessageButtons::Ok);
    }
}

void TDatePick::markMonth(int year, int month) {
    const QDate first(year, month, 1);
    if (!first.isValid()) {
        return;
    }
    // The grid shows up to six weeks: the days before and after the month are marked too.
    const QDate from = first.addDays(-7);
    const QDate to = first.addDays(first.daysInMonth() + 14);
    monthIndex_->load(from, to);
    // A null date clears every format, so marks from the previous page do not linger on days still
    // in view.
    calendar_->setDateTextFormat(QDate(), QTextCharFormat());
    // Merged days are looked at once more, with their files' times, for a source changed after
    // the merge (the week-ahead board's rule).
    DayStatusFinder times(station_);
    for (QDate date = from; date <= to; date = date.addDays(1)) {
        const DayLogs logs = monthIndex_->day(date);
        // Only merged days get the full status lookup with file times; the other days rely on the
        // index alone.
        const bool stale = logs.output && times.day(date, DayStatusFinder::Detail::Full).stale();
        if (const auto format = DayMarkFormat(logs, station_.UseTRLog, stale)) {
            calendar_->setDateTextFormat(date, *format);
        }
    }
}

void TDatePick::PageChange(int year, int month) {
    markMonth(year, month);
}

void TDatePick::NextDayClick() {
    const QDate today = QDate::currentDate();
    // A separate index covers today through kNextDayHorizon, so the search does not depend on the
    // page on screen.
    MonthFileIndex ahead(station_);
    ahead.load(today, today.addDays(kNextDayHorizon));
    const QDate next = NextDayToMerge(ahead, today);
    if (next.isNull()) {
        showMessage(NoDayToMergeText());
        return;
    }
    // Selecting the day fires the selection and page signals, which update the label and the
    // statuses and mark the new month.
    calendar_->setSelectedDate(next);
    calendar_->setFocus();
}

}  // namespace tx
