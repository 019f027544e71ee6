#pragma once
// Day-sized arrays (a music log of a million lines, the output log built from it) are written
// once, page by page, right after they are allocated. Every fresh 4 KB page costs a page fault,
// and on a virtual machine each fault is expensive: for a day of a million lines the faults took
// about as long as all of the merge's own work. Where the system offers huge pages (Linux
// transparent huge pages), asking for them on such an array makes 512 times fewer faults.

#include <cstddef>

namespace tx {

// Advises the system to back the memory of a large array with huge pages. Only an advice: the
// memory and its contents stay as they are, and small arrays or other systems are left alone.
void AdviseHugePages(void* data, std::size_t bytes);

}  // namespace tx
