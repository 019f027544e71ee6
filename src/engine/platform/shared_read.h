#pragma once
// Files read by the programs are opened so that other programs may write, rename or delete them
// meanwhile: a traffic system replacing its log, or a merge replacing an output log shown in
// Log Edit, is never refused because we are reading. A POSIX open always allows that; on Windows
// QFile alone shares reading and writing but not deleting, so the file is opened here with every
// kind of sharing and handed to QFile.

#include <QFile>

namespace tx::platform {

// Opens file (already given its name) for reading, with mode's other flags (e.g. Unbuffered).
// On failure QFile's own error is set, as by file.open().
bool OpenForSharedReading(QFile& file, QIODevice::OpenMode mode = QIODevice::ReadOnly);

}  // namespace tx::platform
