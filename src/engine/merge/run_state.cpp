#include "run_state.h"

#include <QDir>
#include <QFileInfo>

#include "platform/atomic_file.h"
#include "settings/settings_schema.h"

namespace tx {

void ReadRunOptions(const TIniEditor& ini, RunOptions& options) {
    const auto read = [&](const keys::OptionFlag& key) {
        return ini.ReadBool(key.section, key.name, key.defaultValue);
    };
    options.SaveSettings = read(keys::SaveSettings);
    // An option switched on for this run stays on whatever the file says.
    options.TLSpecial = options.TLSpecial || read(keys::TLSpecial);
    options.MLSpecial = options.MLSpecial || read(keys::MLSpecial);
    options.Debug = options.Debug || read(keys::Debug);
    options.MoreInfo = options.MoreInfo || read(keys::MoreInfo);
}

void SaveDebugCopy(const RunState& state, const QString& fileName) {
    platform::AtomicFile file(state.ProgramDir + fileName);
    if (!file.open()) {
        return;
    }
    std::string buffer;
    for (const std::string_view line : state.Output.records()) {
        buffer += line;
        buffer += "\r\n";
    }
    if (file.write(buffer.data(), buffer.size())) {
        file.commit();
    }
}

QString ShortDateStamp(QDate date) {
    return date.toString(QStringLiteral("MMddyy"));
}

QString LongDateStamp(QDate date) {
    return date.toString(QStringLiteral("MMddyyyy"));
}

long DayNumber(QDate date) {
    return static_cast<long>(QDate(1899, 12, 30).daysTo(date));
}

QString FindDayFile(const QString& directory, const QString& name) {
    const QString exact = directory + name;
    if (name.isEmpty() || QFileInfo::exists(exact)) {
        return exact;
    }
    // Exports copied from Windows shares often differ in letter case.
    const QDir dir(directory.isEmpty() ? QStringLiteral(".") : directory);
    // Of several names in other case, the first in code-unit order (the listing's own order
    // leaves names equal ignoring case in no set order); FolderNames follows the same rule.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    QString found;
    for (const QString& entry : entries) {
        if (entry == name) {
            return exact;  // a link that leads nowhere, listed under the very name
        }
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (found.isEmpty() || entry < found)) {
            found = entry;
        }
    }
    return found.isEmpty() ? exact : directory + found;
}

}  // namespace tx
