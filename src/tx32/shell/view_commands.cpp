/*
 * Builds the viewer command lines and message texts for the Utilities commands and carries them
 * out through ViewCommands. The free functions turn the run state into argument lists or text and
 * touch no files. ViewCommands holds references to the run state, settings and display it was
 * given, so those must outlive it. Each command checks that its file is there, then starts the
 * detached viewer or tells the operator the file is missing. The launcher and station picker hooks
 * replace the real process start and the dialog when they are set.
 */
#include "view_commands.h"

#include <QFileInfo>
#include <QProcess>

#include "error_report_picker.h"
#include "records/ansi_text.h"
#include "report/error_report.h"
#include "settings/display_path.h"
#include "settings/settings_schema.h"

namespace tx {
namespace {

const QString kTitle = QStringLiteral("/NTandemix");

StationPick PickWithDialog(const QStringList& stationList, QWidget* parent) {
    TErrorRptForm picker(stationList, parent);
    picker.exec();
    // The index is passed on as it is; PickStationReport checks it against the station list.
    return {picker.confirmed(), picker.selectedIndex()};
}

}  // namespace

QStringList SourceLogsArguments(const RunState& state) {
    const StationDay day = state.day();
    QStringList arguments{kTitle, QStringLiteral("/M") + day.path(DayFile::MusicLog)};
    // The traffic log switch is added only when the station uses a traffic log, so the viewer gets
    // one or two files.
    if (state.Station.UseTRLog) {
        arguments << QStringLiteral("/T") + day.path(DayFile::TrafficLog);
    }
    return arguments;
}

QStringList ReportArguments(const QString& path) {
    return {QStringLiteral("/1"), kTitle, QStringLiteral("/M") + path};
}

QStringList FileViewerArguments() {
    return {kTitle};
}

std::string MergeInfoText(const RunState& state) {
    const StationConfig& s = state.Station;
    const StationDay day = state.day();
    QString text;
    // The music log line and the music system line appear only for a MusicSystem between Selector
    // and Results98. Lines end in CR LF, and the music system line gets none.
    if (s.MusicSystem >= Selector && s.MusicSystem <= Results98) {
        text +=
            QStringLiteral("Music Log: ") + day.path(DayFile::MusicLog) + QStringLiteral("\r\n");
    }
    if (s.UseTRLog) {
        text += QStringLiteral("Traffic Log: ") + day.path(DayFile::TrafficLog) +
                QStringLiteral("\r\n");
    }
    if (s.ChkInv) {
        text += QStringLiteral("Inventory File: ") + day.path(DayFile::Inventory) +
                QStringLiteral("\r\n");
    }
    text += QStringLiteral("Output Log: ") + DisplayPath(day.path(DayFile::OutputLog)) +
            QStringLiteral("\r\n");
    static const char* const kSystems[] = {"Music System: Selector(tm)",
                                           "Music System: Music Master Type 1",
                                           "Music System: Music Master Type 2",
                                           "Music System: POWERGOLD",
                                           "Music System: MusicPro",
                                           "Music System: Music 1",
                                           "Music System: Results 98"};
    if (s.MusicSystem >= Selector && s.MusicSystem <= Results98) {
        // Indexed by MusicSystem itself, so these names must stay in the enum's order.
        text += QLatin1String(kSystems[s.MusicSystem]);
    }
    return toAnsi(text);
}

ViewCommands::ViewCommands(const RunState& state, const TIniEditor& ini, MergeDisplay& display,
                           QString programDir, QString errorLogPath, QWidget* dialogParent)
    : state_(state),
      ini_(ini),
      display_(display),
      programDir_(std::move(programDir)),
      errorLogPath_(std::move(errorLogPath)),
      dialogParent_(dialogParent) {}

QString ViewCommands::viewerProgram() const {
#ifdef Q_OS_WIN
    // programDir_ is joined with no separator, so it must already end with one.
    return programDir_ + QStringLiteral("skim32.exe");
#else
    return programDir_ + QStringLiteral("skim32");
#endif
}

void ViewCommands::RunViewer(const QStringList& arguments) {
    // Whether the viewer started is not reported.
    if (launcher_) {
        launcher_(viewerProgram(), arguments);
    } else {
        QProcess::startDetached(viewerProgram(), arguments);
    }
}

void ViewCommands::Inform(const QString& text) {
    ShowMessageBox(display_, toAnsi(text), MessageKind::Information);
}

void ViewCommands::ShowMergeInfo() {
    ShowMessageBox(display_, MergeInfoText(state_), MessageKind::Information);
}

void ViewCommands::ViewSourceLogs() {
    RunViewer(SourceLogsArguments(state_));
}

void ViewCommands::ShowCurrentStationReport() {
    const QString path = state_.day().path(DayFile::Report);
    // isFile also fails for a directory at that path, which then counts as missing.
    if (QFileInfo(path).isFile()) {
        RunViewer(ReportArguments(path));
    } else {
        Inform(QStringLiteral("Error report ") + DisplayPath(path) +
               QStringLiteral(" does not exist."));
    }
}

void ViewCommands::PickStationReport() {
    const QStringList stations = BuildStationList(ini_);
    const StationPick pick = picker_ ? picker_(stations) : PickWithDialog(stations, dialogParent_);
    // A cancelled dialog returns quietly; a confirmed dialog with no row selected (index -1) gets
    // the message below.
    if (!pick.confirmed) {
        return;
    }
    if (pick.index < 0 || pick.index >= stations.size()) {
        Inform(QStringLiteral("No station was selected."));
        return;
    }
    StationConfig station;
    // Station list entries are tab-separated, and the station number is the second field. toInt
    // yields 0 when that field is missing or not a number.
    station.StationNumber = stations.at(pick.index).section(QLatin1Char('\t'), 1).toInt();
    station.WorkDirectory = ApplyDirectoryRule(ini_.ReadStr(
        keys::StationSection(station.StationNumber), keys::WorkDirectory.name, QString()));
    // The name is looked up as typed in the settings; the message shows it upper-cased. The
    // report is the same file whatever the day.
    const StationDay day(station, QDate());
    // path is the expected name used in the message, while found is what find locates on disk;
    // only found is checked and opened.
    const QString path = day.path(DayFile::Report);
    const QString found = day.find(DayFile::Report);
    if (QFileInfo(found).isFile()) {
        RunViewer(ReportArguments(found));
    } else {
        Inform(QStringLiteral("Error report ") + DisplayPath(path) +
               QStringLiteral(" does not exist."));
    }
}

void ViewCommands::ShowApplicationErrorLog() {
    if (QFileInfo(errorLogPath_).isFile()) {
        RunViewer(ReportArguments(errorLogPath_));
    } else {
        Inform(QStringLiteral("Application error report ") + DisplayPath(errorLogPath_) +
               QStringLiteral(" does not exist."));
    }
}

void ViewCommands::RunFileViewer() {
    RunViewer(FileViewerArguments());
}

}  // namespace tx
