/*
 * Works out directory paths in two ways. A typed path's directory part is found by scanning back
 * to its last platform separator. A configured directory is trimmed of final '/' or '\' on every
 * platform. The existence checks build on these trims and ask QFileInfo whether the result is a
 * directory, while the two append functions add '/' so file names can follow.
 */
#include "path_rules.h"

#include <QFileInfo>

namespace tx {

namespace {

// On Windows a drive colon also ends a component, so "C:file" has the directory part "C:".
bool IsSeparator(QChar c) {
#ifdef _WIN32
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':');
#else
    return c == QLatin1Char('/');
#endif
}

}  // namespace

QString DirectoryPartOf(const QString& path) {
    // Example: in "/srv/music" the scan stops at index 4, giving "/srv"; in "/music" it stops at
    // 0, and the root keeps its '/'.
    qsizetype last = path.size() - 1;
    while (last >= 0 && !IsSeparator(path.at(last))) {
        --last;
    }
    if (last < 0) {
        return QString();
    }
    // The root keeps its separator; on Windows so do a drive's colon and the separator right
    // after it ("C:\" stays "C:\").
    bool keep = last == 0;
#ifdef _WIN32
    // Example: in "C:\x" the scan stops at index 2, right after the colon, so the result is "C:\"
    // rather than "C:".
    keep = keep || path.at(last) == QLatin1Char(':') ||
           (last >= 1 && path.at(last - 1) == QLatin1Char(':'));
#endif
    return keep ? path.left(last + 1) : path.left(last);
}

bool DirectoryPartExists(const QString& path) {
    const QString dir = DirectoryPartOf(path);
    // A path without a separator yields an empty part, which is answered false without asking the
    // file system.
    return !dir.isEmpty() && QFileInfo(dir).isDir();
}

QString WithTrailingSeparator(const QString& path) {
    if (path.isEmpty() || path.endsWith(QLatin1Char('/'))
#ifdef _WIN32
        || path.endsWith(QLatin1Char('\\'))
#endif
    ) {
        return path;
    }
    return path + QLatin1Char('/');
}

}  // namespace tx

namespace tx {

QString ConfiguredDirectory(const QString& path) {
    QString dir = path;
    // Example: "/srv/music//" becomes "/srv/music", "//" becomes "/", and "C:\" stops at size 3
    // and stays whole.
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))) {
        if (dir.size() == 3 && dir.at(1) == QLatin1Char(':')) {
            break;
        }
        dir.chop(1);
    }
    return dir;
}

bool ConfiguredDirectoryExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(ConfiguredDirectory(path)).isDir();
}

QString AsConfiguredDirectory(const QString& path) {
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) {
        return path;
    }
    return path + QLatin1Char('/');
}

}  // namespace tx
