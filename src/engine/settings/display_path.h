#pragma once
// How a path is shown to the operator in messages, reports and the merge information: as it is
// on disk where letter case tells files apart, so it can be copied and used; upper-cased with
// the system's separators where the file system ignores case (Windows), as operators there
// have always seen it.

#include <QDir>
#include <QString>

namespace tx {

inline QString DisplayPath(const QString& path) {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toUpper();
#else
    return path;
#endif
}

}  // namespace tx
