#pragma once
// Whether a file a program holds open has been removed from its folder meanwhile (its name
// deleted; the open file lives on until closed), for a report that must not go on appending to
// a file nobody can see.

namespace tx::platform {

// descriptor: the C runtime's descriptor of the open file (QFile::handle()).
bool IsRemovedWhileOpen(int descriptor);

}  // namespace tx::platform
