/*
 * Turns a day's file flags into the merge date dialog's status and click texts, reads and writes
 * the three calendar preferences through one settings transaction, and scans ahead for the next
 * day to merge. The status strings are shared constants, so AllPlainStatusTexts lists exactly the
 * texts that StatusTexts and the click functions can return for the music, traffic and inventory
 * labels.
 */
#include "date_pick_status.h"

#include "settings/settings_schema.h"
#include "settings/settings_transaction.h"

namespace tx {

namespace {

const QString kMusicFound = QStringLiteral("Music log exists. OK to merge.");
const QString kMusicMissing = QStringLiteral("Music log not found!");
const QString kTrafficFound = QStringLiteral("Traffic log exists. OK to merge.");
const QString kTrafficMissing = QStringLiteral("Traffic log not found!");
const QString kTrafficNotUsed = QStringLiteral("Traffic log not used for this station.");
const QString kInventoryFound = QStringLiteral("Inventory file exists. OK to merge.");
const QString kInventoryMissing = QStringLiteral("Inventory file not found!");
const QString kInventoryNotUsed = QStringLiteral("Inventory file not used for this station.");
const QString kModFound = QStringLiteral("Voice track MOD file exists!");

}  // namespace

FileStatusTexts StatusTexts(const DayFiles& files) {
    FileStatusTexts texts;
    texts.music = files.musicExists ? kMusicFound : kMusicMissing;
    // The "not used" check comes first, so for a station without traffic logs trafficExists is
    // never consulted and the label never says "not found".
    texts.traffic = !files.trafficUsed    ? kTrafficNotUsed
                    : files.trafficExists ? kTrafficFound
                                          : kTrafficMissing;
    texts.inventory = !files.inventoryUsed    ? kInventoryNotUsed
                      : files.inventoryExists ? kInventoryFound
                                              : kInventoryMissing;
    // An absent MOD file leaves the label empty instead of showing a missing message.
    texts.mod = files.modExists ? kModFound : QString();
    return texts;
}

QStringList AllPlainStatusTexts() {
    return {kMusicFound,     kMusicMissing,   kTrafficFound,     kTrafficMissing,
            kTrafficNotUsed, kInventoryFound, kInventoryMissing, kInventoryNotUsed};
}

QString ModStatusText() {
    return kModFound;
}

QString MusicClickText(const DayFiles& files) {
    return files.musicPath;
}

QString TrafficClickText(const DayFiles& files) {
    // For an unused traffic log a click shows the same text as the status label, since there is no
    // path to show.
    return files.trafficUsed ? files.trafficPath : kTrafficNotUsed;
}

QString InventoryClickText(const DayFiles& files) {
    return files.inventoryUsed ? files.inventoryPath : kInventoryNotUsed;
}

QString ModClickText(const DayFiles& files) {
    return files.modPath;
}

QString NoDayToMergeText() {
    return QStringLiteral("No day from today on has its logs there and no merged log yet.");
}

CalendarPrefs CalendarPrefs::Read(const TIniEditor& ini) {
    using keys::CalPanel, keys::DayNames, keys::SDoW;
    CalendarPrefs prefs;
    // Only a stored 1 gives a Monday start; 0, 7, -1 or any other value becomes 0.
    prefs.startDayOfWeek = ini.ReadInt(SDoW.section, SDoW.name, SDoW.defaultValue) == 1 ? 1 : 0;
    const int dayNames = ini.ReadInt(DayNames.section, DayNames.name, DayNames.defaultValue);
    // Values outside 0..2, such as 5 or -1, fall back to the key's default rather than being
    // clamped to the nearest end.
    prefs.dayNames = dayNames >= 0 && dayNames <= 2 ? dayNames : DayNames.defaultValue;
    prefs.showPanel = ini.ReadBool(CalPanel.section, CalPanel.name, CalPanel.defaultValue);
    return prefs;
}

bool CalendarPrefs::write(const TIniEditor& ini, QString* error) const {
    using keys::CalPanel, keys::DayNames, keys::SDoW;
    // All three writes are collected here and reach the file only through Commit below.
    SettingsTransaction save(ini, SettingsTransaction::MissingFolder::AsSingleWrite);
    save.WriteInt(SDoW.section, SDoW.name, startDayOfWeek);
    save.WriteInt(DayNames.section, DayNames.name, dayNames);
    save.WriteBool(CalPanel.section, CalPanel.name, showPanel);
    if (save.Commit()) {
        return true;
    }
    if (error != nullptr) {
        *error = save.error();
    }
    return false;
}

QDate NextDayToMerge(const MonthFileIndex& index, QDate from) {
    // The bound is inclusive, so 367 days are checked, from `from` itself through from+366. A day
    // qualifies when its input logs are ready (traffic counted only when the index says the
    // station uses it) and no output log exists yet.
    for (int ahead = 0; ahead <= kNextDayHorizon; ++ahead) {
        const QDate date = from.addDays(ahead);
        const DayLogs logs = index.day(date);
        if (logs.ready(index.trafficUsed()) && !logs.output) {
            return date;
        }
    }
    // A null QDate tells the caller that no day in the range qualified.
    return {};
}

}  // namespace tx
