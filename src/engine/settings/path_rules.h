#pragma once
// The rules for directory paths, in one place. Two kinds of path meet the program and are
// judged differently on purpose:
//
// - A path typed in a dialog. Its directory part is the text before its last separator, with
//   the root keeping its separator ("/music" checks "/"). So a path typed with a final
//   separator ("/srv/music/") checks that directory itself, and one typed without it
//   ("/srv/music") checks its parent. A text without a separator has an empty directory part,
//   which never exists. Separators are the platform's.
//
// - A configured directory of a merge (settings file, command line, the manual merge's output
//   folder). It names the directory itself, with or without final separators; a root ("/",
//   "C:\") keeps its separator. Settings files move between systems, so '/' and '\' both end a
//   configured directory on every platform.

#include <QString>

namespace tx {

// --- Typed paths (the configuration dialogs) --------------------------------------------------

QString DirectoryPartOf(const QString& path);

// True when the directory part of path names an existing directory.
bool DirectoryPartExists(const QString& path);

// path with the platform separator appended when it does not end in one (empty stays empty).
QString WithTrailingSeparator(const QString& path);

// --- Configured directories (the merge) -------------------------------------------------------

// The directory a configured path names: without its final separators, except that a root
// keeps its one.
QString ConfiguredDirectory(const QString& path);

// True when path is not empty and names an existing directory.
bool ConfiguredDirectoryExists(const QString& path);

// path ending in a separator, so file names can be appended: '/' is added unless it already
// ends in '/' or '\' (empty stays empty).
QString AsConfiguredDirectory(const QString& path);

}  // namespace tx
