#include "inventory.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/whole_file.h"

namespace tx {

namespace {

static_assert(sizeof(InventoryRecord) == kInventoryRecordBytes,
              "an inventory record must be byte-identical to the file's record");
static_assert(std::is_trivially_copyable_v<InventoryRecord>);

constexpr std::size_t kCartOffset = 0;
constexpr std::size_t kCartWidth = 9;
constexpr std::size_t kTitleOffset = 9;
constexpr std::size_t kTitleWidth = 25;
constexpr std::size_t kLengthOffset = 43;
constexpr std::size_t kStartDateOffset = 47;
constexpr std::size_t kEndDateOffset = 51;
constexpr std::size_t kCartKeyWidth = 4;

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kDateOffsetSeconds = 28800;  // stored dates run eight hours ahead
constexpr long kUnixEpochDay = 25569;               // 1970-01-01 in a count from 1899-12-30

std::string_view TextField(const InventoryRecord& r, std::size_t offset, std::size_t width) {
    const char* p = r.bytes.data() + offset;
    const void* nul = std::memchr(p, '\0', width);
    return {p, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : width};
}

std::int32_t Int32Le(const InventoryRecord& r, std::size_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(r.bytes.data() + offset);
    const std::uint32_t u =
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(u);  // two's complement conversion, defined since C++20
}

unsigned char LowerByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 32) : u;
}

// Case-insensitive ordinal comparison (ASCII letters folded to lower case, bytes unsigned).
// Folding to lower case keeps the sorted order consistent with FindCart's lower-case keys.
int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = LowerByte(a[i]);
        const unsigned char y = LowerByte(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A lower-case key of at most four characters, compared ordinally.
struct CartKey {
    char text[kCartKeyWidth]{};
    std::size_t size = 0;

    std::string_view view() const { return {text, size}; }
};

CartKey KeyOf(const InventoryRecord& r) {
    CartKey key;
    const std::string_view cart = r.cartKey();
    key.size = cart.size();
    for (std::size_t i = 0; i < cart.size(); ++i) {
        key.text[i] = static_cast<char>(LowerByte(cart[i]));
    }
    return key;
}

int CompareOrdinal(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);  // memcmp compares unsigned
    if (c != 0) {
        return c < 0 ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A text's first four characters lower-cased and its length, as one number whose order is the
// lower-cased texts' ordinal order whenever one of the two compared is a cart key (at most four
// characters, no NUL). Characters past the end count as 0, below every character of a key; a
// tie on the characters leaves the longer text greater, as an ordinal comparison does.
std::uint64_t PackedKey(std::string_view text) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < kCartKeyWidth; ++i) {
        key = (key << 8) | (i < text.size() ? LowerByte(text[i]) : 0u);
    }
    return (key << 8) | std::min<std::size_t>(text.size(), 0xFF);
}

int CompareNumbers(std::uint64_t a, std::uint64_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The search both lookups share, over count sorted keys; compare(i) orders the cart sought
// against key i. Any record of the cart may be the one found; which one is part of the
// result (its title and dates are used), so both lookups walk the keys in the same way.
template <typename Compare>
long SearchSortedKeys(std::size_t count, Compare compare) {
    const std::size_t last = count - 1;
    const int toLast = compare(last);
    if (toLast > 0) {
        return -1;
    }
    if (toLast == 0) {
        return static_cast<long>(last);
    }
    const int toFirst = compare(0);
    if (toFirst == 0) {
        return 0;
    }
    if (toFirst < 0) {
        return -1;
    }

    std::size_t lo = 0;
    std::size_t hi = last;
    for (;;) {
        const std::size_t mid = (lo + hi) / 2;
        if (mid == lo) {
            if (hi == lo) {
                return -1;
            }
            for (std::size_t i = lo; i <= hi; ++i) {
                if (compare(i) == 0) {
                    return static_cast<long>(i);
                }
            }
            return -1;
        }
        const int c = compare(mid);
        if (c < 0) {
            hi = mid;
        } else {
            lo = mid;
        }
        if (c == 0) {
            return static_cast<long>(mid);
        }
    }
}

}  // namespace

std::string_view InventoryRecord::cartField() const {
    return TextField(*this, kCartOffset, kCartWidth);
}

std::string_view InventoryRecord::cartKey() const {
    return cartField().substr(0, kCartKeyWidth);
}

std::string_view InventoryRecord::title() const {
    return TextField(*this, kTitleOffset, kTitleWidth);
}

std::int32_t InventoryRecord::length() const {
    return Int32Le(*this, kLengthOffset);
}

std::int32_t InventoryRecord::startDate() const {
    return Int32Le(*this, kStartDateOffset);
}

std::int32_t InventoryRecord::endDate() const {
    return Int32Le(*this, kEndDateOffset);
}

bool ParseInventory(std::string_view data, InventoryArray& inventory) {
    inventory.records.clear();
    inventory.loaded = false;
    const std::size_t n = data.size() / kInventoryRecordBytes;
    inventory.recordCount = n;
    if (n < 1) {
        return false;
    }
    try {
        inventory.records.resize(n);
    } catch (const std::bad_alloc&) {
        inventory.records.clear();
        return false;
    }
    std::memcpy(inventory.records.data(), data.data(), n * kInventoryRecordBytes);
    inventory.loaded = true;
    return true;
}

LoadResult LoadInventory(const QString& path, InventoryArray& inventory) {
    InputFile file(path);
    return LoadInventory(file, path, inventory);
}

LoadResult LoadInventory(InputFile& file, const QString& path, InventoryArray& inventory) {
    inventory.fileName = path;
    inventory.records.clear();
    inventory.recordCount = 0;
    inventory.loaded = false;
    QByteArray data;
    if (file.readAll(data) != WholeFileRead::Read) {
        return LoadResult::CannotOpen;
    }
    return ParseInventory(std::string_view(data.constData(), static_cast<std::size_t>(data.size())),
                          inventory)
               ? LoadResult::Loaded
               : LoadResult::Failed;
}

void SortInventory(InventoryArray& inventory) {
    const auto before = [](const InventoryRecord& a, const InventoryRecord& b) {
        const int c = CompareNoCase(a.cartField(), b.cartField());
        if (c != 0) {
            return c < 0;
        }
        return CompareNoCase(a.title(), b.title()) < 0;
    };
    // Inventory files are usually kept in cart order, and every validation sorts again: one
    // linear check saves the sort then.
    if (!std::is_sorted(inventory.records.begin(), inventory.records.end(), before)) {
        std::stable_sort(inventory.records.begin(), inventory.records.end(), before);
    }
}

long FindCart(const InventoryArray& inventory, std::string_view cart) {
    const auto& recs = inventory.records;
    if (cart == "****" || recs.empty()) {
        return -1;
    }
    std::string key(cart);
    for (char& c : key) {
        c = static_cast<char>(LowerByte(c));
    }
    return SearchSortedKeys(
        recs.size(), [&](std::size_t i) { return CompareOrdinal(key, KeyOf(recs[i]).view()); });
}

CartFinder::CartFinder(const InventoryArray& sortedInventory) {
    keys_.reserve(sortedInventory.records.size());
    for (const InventoryRecord& record : sortedInventory.records) {
        keys_.push_back(PackedKey(record.cartKey()));
    }
}

long CartFinder::find(std::string_view cart) const {
    if (cart == "****" || keys_.empty()) {
        return -1;
    }
    const std::uint64_t key = PackedKey(cart);
    return SearchSortedKeys(keys_.size(),
                            [&](std::size_t i) { return CompareNumbers(key, keys_[i]); });
}

long InventoryDayNumber(std::int32_t seconds, bool isStartDate) {
    // 64-bit so that the offset cannot overflow for dates near the ends of the 32-bit range.
    const std::int64_t v = static_cast<std::int64_t>(seconds) - kDateOffsetSeconds;
    std::int64_t days = v / kSecondsPerDay;  // truncates toward zero
    if (isStartDate && seconds % 100 == 0) {
        // Round to the nearest day, halves to the even day.
        const std::int64_t rem = v % kSecondsPerDay;  // same sign as v
        const std::int64_t twice = 2 * (rem < 0 ? -rem : rem);
        const std::int64_t away = v < 0 ? -1 : 1;
        if (twice > kSecondsPerDay || (twice == kSecondsPerDay && days % 2 != 0)) {
            days += away;
        }
    }
    return static_cast<long>(days + kUnixEpochDay);
}

}  // namespace tx
