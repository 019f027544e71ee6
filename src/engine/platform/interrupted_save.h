#pragma once
// Files are replaced by writing the new content to a temporary file and renaming it over the
// old one. A process killed between those two steps leaves the complete new content under the
// temporary name (the file's name, a dot and six letters or digits). These helpers find and
// remove such leftovers.

#include <QString>
#include <chrono>

namespace tx {

// Removes the leftovers of interrupted replacements of path that are at least minimumAge old
// (a younger one may belong to a replacement still under way in another process).
void RemoveInterruptedSaves(const QString& path,
                            std::chrono::seconds minimumAge = std::chrono::seconds{0});

// Removes the leftovers of interrupted replacements of path and of the files that differ from it
// only in the date of their first dateDigits characters (the same file of other days: for
// "030711S2.LOG" every "mmddyyS2.LOG"). path's own go whatever their age, the other days' once
// othersMinimumAge old.
void RemoveInterruptedSavesOfEveryDay(const QString& path, int dateDigits,
                                      std::chrono::seconds othersMinimumAge);

}  // namespace tx
