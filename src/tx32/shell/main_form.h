#pragma once
// TMainForm, the merge program's one main window. It composes the menus, the main panel with
// the merge view, the LED, the merge display, the view commands and the station merge runner,
// and carries the start-up and shut-down of the program.

#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

#include "board_window.h"
#include "gui_merge_display.h"
#include "manual_merge.h"
#include "merge/run_state.h"
#include "open_merged_log.h"
#include "record_sources.h"
#include "settings/ini_editor.h"
#include "startup.h"

class QLabel;
class QTimer;
class QToolButton;

namespace tx {

class FileChooser;
class MainMenus;
class MainPanel;
class StationMergeRunner;
class TALed;
class ViewCommands;

// Where the window finds its settings and files; main() fills it from the environment, tests
// from temporary directories.
struct ShellContext {
    QStringList arguments;  // the command line without the program name
    QString settingsFile;   // a settings file instead of the user's own; empty: the usual place
    QString programDir;     // ends in '/': what ships with the program (help, skim32)
    QString writableDir;    // ends in '/': where the program writes its own files
    bool showSplash = true;
    // The screen area the window opens on and keeps to; empty: the available geometry of the
    // screen it is on. Tests set it to try screens of other sizes.
    QRect screenArea;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr int kDesignedClientWidth = 622;
    static constexpr int kDesignedClientHeight = 434;
    // The frame assumed around the window until the window manager has framed it.
    static constexpr QMargins kAssumedFrame{4, 30, 4, 4};

    explicit TMainForm(const ShellContext& context, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The window without its frame and menu bar, as the settings file keeps it.
    QSize clientSize() const;
    void setClientSize(QSize size);
    // The client size the window snaps back to: at least 495 x 434, and large enough that the
    // merge view shows the check list and the gauge panel whole with its dividers in place.
    QSize minimumClientSize() const;
    // The screen area the window keeps to, and the frame and menu bar around its client area.
    QRect screenArea() const;
    QSize chromeSize() const;
    // Moves the window (shrinking it where it is larger) so it lies wholly on its screen area.
    void keepOnScreen();

    TIniEditor& ini() { return ini_; }
    RunState& state() { return state_; }
    const QStringList& stationList() const { return stationList_; }
    GuiMergeDisplay& display() { return *display_; }
    MainMenus& menus() { return *menus_; }
    MainPanel& mainPanel() { return *mainPanel_; }
    ViewCommands& viewCommands() { return *viewCommands_; }
    StationMergeRunner& mergeRunner() { return *runner_; }
    TALed& led() { return *led_; }
    QString errorLogPath() const;
    // Replaces the file and directory dialogs of the station configuration and the manual
    // merge (tests script the choices this way); null brings the dialogs back.
    void setFileChooser(FileChooser* chooser);
    bool mergeRunning() const;
    // The open Log Edit window, or null.
    TLEMainForm* logEditWindow() const { return logEdit_; }
    // The week-ahead board once opened, or null.
    BoardWindow* boardWindow() const { return board_; }

  public slots:
    // Starts the merge of the station with these call letters (a station item's click).
    void StartStationMerge(const QString& callLetters);
    // Station configuration (menu item and toolbar button); rebuilds the station menu after.
    void OpenStationConfiguration();
    void OpenUserPreferences();
    void ManualMerge();
    // The week-ahead board (menu item and toolbar button), one window kept for the session.
    void OpenWeekAheadBoard();
    // "View Merged Log": the Log Edit window on the current output log.
    void OpenMergedLog();
    void ResetDisplay();
    void ShowAbout();
    // Re-reads the station list from the settings file and rebuilds the File menu.
    void RefreshStations();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void buildWindow();
    void connectCommands();
    void startUp(const ShellContext& context);
    void onMergeStarted();
    void onMergeFinished();
    void updateErrorReportItems();
    void updateClock();

    // Dividers to put back once the window has its snapped size.
    bool resetVerticalDivider_ = false;
    bool resetHorizontalDivider_ = false;
    // Once the window manager has told the frame's size, the window is kept on the screen once
    // more with the real frame.
    bool placedWithRealFrame_ = false;
    ShellContext context_;
    TIniEditor ini_;
    RunState state_;
    QStringList stationList_;

    MainMenus* menus_ = nullptr;
    MainPanel* mainPanel_ = nullptr;
    QWidget* errorPanel_ = nullptr;
    TALed* led_ = nullptr;
    QToolButton* configButton_ = nullptr;
    QToolButton* prefsButton_ = nullptr;
    QToolButton* boardButton_ = nullptr;
    QLabel* clock_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    std::unique_ptr<GuiMergeDisplay> display_;
    std::unique_ptr<ViewCommands> viewCommands_;
    StationMergeRunner* runner_ = nullptr;
    std::unique_ptr<FileChooser> ownChooser_;
    FileChooser* chooser_ = nullptr;
    QPointer<TLEMainForm> logEdit_;  // one Log Edit window at a time
    QPointer<BoardWindow> board_;
    // Where the records of the logs merged in this session came from (the last few logs).
    QList<std::shared_ptr<const LogSources>> mergedLogSources_;
    std::optional<ManualMergeSettings> lastManualMerge_;
    // Closing was asked for while a merge ran: the window closes when it has ended.
    bool closeWhenMergeEnds_ = false;
};

}  // namespace tx
