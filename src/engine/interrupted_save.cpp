/*
 * Deletes files that sit in the same folder as the given path and are named as that file plus a
 * dot and six ASCII letters or digits, once they are at least a given age. The names are checked
 * character by character, and the age comes from each file's last-modified time.
 */
#include "interrupted_save.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tx {

namespace {

bool IsLeftoverName(const QString& candidate, const QString& name) {
    // Seven extra characters are the dot plus six, so "day.log" matches "day.log.a1B2c3". The
    // prefix comparison is case-sensitive.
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

}  // namespace

void RemoveInterruptedSaves(const QString& path, std::chrono::seconds minimumAge) {
    const QFileInfo target(path);
    const QString name = target.fileName();
    // A path with no file name part leaves nothing to match against.
    if (name.isEmpty()) {
        return;
    }
    const QDir directory = target.absoluteDir();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Names are matched here rather than by a name filter, which would build a pattern
    // matcher for every merge.
    QDirIterator entries(directory.path(), QDir::Files | QDir::Hidden);
    while (entries.hasNext()) {
        const QString candidate = entries.nextFileInfo().fileName();
        if (!IsLeftoverName(candidate, name)) {
            continue;
        }
        const QFileInfo leftover(directory.filePath(candidate));
        // Files modified less than minimumAge seconds ago are kept. A file with a modified time in
        // the future gives a negative age and is kept too.
        if (leftover.lastModified().toUTC().secsTo(now) < minimumAge.count()) {
            continue;
        }
        // A failed removal is ignored, and the loop goes on to the next entry.
        QFile::remove(leftover.filePath());
    }
}

}  // namespace tx
