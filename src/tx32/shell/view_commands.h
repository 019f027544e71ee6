#pragma once
// The Utilities commands that look at the current merge: its settings as a message, its
// source logs and error reports in the file viewer, the program's own error log. The viewer is
// started with an argument list, never through a shell, so paths with blanks or quotes arrive
// whole as "/M" + path.

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "merge/run_state.h"
#include "report/merge_display.h"
#include "settings/ini_editor.h"

class QWidget;

namespace tx {

// Starts program with arguments and does not wait. Tests capture the call instead.
using ProgramLauncher = std::function<void(const QString& program, const QStringList& arguments)>;

// The operator's answer in the error report picker.
struct StationPick {
    bool confirmed = false;
    int index = -1;  // -1: none selected
};
using StationPicker = std::function<StationPick(const QStringList& stationList)>;

// The viewer's switches for the day's source logs, an error report, and the viewer alone.
QStringList SourceLogsArguments(const RunState& state);
QStringList ReportArguments(const QString& path);
QStringList FileViewerArguments();

// "Current Merge Info": the day's files and the music system of the current merge, as
// Windows-1252 text for the display.
std::string MergeInfoText(const RunState& state);

class ViewCommands {
  public:
    ViewCommands(const RunState& state, const TIniEditor& ini, MergeDisplay& display,
                 QString programDir, QString errorLogPath, QWidget* dialogParent);

    void setLauncher(ProgramLauncher launcher) { launcher_ = std::move(launcher); }
    void setStationPicker(StationPicker picker) { picker_ = std::move(picker); }

    // The viewer program beside this one.
    QString viewerProgram() const;

    void ShowMergeInfo();
    void ViewSourceLogs();
    void ShowCurrentStationReport();
    void PickStationReport();
    void ShowApplicationErrorLog();
    void RunFileViewer();

  private:
    void RunViewer(const QStringList& arguments);
    void Inform(const QString& text);

    const RunState& state_;
    const TIniEditor& ini_;
    MergeDisplay& display_;
    QString programDir_;
    QString errorLogPath_;
    QWidget* dialogParent_;
    ProgramLauncher launcher_;
    StationPicker picker_;
};

}  // namespace tx
