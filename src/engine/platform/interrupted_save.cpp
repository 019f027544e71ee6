#include "interrupted_save.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/folder_listing.h"

namespace tx {

namespace {

bool IsLeftoverName(const QString& candidate, const QString& name) {
    if (candidate.size() != name.size() + 7 || !candidate.startsWith(name) ||
        candidate.at(name.size()) != QLatin1Char('.')) {
        return false;
    }
    for (qsizetype i = name.size() + 1; i < candidate.size(); ++i) {
        const QChar c = candidate.at(i);
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))) {
            return false;
        }
    }
    return true;
}

// Whether candidate is name with its first dateDigits characters replaced by other digits.
bool IsOtherDaysName(QStringView candidate, QStringView name, int dateDigits) {
    if (candidate.size() != name.size() || candidate.mid(dateDigits) != name.mid(dateDigits)) {
        return false;
    }
    for (int i = 0; i < dateDigits; ++i) {
        if (!candidate.at(i).isDigit()) {
            return false;
        }
    }
    return true;
}

// Calls found(name) for each name in the folder.
template <typename Found>
void ForEachName(const QDir& directory, Found found) {
    platform::FolderListing listing(directory.path());
    while (listing.next()) {
        found(listing.name());
    }
}

}  // namespace

void RemoveInterruptedSaves(const QString& path, std::chrono::seconds minimumAge) {
    const QFileInfo target(path);
    const QString name = target.fileName();
    if (name.isEmpty()) {
        return;
    }
    const QDir directory = target.absoluteDir();
    QDateTime now;
    // Names are matched here rather than by a name filter, which would build a pattern
    // matcher for every merge; only a name that matches is looked at further.
    ForEachName(directory, [&](const QString& candidate) {
        if (!IsLeftoverName(candidate, name)) {
            return;
        }
        const QFileInfo leftover(directory.filePath(candidate));
        if (!leftover.isFile()) {
            return;
        }
        if (!now.isValid()) {
            now = QDateTime::currentDateTimeUtc();
        }
        if (leftover.lastModified().toUTC().secsTo(now) < minimumAge.count()) {
            return;
        }
        QFile::remove(leftover.filePath());
    });
}

}  // namespace tx

namespace tx {

void RemoveInterruptedSavesOfEveryDay(const QString& path, int dateDigits,
                                      std::chrono::seconds othersMinimumAge) {
    const QFileInfo target(path);
    const QString name = target.fileName();
    if (name.size() <= dateDigits) {
        return;
    }
    const QDir directory = target.absoluteDir();
    QDateTime now;
    ForEachName(directory, [&](const QString& candidate) {
        // A leftover's name: a day's file name, a dot and six letters or digits.
        if (candidate.size() != name.size() + 7) {
            return;
        }
        const QString day = candidate.left(name.size());
        const bool own = day == name;
        if ((!own && !IsOtherDaysName(day, name, dateDigits)) || !IsLeftoverName(candidate, day)) {
            return;
        }
        const QFileInfo leftover(directory.filePath(candidate));
        if (!leftover.isFile()) {
            return;
        }
        if (!own) {
            if (!now.isValid()) {
                now = QDateTime::currentDateTimeUtc();
            }
            if (leftover.lastModified().toUTC().secsTo(now) < othersMinimumAge.count()) {
                return;
            }
        }
        QFile::remove(leftover.filePath());
    });
}

}  // namespace tx
