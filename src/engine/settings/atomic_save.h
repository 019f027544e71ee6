#pragma once
// Replacing a settings file: all or nothing, and never a file its owner made read-only.

#include <QFileInfo>
#include <QString>
#include <string_view>

namespace tx {

// True when the file must not be replaced: the caller may not write it, or its permission bits
// give nobody write access. The second part holds for root too, who may write any file: a
// settings file made read-only (chmod a-w) is kept as it is whoever runs the program.
bool IsWriteProtected(const QFileInfo& info);

// Replaces the file at path by data in one atomic rename (a reader sees the old file or the new,
// never part of one). A file that is not a regular file or is write-protected is left alone.
// directoryToMake, when not empty, is made first if missing (the configuration directory of a
// fresh account). Returns an empty text on success, otherwise the reason the file was not
// written.
QString SaveFileAtomically(const QString& path, std::string_view data,
                           const QString& directoryToMake = {});

}  // namespace tx
