#pragma once
// The space a folder's disk has left for this user.

#include <QString>
#include <cstdint>

namespace tx::platform {

// Bytes free to this user on the disk that holds folder; 0 when the system cannot tell.
std::uint64_t FreeBytesInFolder(const QString& folder);

}  // namespace tx::platform
