#pragma once
// Files that ship with the program (help pages, demo data, companion programs): beside the
// program in a build tree, under <prefix>/share/tandemix/ when installed in <prefix>/bin.

#include <QString>

namespace tx {

// programDir/relativePath when that exists, else the installed data directory's copy when that
// exists, else programDir/relativePath (so a message names the first place looked).
QString ProgramFile(const QString& programDir, const QString& relativePath);

// ProgramFile for the running program's directory.
QString ProgramFile(const QString& relativePath);

}  // namespace tx
