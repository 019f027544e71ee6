/*
 * Reports which files a station has for a day, either by testing each path on disk at once
 * (FindDayFiles) or, for a range of days, from cached directory listings (MonthFileIndex). Both
 * take file names from a RunState that holds only the station, so they follow the same naming
 * rules a run uses. MonthFileIndex::day() finds nothing until load() has filled its table.
 */
#include "day_file_status.h"

#include <QDir>
#include <QFileInfo>

#include "run_state.h"

namespace tx {

namespace {

// A run state carrying only the station config, used just for its file naming methods.
RunState NamingState(const StationConfig& station) {
    RunState state;
    state.Station = station;
    return state;
}

}  // namespace

DayFiles FindDayFiles(const StationConfig& station, QDate date) {
    const RunState names = NamingState(station);
    DayFiles files;
    const QString musicName = names.MusicLogName(date);
    // An empty music log name leaves musicPath empty and musicExists false.
    if (!musicName.isEmpty()) {
        files.musicPath = FindDayFile(station.MusicPath, musicName);
        files.musicExists = QFileInfo(files.musicPath).isFile();
    }
    files.trafficUsed = station.UseTRLog;
    if (files.trafficUsed) {
        files.trafficPath = FindDayFile(station.TrafficPath, names.TrafficLogName(date));
        files.trafficExists = QFileInfo(files.trafficPath).isFile();
    }
    files.inventoryUsed = station.ChkInv;
    if (files.inventoryUsed) {
        files.inventoryPath = station.DCSInventoryFile;
        files.inventoryExists = QFileInfo::exists(files.inventoryPath);
    }
    // Directory and file name are joined with no separator added between them.
    files.outputPath = station.OutputDirectory + names.OutputLogName(date);
    files.outputExists = QFileInfo::exists(files.outputPath);
    files.modPath = station.OutputDirectory + names.MaestroFileName(date);
    files.modExists = QFileInfo::exists(files.modPath);
    return files;
}

const MonthFileIndex::Listing& MonthFileIndex::listing(const QString& directory) {
    auto found = listings_.find(directory);
    if (found != listings_.end()) {
        return found->second;
    }
    Listing entries;
    // An empty directory means the working directory.
    const QDir dir(directory.isEmpty() ? QStringLiteral(".") : directory);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        entries.exact.insert(name);
        entries.upper.insert(name.toUpper());
    }
    // Counted only on a real listing: with music, traffic and output in one directory, a load
    // lists it once and directoriesListed() is 1.
    ++directoriesListed_;
    return listings_.emplace(directory, std::move(entries)).first->second;
}

void MonthFileIndex::load(QDate first, QDate last) {
    listings_.clear();
    days_.clear();
    directoriesListed_ = 0;
    const RunState names = NamingState(station_);
    const Listing& music = listing(station_.MusicPath);
    const Listing& traffic =
        station_.UseTRLog ? listing(station_.TrafficPath) : listing(station_.MusicPath);
    const Listing& output = listing(station_.OutputDirectory);
    for (QDate date = first; date.isValid() && date <= last; date = date.addDays(1)) {
        DayLogs logs;
        const QString musicName = names.MusicLogName(date);
        logs.music = !musicName.isEmpty() && music.upper.contains(musicName.toUpper());
        logs.traffic =
            station_.UseTRLog && traffic.upper.contains(names.TrafficLogName(date).toUpper());
        logs.output = output.exact.contains(names.OutputLogName(date));
        days_.insert(date, logs);
    }
}

}  // namespace tx
