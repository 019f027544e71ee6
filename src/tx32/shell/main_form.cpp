/*
 * Builds and runs the main window: a menu bar, a toolbar panel with three picture buttons and a
 * blinking error LED, the main panel with the merge view, and a status bar clock. The constructor
 * has an order: buildWindow creates the widgets, the GuiMergeDisplay over them and the
 * StationMergeRunner; the merge state is then pointed at that display; connectCommands wires the
 * menus and needs the display for ViewCommands; startUp reads the command line and settings and
 * places the window. Between the runner's mergeStarted and mergeFinished signals the menus and
 * buttons are locked, and most commands are dropped. Closing during a merge is deferred until
 * mergeFinished.
 */
#include "main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMoveEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <string>

#include "aled.h"
#include "board_window.h"
#include "configuration_dialog.h"
#include "date_pick_status.h"
#include "error_handler.h"
#include "file_chooser.h"
#include "help_router.h"
#include "main_menus.h"
#include "manual_merge.h"
#include "merge_thread.h"
#include "merge_view.h"
#include "message_fit.h"
#include "records/ansi_text.h"
#include "report/error_report.h"
#include "report/report_text.h"
#include "settings/settings_schema.h"
#include "settings/settings_transaction.h"
#include "splash.h"
#include "station_merge.h"
#include "toolbar_icons.h"
#include "user_prefs.h"
#include "view_commands.h"

namespace tx {
namespace {

// These two heights are fixed on the widgets and also counted in minimumClientSize, so changing
// either changes the smallest window size.
constexpr int kToolbarHeight = 41;
constexpr int kStatusBarHeight = 41;
constexpr int kErrorPanelWidth = 37;
// Help context numbers passed to OpenHelpTopic: F1 on the main window, and the What's New item;
// the Contents item passes 0.
constexpr int kMainWindowHelpContext = 159;
constexpr int kWhatsNewHelpContext = 112;

// The file choices of a merge on a worker thread, made in dialogs on the window's thread.
class CrossingFileChooser : public FileChooser {
  public:
    // Wraps another chooser so that a merge running off the window's thread still opens its
    // dialogs on the thread of context_. It keeps a reference to the wrapped chooser, so it must
    // not outlive it. In ManualMerge it is a local that lives for the whole exclusive run.
    CrossingFileChooser(FileChooser& chooser, QObject* context)
        : chooser_(chooser), context_(context) {}
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& current) override {
        // The lambda captures by reference, which holds because CallOnThreadOf hands the dialog's
        // answer back as its return value.
        return CallOnThreadOf(context_, [&] { return chooser_.openFile(title, filter, current); });
    }
    std::optional<QString> chooseDirectory(const QString& title,
                                           const QString& startDirectory) override {
        return CallOnThreadOf(context_,
                              [&] { return chooser_.chooseDirectory(title, startDirectory); });
    }

  private:
    FileChooser& chooser_;
    QObject* context_;
};

// The hint serves as both tooltip and status tip, so hovering over the button also shows the text
// in the status bar.
QToolButton* PictureButton(const QString& name, const QIcon& icon, const QString& hint,
                           QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(28, 28));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    return button;
}

}  // namespace

TMainForm::TMainForm(const ShellContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tandemix for DCS/Maestro"));
    setWindowIcon(ProgramIcon());
    buildWindow();
    // The merge state holds a raw pointer to the display owned by display_; the destructor clears
    // it before the members are torn down.
    state_.Display = display_.get();
    state_.Output.setRecordProvenance(true);  // for Log Edit's origin column
    // The window's own dialog chooser is the default; setFileChooser can put another one in place.
    ownChooser_ = std::make_unique<DialogFileChooser>(this);
    chooser_ = ownChooser_.get();
    connectCommands();
    startUp(context);
}

TMainForm::~TMainForm() {
    state_.Display = nullptr;
}

void TMainForm::buildWindow() {
    menus_ = new MainMenus(menuBar(), this);

    // The toolbar is a plain panel: three picture buttons, and the error panel at the right.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralArea"));
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    auto* toolbar = new QFrame(central);
    toolbar->setObjectName(QStringLiteral("ToolPanel"));
    toolbar->setFrameShape(QFrame::Panel);
    toolbar->setFrameShadow(QFrame::Raised);
    toolbar->setFixedHeight(kToolbarHeight);
    auto* toolLayout = new QHBoxLayout(toolbar);
    toolLayout->setContentsMargins(3, 2, 3, 2);
    toolLayout->setSpacing(2);
    configButton_ = PictureButton(QStringLiteral("abcConfigSpdBtn"), StationsIcon(),
                                  QStringLiteral("Configure Stations"), toolbar);
    prefsButton_ = PictureButton(QStringLiteral("abcPrefsSpdBtn"), PreferencesIcon(),
                                 QStringLiteral("Set User Preferences"), toolbar);
    toolLayout->addWidget(configButton_);
    toolLayout->addWidget(prefsButton_);
    boardButton_ = PictureButton(QStringLiteral("abcBoardSpdBtn"), BoardIcon(),
                                 QStringLiteral("Week-Ahead Board"), toolbar);
    toolLayout->addWidget(boardButton_);
    // The stretch pushes the error panel to the toolbar's right edge.
    toolLayout->addStretch(1);

    auto* errorPanel = new QFrame(toolbar);
    errorPanel_ = errorPanel;
    errorPanel->setObjectName(QStringLiteral("ErrorPanel"));
    errorPanel->setFrameShape(QFrame::Panel);
    errorPanel->setFrameShadow(QFrame::Sunken);
    errorPanel->setFixedWidth(kErrorPanelWidth);
    auto* errorLayout = new QHBoxLayout(errorPanel);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    // Red while its value is true and grey while false, blinking once a second;
    // GuiMergeDisplay::setLed drives the value.
    led_ = new TALed(errorPanel);
    led_->setObjectName(QStringLiteral("ALedMergeError"));
    led_->setLedStyle(TLEDStyle::LEDSqLarge);
    led_->setTrueColor(Qt::red);
    led_->setFalseColor(Qt::gray);
    led_->setBlink(true);
    led_->setInterval(1000);
    led_->setToolTip(QStringLiteral("If blinking, a critical merge error has occurred"));
    errorLayout->addWidget(led_, 0, Qt::AlignCenter);
    toolLayout->addWidget(errorPanel);
    centralLayout->addWidget(toolbar);

    mainPanel_ = new MainPanel(central);
    centralLayout->addWidget(mainPanel_, 1);
    setCentralWidget(central);

    clock_ = new QLabel(this);
    clock_->setObjectName(QStringLiteral("StatusClock"));
    clock_->setFrameShape(QFrame::Panel);
    clock_->setFrameShadow(QFrame::Sunken);
    clock_->setAlignment(Qt::AlignCenter);
    clock_->setMargin(4);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setFixedHeight(kStatusBarHeight);
    statusBar()->addPermanentWidget(clock_);
    clockTimer_ = new QTimer(this);
    clockTimer_->setInterval(1000);
    connect(clockTimer_, &QTimer::timeout, this, &TMainForm::updateClock);
    // One update before the timer starts, so the clock is not blank for the first second.
    updateClock();
    clockTimer_->start();

    // The display keeps raw pointers to these widgets, so it can only be built once all of them
    // exist.
    GuiMergeDisplay::Widgets widgets;
    widgets.window = this;
    widgets.mainPanel = mainPanel_;
    widgets.errorPanel = errorPanel_;
    widgets.led = led_;
    widgets.menus = menus_;
    display_ = std::make_unique<GuiMergeDisplay>(widgets);

    // The runner works on the same state_ and ini_ as the window's own commands.
    runner_ = new StationMergeRunner(state_, ini_, this, this);
}

void TMainForm::connectCommands() {
    MainMenus& m = *menus_;
    // Station items go straight to the runner, without the idle guard used by the other commands.
    for (QAction* station : m.stations) {
        connect(station, &QAction::triggered, this,
                [this, station] { StartStationMerge(MainMenus::callLetters(station)); });
    }
    // Wraps a command so that it is dropped, not queued, when it is triggered while a merge runs.
    auto idle = [this](auto&& command) {
        return [this, command] {
            if (!mergeRunning()) {
                command();
            }
        };
    };
    connect(m.manualMerge, &QAction::triggered, this, idle([this] { ManualMerge(); }));
    connect(m.exit, &QAction::triggered, this, idle([this] { close(); }));
    connect(m.configureStations, &QAction::triggered, this,
            idle([this] { OpenStationConfiguration(); }));
    connect(configButton_, &QToolButton::clicked, this,
            idle([this] { OpenStationConfiguration(); }));
    connect(m.preferences, &QAction::triggered, this, idle([this] { OpenUserPreferences(); }));
    connect(prefsButton_, &QToolButton::clicked, this, idle([this] { OpenUserPreferences(); }));

    connect(m.weekAheadBoard, &QAction::triggered, this, idle([this] { OpenWeekAheadBoard(); }));
    connect(boardButton_, &QToolButton::clicked, this, idle([this] { OpenWeekAheadBoard(); }));

    // This needs display_, which buildWindow creates. The lambdas below capture v by reference,
    // which stays valid while viewCommands_ holds its object.
    viewCommands_ = std::make_unique<ViewCommands>(state_, ini_, *display_, context_.programDir,
                                                   errorLogPath(), this);
    ViewCommands& v = *viewCommands_;
    connect(m.currentMergeInfo, &QAction::triggered, this, idle([&v] { v.ShowMergeInfo(); }));
    connect(m.viewSourceLogs, &QAction::triggered, this, idle([&v] { v.ViewSourceLogs(); }));
    connect(m.viewMergedLog, &QAction::triggered, this, idle([this] { OpenMergedLog(); }));
    // The current-station report items are re-enabled or disabled each time the menu or the memo's
    // popup is about to show.
    connect(m.viewErrorReport, &QMenu::aboutToShow, this, &TMainForm::updateErrorReportItems);
    connect(m.statusPopup, &QMenu::aboutToShow, this, &TMainForm::updateErrorReportItems);
    for (QAction* report : {m.currentStation, m.popupCurrentStationReport}) {
        connect(report, &QAction::triggered, this, idle([&v] { v.ShowCurrentStationReport(); }));
    }
    for (QAction* pick : {m.selectStation, m.popupSelectStation}) {
        connect(pick, &QAction::triggered, this, idle([&v] { v.PickStationReport(); }));
    }
    connect(m.applicationErrorLog, &QAction::triggered, this,
            idle([&v] { v.ShowApplicationErrorLog(); }));
    for (QAction* viewer : {m.runFileViewer, m.popupRunFileViewer}) {
        connect(viewer, &QAction::triggered, this, idle([&v] { v.RunFileViewer(); }));
    }
    // Help and About are not guarded, so they work during a merge.
    connect(m.contents, &QAction::triggered, this, [] { OpenHelpTopic(0); });
    connect(m.whatsNew, &QAction::triggered, this, [] { OpenHelpTopic(kWhatsNewHelpContext); });
    connect(m.resetDisplay, &QAction::triggered, this, idle([this] { ResetDisplay(); }));
    connect(m.about, &QAction::triggered, this, [this] { ShowAbout(); });

    // A window-level action, so F1 opens the main window's help topic whichever child has focus.
    auto* helpKey = new QAction(this);
    helpKey->setObjectName(QStringLiteral("MainFormHelp"));
    helpKey->setShortcut(QKeySequence::HelpContents);
    addAction(helpKey);
    connect(helpKey, &QAction::triggered, this, [] { OpenHelpTopic(kMainWindowHelpContext); });

    StatusMemo* memo = mainPanel_->mergeView()->memo();
    // The memo's popup menu opens only when no merge runs.
    connect(memo, &QWidget::customContextMenuRequested, this, [this, memo](const QPoint& at) {
        if (!mergeRunning()) {
            menus_->statusPopup->popup(memo->viewport()->mapToGlobal(at));
        }
    });
    // Clicking the LED opens the current station's report only after a critical error; otherwise
    // the click does nothing.
    connect(led_, &TALed::clicked, this, idle([this] {
                if (state_.CriticalError) {
                    viewCommands_->ShowCurrentStationReport();
                }
            }));

    connect(runner_, &StationMergeRunner::mergeStarted, this, &TMainForm::onMergeStarted);
    connect(runner_, &StationMergeRunner::mergeFinished, this, &TMainForm::onMergeFinished);
    // The board shows a File menu merge as it shows its own, from the moment its day is chosen.
    connect(runner_, &StationMergeRunner::dayChosen, this,
            [this](const QString& callLetters, QDate date) {
                // A merge the board is already running is shown by the board itself, so it is not
                // announced again.
                if (board_ && !board_->merging()) {
                    board_->mergeStarting(callLetters, date);
                }
            });
}

void TMainForm::startUp(const ShellContext& context) {
    // Options and the last merge's state start cleared; the LED's panel shows from the first
    // merge on.
    state_.Options = RunOptions{};
    state_.CriticalError = false;
    led_->setValue(false);
    errorPanel_->hide();

    // The debug and special switches come from the command line; the Lan switch and the
    // settings-file variable decide which settings file is used.
    const CommandSwitches switches = ScanCommandLine(context.arguments);
    state_.Options.Debug = switches.Debug;
    state_.Options.TLSpecial = switches.TLSpecial;
    state_.Options.MLSpecial = switches.MLSpecial;
    state_.Options.MoreInfo = switches.MoreInfo;
    LocateSettingsFile(ini_, switches.Lan, context.settingsFile);

    StampVersion(ini_, QDateTime::currentDateTime());

    // Repainted at once so that the splash shows before the event loop starts.
    if (context.showSplash) {
        auto* splash = new TTXSplash;
        splash->setObjectName(QStringLiteral("TXSplash"));
        splash->setVersionText(kVersionLine);
        splash->show();
        splash->repaint();
    }

    // The merge state's program directory is the writable one, where the error log also lives.
    state_.ProgramDir = context.writableDir;
    mainPanel_->versionLabel()->setText(kVersionLine);

    ReadRunOptions(ini_, state_.Options);
    RefreshStations();
    state_.Station = StationConfig{};

    // The designed size, or the stored one, centred on the screen and never larger than it.
    QSize client(kDesignedClientWidth, kDesignedClientHeight);
    Qt::WindowState windowState = Qt::WindowNoState;
    // The stored size and window state are used only when settings are being saved; otherwise the
    // designed size holds.
    if (state_.Options.SaveSettings) {
        const WindowGeometry geometry = ReadWindowGeometry(ini_, client);
        client = geometry.clientSize;
        windowState = geometry.state;
    }
    // CentreOnScreen gets the usable screen area, the client size and the chrome, and returns the
    // client size to use and the frame's top-left corner.
    const WindowPlacement placement = CentreOnScreen(screenArea(), client, chromeSize());
    setClientSize(placement.clientSize);
    move(placement.frameTopLeft);
    setWindowState(windowState);
}

QRect TMainForm::screenArea() const {
    // A valid area in the context overrides the screen. Otherwise the window's own screen is used
    // once it is visible, then the primary screen, then a fixed 1024x768 rectangle when there is
    // no screen.
    if (context_.screenArea.isValid()) {
        return context_.screenArea;
    }
    const QScreen* on = isVisible() ? screen() : nullptr;
    if (on == nullptr) {
        on = QGuiApplication::primaryScreen();
    }
    return on != nullptr ? on->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize TMainForm::chromeSize() const {
    // Until the window manager has framed the window its frame is not known; a title bar and a
    // thin border are assumed so the window does not open under the screen's edge.
    QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    // Example: margins of 1, 30, 1 and 1 with a 22-pixel menu bar give a chrome of 2x53. With null
    // margins before the first show, kAssumedFrame takes their place.
    if (frame.isNull() && !isVisible()) {
        frame = kAssumedFrame;
    }
    return QSize(frame.left() + frame.right(),
                 frame.top() + frame.bottom() + menuBar()->sizeHint().height());
}

// Minimised, maximised and full-screen windows are left to the window manager.
void TMainForm::keepOnScreen() {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
        return;
    }
    const QSize chrome = chromeSize();
    const QPoint frameTopLeft = frameGeometry().topLeft();
    const QRect frame(frameTopLeft, clientSize() + chrome);
    // The size is corrected before the position, so the move uses the kept rectangle's corner
    // after any shrink.
    const QRect kept = KeepOnScreen(screenArea(), frame);
    if (kept.size() != frame.size()) {
        setClientSize(kept.size() - chrome);
    }
    if (kept.topLeft() != frameTopLeft) {
        move(kept.topLeft());
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // At the first show the frame may still be the assumed one; moveEvent corrects the placement
    // once real margins appear.
    keepOnScreen();
}

void TMainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // This runs once: the first move after the window manager reports non-null frame margins
    // places the window again with the real frame.
    if (!placedWithRealFrame_ && isVisible() && windowHandle() != nullptr &&
        !windowHandle()->frameMargins().isNull()) {
        placedWithRealFrame_ = true;
        keepOnScreen();
    }
}

QString TMainForm::errorLogPath() const {
    // The same path main passes to the application's error handler.
    return context_.writableDir + kErrorLogName;
}

bool TMainForm::mergeRunning() const {
    return runner_->running();
}

// The menu bar's height is taken from its size hint in both directions, so a size stored
// before the window was first shown comes back the same.
QSize TMainForm::clientSize() const {
    return {width(), height() - menuBar()->sizeHint().height()};
}

void TMainForm::setClientSize(QSize size) {
    const int menu = menuBar()->sizeHint().height();
    // The menu bar's size-hint height is added back, the inverse of clientSize.
    resize(size.width(), size.height() + menu);
}

QSize TMainForm::minimumClientSize() const {
    // The toolbar and the status bar keep their heights; the main panel takes the rest, and the
    // merge view all of it (the panel drops its frame when the view shows). Counted from the
    // fixed parts, as the panel itself has no size until the layout has run.
    const QSize around(0, kToolbarHeight + kStatusBarHeight);
    const QSize view = mainPanel_->mergeView()->smallestWholeSize();
    // Each dimension takes the larger of the fixed minimum and the counted size. Example: a view
    // of 500x300 gives 500x382 with the two 41-pixel bars, and that is then raised to
    // kMinClientWidth or kMinClientHeight where either is larger.
    return QSize(kMinClientWidth, kMinClientHeight).expandedTo(around + view);
}

void TMainForm::setFileChooser(FileChooser* chooser) {
    // Null brings back the window's own dialog chooser.
    chooser_ = chooser != nullptr ? chooser : ownChooser_.get();
}

void TMainForm::RefreshStations() {
    stationList_ = BuildStationList(ini_);
    menus_->RebuildStationMenu(stationList_);
    if (board_) {
        // The board is refreshed only if it has been opened.
        board_->setStations(ReadBoardStations(ini_));
    }
}

void TMainForm::OpenWeekAheadBoard() {
    // The board is created once, as a child of this window, and is only shown again afterwards.
    if (!board_) {
        board_ = new BoardWindow(this);
        board_->setMerger([this](const QString& callLetters, QDate date) {
            // What the board's merges say comes up over the board.
            display_->setActingWindow(board_);
            const bool ran = runner_->start(callLetters, date);
            display_->setActingWindow(nullptr);
            return ran;
        });
        board_->setDisplay(display_.get());
        board_->setStations(ReadBoardStations(ini_));
    }
    board_->show();
    board_->raise();
    board_->activateWindow();
}

void TMainForm::StartStationMerge(const QString& callLetters) {
    runner_->start(callLetters);
}

void TMainForm::onMergeStarted() {
    menus_->setLocked(true);
    configButton_->setEnabled(false);
    prefsButton_->setEnabled(false);
    boardButton_->setEnabled(false);
}

void TMainForm::onMergeFinished() {
    menus_->setLocked(false);
    configButton_->setEnabled(true);
    prefsButton_->setEnabled(true);
    boardButton_->setEnabled(true);
    // The written log's sources, for Log Edit; the oldest go first.
    if (runner_->lastResult() == MergeResult::Written && state_.Output.provenance().size() > 0) {
        constexpr qsizetype kKeptLogs = 16;
        const StationDay day = state_.day();
        const QString path = day.path(DayFile::OutputLog);
        mergedLogSources_.removeIf([&path](const auto& sources) { return sources->path == path; });
        mergedLogSources_.append(
            CollectLogSources(path, state_.Output.records(), state_.Output.provenance(),
                              day.name(DayFile::MusicLog), day.name(DayFile::TrafficLog)));
        while (mergedLogSources_.size() > kKeptLogs) {
            mergedLogSources_.removeFirst();
        }
    }
    // A merge from the File menu changes the board too; the board's own merges refresh it.
    if (board_ && !board_->merging()) {
        // Merges started from the board refresh it themselves, so only other merges end here.
        board_->mergeEnded();
    }
    if (closeWhenMergeEnds_) {
        // The flag is cleared first, so the deferred closeEvent finds no merge running and no
        // pending close. The zero timer lets this handler return before the window closes.
        closeWhenMergeEnds_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TMainForm::updateErrorReportItems() {
    // The merge's state is the merge's own while it runs.
    const bool merged = !mergeRunning() && state_.Station.StationNumber != -1;
    menus_->currentStation->setEnabled(merged);
    menus_->popupCurrentStationReport->setEnabled(merged);
}

void TMainForm::OpenStationConfiguration() {
    if (mergeRunning()) {
        return;
    }
    // The dialog returns the station list, which replaces the menu's items and, if the board is
    // open, the board's stations.
    stationList_ = tx::OpenStationConfiguration(ini_, *display_, this, {}, chooser_);
    menus_->RebuildStationMenu(stationList_);
    if (board_) {
        board_->setStations(ReadBoardStations(ini_));
    }
}

void TMainForm::OpenUserPreferences() {
    if (mergeRunning()) {
        return;
    }
    OpenPreferences(ini_, *display_, state_.Options, this);
}

void TMainForm::ManualMerge() {
    if (mergeRunning()) {
        return;
    }
    // The dialog starts from the last manual merge of this run, with the week of the merge
    // date dialog's calendar.
    const Qt::DayOfWeek firstDay =
        CalendarPrefs::Read(ini_).startDayOfWeek == 1 ? Qt::Monday : Qt::Sunday;
    const auto settings =
        AskManualMergeSettings(*display_, *chooser_, this, {}, lastManualMerge_, firstDay);
    // A cancelled dialog returns no settings, and nothing runs.
    if (!settings) {
        return;
    }
    // Kept before the merge runs, so the next dialog starts from these settings whatever the merge
    // does.
    lastManualMerge_ = settings;
    // The file choices and the merge run under the lock of a station merge.
    CrossingFileChooser chooser(*chooser_, this);
    // The run uses the crossing chooser, so file dialogs opened during the run go through
    // context_'s thread.
    runner_->runExclusive([&] { return RunManualTandemix(state_, chooser, *settings); });
}

void TMainForm::OpenMergedLog() {
    if (mergeRunning()) {
        return;
    }
    MergedLogRequest request;
    request.outputLogPath = runner_->lastOutputLogPath();
    request.stationName = state_.Station.StationName;
    request.mergeDate = state_.MergeDate;
    request.useInventoryTimes = state_.Station.ChkInv;
    request.inventory = &state_.Inventory;
    request.lineByLine = state_.Options.TLSpecial;
    // History is attached only for a configured station, that is, a station number above zero.
    if (state_.Station.StationNumber > 0) {
        request.historyDay = state_.day();
        request.historyLimits = ReadHistoryLimits(ini_);
    }
    // Gives Log Edit the kept sources of a log. A log that is not among the last 16 written yields
    // null.
    request.sources = [this](const QString& path) -> std::shared_ptr<const LogSources> {
        for (const auto& sources : std::as_const(mergedLogSources_)) {
            if (sources->path == path) {
                return sources;
            }
        }
        return nullptr;
    };
    tx::OpenMergedLog(logEdit_, request, *display_, this);
}

void TMainForm::ResetDisplay() {
    // One save: the display settings go and the switch that stops saving them comes, together.
    SettingsTransaction save(ini_, SettingsTransaction::MissingFolder::AsSingleWrite);
    save.EraseSection(keys::kUi);
    save.WriteBool(keys::SaveSettings.section, keys::SaveSettings.name, false);
    save.Commit();
    // The size of this session is not written at exit either: the defaults hold next time.
    state_.Options.SaveSettings = false;
    ShowMessageBox(*display_,
                   "Your display settings have been reset.\r\nThey will take effect next time you "
                   "start.",
                   MessageKind::Information);
}

void TMainForm::ShowAbout() {
    // This box is built here instead of going through the display, so it has no beep and shows the
    // program's icon.
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setWindowTitle(QStringLiteral("About Tandemix"));
    box.setIconPixmap(ProgramIcon().pixmap(48, 48));
    box.setStandardButtons(QMessageBox::Ok);
    FitMessageBox(box, kVersionLine);
    box.exec();
}

void TMainForm::updateClock() {
    // Called each second by clockTimer_, and once when the window is built.
    clock_->setText(fromAnsi(ReportDateTime(QDateTime::currentDateTime())));
}

// Below the smallest client size the window snaps back, and the divider of the side that was
// too small returns to its place once the panes have the snapped size. The smallest size grows
// with the font so that the gauge panel and the check list are never cut off.
void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
        return;
    }
    QSize client = clientSize();
    // A screen too small for the smallest size keeps the window on the screen all the same.
    const QSize minimum = minimumClientSize().boundedTo(screenArea().size() - chromeSize());
    if (client.height() < minimum.height()) {
        client.setHeight(minimum.height());
        resetHorizontalDivider_ = true;
    }
    if (client.width() < minimum.width()) {
        client.setWidth(minimum.width());
        resetVerticalDivider_ = true;
    }
    // Snapping calls resize, which raises another resize event. Example: a minimum height of 400
    // and a drag to 350 sets the flag and resizes to 400; the next event sees 400 and resets the
    // horizontal divider.
    if (client != clientSize()) {
        setClientSize(client);
        return;
    }
    MergeView* view = mainPanel_->mergeView();
    if (resetHorizontalDivider_) {
        view->resetHorizontalDivider();
        resetHorizontalDivider_ = false;
    }
    if (resetVerticalDivider_) {
        view->resetVerticalDivider();
        resetVerticalDivider_ = false;
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // The event is ignored, and the window stays open while the merge runs.
    if (mergeRunning()) {
        // A merge in progress finishes first; the window closes after it if the operator wants.
        event->ignore();
        // Once the operator has agreed, further close attempts do not ask again.
        if (closeWhenMergeEnds_) {
            return;
        }
        const int waiting = board_ ? board_->waitingCount() : 0;
        std::string text = "A merge runs now.";
        if (waiting > 0) {
            // Example: three waiting merges give " 3 more wait their turn on the Week-Ahead
            // Board."
            text += waiting == 1 ? " 1 more waits its turn on the Week-Ahead Board."
                                 : " " + std::to_string(waiting) +
                                       " more wait their turn on the Week-Ahead Board.";
        }
        text += "\r\n\r\nTandemix closes when the merge running now has finished";
        text += waiting > 0 ? "; the merges waiting do not start." : ".";
        text += "\r\n\r\nClose Tandemix when the merge has finished?";
        // The question is the main window's, whichever window's merge runs.
        QWidget* acting = display_->actingWindow();
        // The acting window, such as the board, is saved and restored around the question, so the
        // board's own messages still go over it afterwards.
        display_->setActingWindow(this);
        const MessageAnswer answer =
            display_->showMessage(MessageKind::Confirmation, text, MessageButtons::YesNo);
        display_->setActingWindow(acting);
        if (answer == MessageAnswer::Yes) {
            if (board_) {
                // Only the waiting merges are cancelled; the running one finishes, and
                // onMergeFinished then closes the window.
                board_->cancelWaiting();
            }
            // The merge may have ended while the question was open, so the state is checked again
            // instead of assuming it still runs.
            closeWhenMergeEnds_ = mergeRunning();
            if (!closeWhenMergeEnds_) {
                QTimer::singleShot(0, this, &QWidget::close);  // it ended while we asked
            }
        }
        return;
    }
    // The logs, inventory and station list are emptied before the window closes.
    state_.TrafficLog = DcsLogArray{};
    state_.MusicLogLines.clear();
    state_.MusicLogArray = DcsLogArray{};
    state_.Inventory = InventoryArray{};
    stationList_.clear();
    // ResetDisplay turns SaveSettings off, so the size of that session is not written here.
    if (state_.Options.SaveSettings) {
        WindowGeometry geometry;
        geometry.clientSize = clientSize();
        geometry.state = isMinimized()   ? Qt::WindowMinimized
                         : isMaximized() ? Qt::WindowMaximized
                                         : Qt::WindowNoState;
        WriteWindowGeometry(ini_, geometry);
    }
    event->accept();
}

}  // namespace tx
