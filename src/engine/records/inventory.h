#pragma once
// The automation system's audio inventory ("CMINV??.DAT"): 55-byte binary records.
//   0  cart field (9, NUL-padded; first four characters are the cart number)
//   9  title (25, NUL-padded)          34  not interpreted (9)
//   43 length, hundredths of a second  47  start date (seconds)   51  end date (seconds)
// Numbers are signed 32-bit little-endian.

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/dcs_log.h"

namespace tx {

inline constexpr std::size_t kInventoryRecordBytes = 55;

struct InventoryRecord {
    std::array<char, kInventoryRecordBytes> bytes{};

    std::string_view cartField() const;  // bytes 0-8 up to the first NUL
    std::string_view cartKey() const;    // first four characters of the cart field
    std::string_view title() const;      // bytes 9-33 up to the first NUL
    std::int32_t length() const;         // hundredths of a second
    std::int32_t startDate() const;
    std::int32_t endDate() const;
};

struct InventoryArray {
    std::vector<InventoryRecord> records;
    QString fileName;
    std::size_t recordCount = 0;  // file size div 55, as counted when loading
    bool loaded = false;
};

LoadResult LoadInventory(const QString& path, InventoryArray& inventory);
// The same from a file already opened (its error() tells why it could not be read).
LoadResult LoadInventory(InputFile& file, const QString& path, InventoryArray& inventory);
bool ParseInventory(std::string_view data, InventoryArray& inventory);

// Orders by cart field, then title, both case-insensitively.
void SortInventory(InventoryArray& inventory);

// Index of the cart in a sorted inventory, or -1. "****" is never found.
long FindCart(const InventoryArray& inventory, std::string_view cart);

// FindCart for many lookups in one sorted inventory: each record's lower-case cart key is
// packed into one number once, so a lookup compares numbers instead of texts. Finds exactly the
// record FindCart finds. Built from the inventory as it stands; build it again after the
// inventory changes.
class CartFinder {
  public:
    explicit CartFinder(const InventoryArray& sortedInventory);
    long find(std::string_view cart) const;

  private:
    std::vector<std::uint64_t> keys_;  // one per record, in the inventory's order
};

// Day number (day 0 = 1899-12-30) of an inventory date field. Start dates that are a
// multiple of 100 are rounded to the nearest day (halves to even); others truncate.
long InventoryDayNumber(std::int32_t seconds, bool isStartDate);

}  // namespace tx
