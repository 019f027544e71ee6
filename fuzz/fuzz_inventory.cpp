// The inventory loader: 55-byte binary records, their sort and lookup, dates and lengths.

#include <QDate>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "merge/validation.h"
#include "records/inventory.h"

namespace {

// Lowercases ASCII A–Z only, by adding 32. Every other byte, high ones included, passes unchanged,
// so the result does not depend on locale.
unsigned char Lower(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 32) : u;
}

// Keys match only if their lengths are equal and they agree byte for byte, ignoring ASCII letter
// case.
bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tx;
    const std::string_view text = fuzz::AsText(data, size);
    InventoryArray inventory;
    const bool loaded = ParseInventory(text, inventory);
    TX_FUZZ_CHECK(loaded == (size >= kInventoryRecordBytes));
    // The count is the floor of size over the record size, so a trailing partial record is
    // ignored.
    TX_FUZZ_CHECK(inventory.recordCount == size / kInventoryRecordBytes);
    TX_FUZZ_CHECK(inventory.records.size() == inventory.recordCount);
    // Every lookup below runs on the sorted order, which the found-own-key check relies on.
    SortInventory(inventory);

    // Keys to look up: the input's first bytes, some of the records' own keys, and fixed ones.
    std::vector<std::string> keys = {"****", "", std::string(text.substr(0, 4)),
                                     std::string(text.substr(0, 9))};
    const auto& records = inventory.records;
    // The step of 1 + size/8 is never zero and samples about eight records. With 20 records it is
    // 3, giving indices 0, 3, …, 18, which is seven keys.
    for (std::size_t i = 0; i < records.size(); i += 1 + records.size() / 8) {
        // Takes the raw cart field rather than the cart key, so field forms are looked up as well.
        keys.emplace_back(records[i].cartField());
    }
    if (!records.empty()) {
        keys.emplace_back(records.back().cartKey());
    }
    // Built once, the finder must agree with FindCart for every key, including the empty key and
    // "****".
    const CartFinder finder(inventory);
    for (const std::string& key : keys) {
        const long found = FindCart(inventory, key);
        TX_FUZZ_CHECK(finder.find(key) == found);
        // -1 means not found; any other result must index a record.
        TX_FUZZ_CHECK(found >= -1 && found < static_cast<long>(records.size()));
        if (found >= 0) {
            // A hit must carry the searched key, up to ASCII case.
            TX_FUZZ_CHECK(SameKey(records[static_cast<std::size_t>(found)].cartKey(), key));
        }
    }
    // A record's own cart key is always found in the sorted inventory, unless it is "****".
    for (std::size_t i = 0; i < records.size(); i += 1 + records.size() / 16) {
        const std::string_view key = records[i].cartKey();
        if (key != "****") {
            TX_FUZZ_CHECK(FindCart(inventory, key) >= 0);
        }
    }

    // A fixed merge date, plus a null QDate below, sends CartDateValid down both date paths.
    const QDate mergeDate(2011, 3, 7);
    for (const InventoryRecord& r : records) {
        // The results are unused; these calls run only so that any fault in them shows up.
        InventoryDayNumber(r.startDate(), true);
        InventoryDayNumber(r.endDate(), false);
        CartDateValid(r.startDate(), r.endDate(), mergeDate);
        CartDateValid(r.startDate(), r.endDate(), QDate());
        const std::string length = FormatCartLength(r.length());
        // Whatever the record holds, the formatted length is digits only and at least four of
        // them.
        TX_FUZZ_CHECK(length.size() >= 4 &&
                      length.find_first_not_of("0123456789") == std::string::npos);
        TX_FUZZ_CHECK(r.title().size() <= 25 && r.cartField().size() <= 9);
    }
    return 0;
}
