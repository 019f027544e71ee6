#pragma once
// A second name for an existing file, on the same volume: the file's content is then kept
// under the new name when the old name is later replaced, without a copy.

#include <QString>

namespace tx::platform {

// Makes newName a hard link to existing. False where the system or the volume has no hard links,
// the two are on different volumes, or newName exists; reason then says why.
bool MakeHardLink(const QString& existing, const QString& newName, QString* reason = nullptr);

}  // namespace tx::platform
