#pragma once
// How the configuration dialogs judge a typed path. A path's directory part is the text before
// its last separator, with the root keeping its separator ("/music" checks "/"). So a path
// typed with a final separator ("/srv/music/") checks that directory itself, and one typed
// without it ("/srv/music") checks its parent. A text without a separator has an empty
// directory part, which never exists.

#include <QString>

namespace tx {

QString DirectoryPartOf(const QString& path);

// True when the directory part of path names an existing directory.
bool DirectoryPartExists(const QString& path);

// path with the platform separator appended when it does not end in one (empty stays empty).
QString WithTrailingSeparator(const QString& path);

}  // namespace tx
