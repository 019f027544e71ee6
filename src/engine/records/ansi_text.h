#pragma once
// Records, reports and music logs are single-byte Windows-1252 text held as raw bytes in
// std::string. These helpers convert at the edges only: to show text, or to put a path or a
// date into a report line.

#include <QString>
#include <string>
#include <string_view>

namespace tx {

// Decodes Windows-1252 bytes for display. Bytes that code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value.
QString fromAnsi(std::string_view bytes);

// Encodes text as Windows-1252; characters the code page cannot hold become '?'.
std::string toAnsi(const QString& text);

}  // namespace tx
