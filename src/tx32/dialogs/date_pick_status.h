#pragma once
// What the merge date dialog says about a day, apart from its widgets: the file status texts and
// what a click on a status label shows, the stored calendar preferences, and which day is the
// next one to merge.

#include <QDate>
#include <QString>
#include <QStringList>

#include "merge/day_file_status.h"
#include "settings/ini_editor.h"

namespace tx {

// The texts of the four file status labels for a day.
struct FileStatusTexts {
    QString music;
    QString traffic;
    QString inventory;
    QString mod;
};
FileStatusTexts StatusTexts(const DayFiles& files);
// Every text the music, traffic and inventory labels can show, and the MOD label's text, so the
// labels can be given room for the longest.
QStringList AllPlainStatusTexts();
QString ModStatusText();

// What a click on a status label shows: the file's path, or why there is none.
QString MusicClickText(const DayFiles& files);
QString TrafficClickText(const DayFiles& files);
QString InventoryClickText(const DayFiles& files);
QString ModClickText(const DayFiles& files);

// The text shown when no day from today on is ready to merge.
QString NoDayToMergeText();

// The calendar preferences kept in "General": week start (0 Sunday, 1 Monday), day-name style
// (0 one letter, 1 two letters, 2 three letters) and whether the options panel opens shown.
struct CalendarPrefs {
    int startDayOfWeek = 0;
    int dayNames = 2;
    bool showPanel = false;

    static CalendarPrefs Read(const TIniEditor& ini);
    // The three options in one save of the settings file. False when it failed; error (when
    // given) then says why.
    bool write(const TIniEditor& ini, QString* error = nullptr) const;
};

// How far ahead the next day to merge is looked for.
constexpr int kNextDayHorizon = 366;

// The first day from `from` on (at most kNextDayHorizon days ahead) whose logs the merge reads
// are all there and whose output log is not written yet; a null date when there is none. Uses
// the marks of an index loaded for that range.
QDate NextDayToMerge(const MonthFileIndex& index, QDate from);

}  // namespace tx
