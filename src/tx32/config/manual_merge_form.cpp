/*
 * Builds the manual merge settings dialog in code and turns its widgets into ManualMergeSettings.
 * The constructor lays out the option check boxes, a radio group whose button ids are the music
 * system numbers, the one-character target station, and the output directory with its picker. It
 * also adds the calendar with Today and Previous Date buttons. settings() reads the widgets at the
 * moment it is called, while keepFrom and setFirstDayOfWeek adjust them before exec. OK runs
 * ValidateManualMergeSettings and closes only when no problem is found; otherwise it reports
 * through the display and focuses the edit at fault.
 */
#include "manual_merge_form.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "calendar_keys.h"
#include "help_router.h"
#include "report/error_report.h"
#include "settings/path_rules.h"
#include "settings/station_config.h"

namespace tx {

namespace {

// The context number the Help button passes to help_.
constexpr int kManualMergeHelp = 99;

// Sets the object name, and sets tooltip and status tip only for a non-empty hint. It returns the
// same pointer, so widgets can be created and named in one expression.
template <typename W>
W* Named(W* widget, const char* name, const QString& hint) {
    widget->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        widget->setToolTip(hint);
        widget->setStatusTip(hint);
    }
    return widget;
}

}  // namespace

TManualMergeForm::TManualMergeForm(MergeDisplay& display, FileChooser& chooser, QWidget* parent,
                                   HelpHandler help)
    : QDialog(parent), display_(display), chooser_(chooser), help_(std::move(help)) {
    // An empty handler falls back to OpenHelpTopic, so the Help button still opens the manual when
    // the caller gives none.
    if (!help_) {
        help_ = OpenHelpTopic;
    }
    setObjectName(QStringLiteral("ManualMergeForm"));
    setWindowTitle(QStringLiteral("Manual Merge Settings"));
    // CustomizeWindowHint limits the title bar to the listed hints: title, system menu and close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);

    auto* banner = new QLabel(QStringLiteral("Select Manual Merge Options, click OK to continue"));
    banner->setObjectName(QStringLiteral("BannerLabel"));
    QFont bannerFont = banner->font();
    bannerFont.setBold(true);
    banner->setFont(bannerFont);
    layout->addWidget(banner);

    auto* top = new QHBoxLayout;
    auto* general = new QGroupBox(QStringLiteral("General"));
    general->setObjectName(QStringLiteral("GeneralGroup"));
    auto* checks = new QVBoxLayout(general);
    // Each call appends to the General column, so the order of the calls below is the order on
    // screen.
    auto check = [&](const char* name, const char* caption, const char* hint, bool on) {
        auto* box = Named(new QCheckBox(QLatin1String(caption)), name, QLatin1String(hint));
        box->setChecked(on);
        checks->addWidget(box);
        return box;
    };
    trChk_ = check("TRChk", "Use Traffic Log Files",
                   "Will the merge process include a traffic log?", true);
    invChk_ = check("InvChk", "Check DCS/Maestro Inventory",
                    "Check all carts to see if they are in the DCS inventory", true);
    macroChk_ =
        check("MacroChk", "Convert DCS macro characters in ALL hours",
              "Select to convert all DCS macro characters in live and automated hours", false);
    lNoteChk_ = check("LNoteChk", "Retain ALL Log Notes in Output Log",
                      "Select to pass all log notes to finished log", false);
    skipOpenAvailChk_ = check("SkipOpenAvailChk", "Skip Open Traffic Avails",
                              "Open traffic log avails not exported if checked", true);
    keepLogDescChk_ =
        check("KeepLogDescChk", "Keep log descriptions from Source logs",
              "If checked, inventory validation does not insert inventory description", false);
    top->addWidget(general);

    auto* right = new QVBoxLayout;
    auto* music = Named(new QGroupBox(QStringLiteral("Music Scheduling System")), "MusicSystem",
                        QStringLiteral("Select Music Scheduling System for this manual merge"));
    auto* musicRow = new QHBoxLayout(music);
    auto* items = new QVBoxLayout;
    musicSystem_ = new QButtonGroup(this);
    // Each button's id is its music system number, so settings() can take checkedId() as
    // MusicSystem with no mapping.
    for (int i = Selector; i <= Results98; ++i) {
        auto* button = new QRadioButton(MusicSystemName(i));
        button->setObjectName(QStringLiteral("MusicSystemItem%1").arg(i));
        musicSystem_->addButton(button, i);
        items->addWidget(button);
    }
    // The group is exclusive by default, so with Selector checked at the start, exactly one id is
    // always checked.
    musicSystem_->button(Selector)->setChecked(true);
    musicRow->addLayout(items);
    auto* note = new QLabel(
        QStringLiteral("Selector (tm) music scheduling software\nis a registered trademark of "
                       "Radio\nComputing Systems, Inc."));
    note->setObjectName(QStringLiteral("TrademarkLabel"));
    note->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
    musicRow->addWidget(note);
    right->addWidget(music);

    auto* target = new QHBoxLayout;
    auto* targetLabel = new QLabel(QStringLiteral("Target DCS Station Number"));
    tStnNo_ = Named(new QLineEdit(QStringLiteral("1")), "TStnNo",
                    QStringLiteral("Station number of MERGED log"));
    // Only one character can be typed; whether it is a valid station is left to the OK check.
    tStnNo_->setMaxLength(1);
    // About three 'W' widths, enough for the single character in the current font.
    tStnNo_->setFixedWidth(tStnNo_->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 3);
    targetLabel->setBuddy(tStnNo_);
    target->addWidget(targetLabel);
    target->addWidget(tStnNo_);
    target->addStretch(1);
    right->addLayout(target);
    top->addLayout(right);
    layout->addLayout(top);

    auto* output = new QHBoxLayout;
    auto* outputLabel = new QLabel(QStringLiteral("Output Directory"));
    oPathEdit_ =
        Named(new QLineEdit, "OPathEdit", QStringLiteral("Directory location to save MERGED log"));
    outputLabel->setBuddy(oPathEdit_);
    auto* dirBtn =
        Named(new QToolButton, "abcDirBtn", QStringLiteral("Select Directory for Merged Log"));
    dirBtn->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    output->addWidget(outputLabel);
    output->addWidget(oPathEdit_, 1);
    output->addWidget(dirBtn);
    layout->addLayout(output);

    auto* dateGroup = new QGroupBox(QStringLiteral("Select Output Log Date from Calendar"));
    dateGroup->setObjectName(QStringLiteral("CalendarGroup"));
    auto* dateLayout = new QVBoxLayout(dateGroup);
    calendar_ = Named(new QCalendarWidget, "EsCalendar", QString());
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(false);
    QTextCharFormat weekend;
    weekend.setForeground(Qt::red);
    calendar_->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar_->setWeekdayTextFormat(Qt::Sunday, weekend);
    CalendarKeys::Install(calendar_);
    dateLayout->addWidget(calendar_);
    // Today, and back to the date chosen before the last change.
    auto* dateButtons = new QHBoxLayout;
    auto* todayBtn = new QPushButton(QStringLiteral("Today"));
    todayBtn->setObjectName(QStringLiteral("TodayBtn"));
    // With auto-default off, Enter goes to OK even while these buttons have focus.
    todayBtn->setAutoDefault(false);
    auto* previousBtn = new QPushButton(QStringLiteral("Previous Date"));
    previousBtn->setObjectName(QStringLiteral("PreviousDateBtn"));
    previousBtn->setAutoDefault(false);
    // Both dates start at the calendar's initial selection, so Previous Date does nothing until
    // the date first changes.
    previousDate_ = calendar_->selectedDate();
    shownDate_ = previousDate_;
    // The date that was shown becomes the previous one. E.g. shown 5th, user picks 9th: previous
    // is 5th and shown is 9th. Previous Date then selects the 5th, which fires this again and
    // makes the 9th the previous date, so the button toggles between the last two dates.
    // keepFrom's date also passes through here.
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
        previousDate_ = shownDate_;
        shownDate_ = calendar_->selectedDate();
    });
    connect(todayBtn, &QPushButton::clicked, this,
            [this] { calendar_->setSelectedDate(QDate::currentDate()); });
    connect(previousBtn, &QPushButton::clicked, this,
            [this] { calendar_->setSelectedDate(previousDate_); });
    dateButtons->addWidget(todayBtn);
    dateButtons->addWidget(previousBtn);
    dateButtons->addStretch(1);
    dateLayout->addLayout(dateButtons);
    layout->addWidget(dateGroup);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = Named(new QPushButton(QStringLiteral("&OK")), "OKBtn",
                     QStringLiteral("Continue manual merge"));
    ok->setDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("&Cancel")), "CancelBtn",
                         QStringLiteral("Cancel manual merge"));
    cancel->setAutoDefault(false);
    auto* helpBtn = Named(new QPushButton(QStringLiteral("&Help")), "HelpBtn",
                          QStringLiteral("Manual merge help"));
    helpBtn->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(helpBtn);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TManualMergeForm::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpBtn, &QPushButton::clicked, this, [this] {
        if (help_) {
            help_(kManualMergeHelp);
        }
    });
    connect(dirBtn, &QToolButton::clicked, this, &TManualMergeForm::abcDirBtnClick);
}

// Returns the current widget state as typed, with no checks; TargetStn and OutputPath may be empty
// or invalid here.
ManualMergeSettings TManualMergeForm::settings() const {
    ManualMergeSettings s;
    s.UseTRLog = trChk_->isChecked();
    s.ChkInv = invChk_->isChecked();
    s.MacroConvert = macroChk_->isChecked();
    s.KeepLogNotes = lNoteChk_->isChecked();
    s.SkipOpenAvails = skipOpenAvailChk_->isChecked();
    s.KeepLogDesc = keepLogDescChk_->isChecked();
    s.TargetStn = tStnNo_->text();
    s.MusicSystem = musicSystem_->checkedId();
    s.OutputPath = oPathEdit_->text();
    s.MergeDate = calendar_->selectedDate();
    return s;
}

void TManualMergeForm::keepFrom(const ManualMergeSettings& last) {
    oPathEdit_->setText(last.OutputPath);
    tStnNo_->setText(last.TargetStn);
    // An invalid stored date leaves the calendar on its current selection.
    if (last.MergeDate.isValid()) {
        calendar_->setSelectedDate(last.MergeDate);
    }
}

void TManualMergeForm::setFirstDayOfWeek(Qt::DayOfWeek day) {
    calendar_->setFirstDayOfWeek(day);
}

// Only a clean check accepts. On failure the dialog stays open with the user's entries intact.
void TManualMergeForm::OKBtnClick() {
    const auto failure = ValidateManualMergeSettings(settings());
    if (!failure) {
        accept();
        return;
    }
    ShowMessageBox(display_, failure->message, MessageKind::Error);
    // An OutputPath problem focuses the directory edit; any other field focuses the target station
    // edit.
    QLineEdit* focus = failure->field == ManualMergeField::OutputPath ? oPathEdit_ : tStnNo_;
    focus->setFocus(Qt::OtherFocusReason);
}

// Starts from the typed path via the chooser. A cancel leaves the field as it was.
void TManualMergeForm::abcDirBtnClick() {
    const auto dir = chooser_.chooseDirectory(QStringLiteral("Select Directory for Merged Log"),
                                              oPathEdit_->text());
    if (dir) {
        // The trailing separator makes the path rules check the chosen folder itself rather than
        // its parent.
        oPathEdit_->setText(WithTrailingSeparator(*dir));
    }
}

}  // namespace tx
