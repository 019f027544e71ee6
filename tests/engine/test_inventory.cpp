/*
 * Tests loading, parsing, sorting, date conversion and cart lookup for inventory files made of
 * 55-byte records. Records are built by hand: cart in bytes 0-8, title in 9-33, nine filler bytes,
 * then little-endian 32-bit length, start and end at 43, 47 and 51. Parsed joins such records and
 * runs ParseInventory. Each lookup test sorts with SortInventory before calling FindCart or
 * CartFinder, and CartFinder is checked against FindCart on every prefix of one inventory.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "records/inventory.h"
#include "records/text_rules.h"

using namespace tx;
using namespace std::string_view_literals;
using tx::test::WriteBytes;

namespace {

// Writes v lowest byte first: 0x01020304 at 43 puts 04, 03, 02, 01 in bytes 43 to 46.
void PutInt32(std::string& rec, std::size_t at, std::uint32_t v) {
    rec[at] = static_cast<char>(v & 0xff);
    rec[at + 1] = static_cast<char>((v >> 8) & 0xff);
    rec[at + 2] = static_cast<char>((v >> 16) & 0xff);
    rec[at + 3] = static_cast<char>((v >> 24) & 0xff);
}

// One 55-byte file record, built by hand.
std::string FileRecord(std::string_view cart, std::string_view title, std::uint32_t length = 0,
                       std::uint32_t start = 0, std::uint32_t end = 0) {
    // The record starts zero-filled, so a cart or title shorter than its field is followed by
    // NULs, which end the field when it is read back.
    std::string rec(55, '\0');
    // The replaced count equals the inserted length, min(size, 9), so the record stays 55 bytes;
    // the title below is cut to 25 the same way.
    rec.replace(0, std::min<std::size_t>(cart.size(), 9), cart.substr(0, 9));
    rec.replace(9, std::min<std::size_t>(title.size(), 25), title.substr(0, 25));
    // Non-NUL filler after the title field shows that a full 25-character title stops at its field
    // and does not run on into these bytes.
    rec.replace(34, 9, "reserved!");
    PutInt32(rec, 43, length);
    PutInt32(rec, 47, start);
    PutInt32(rec, 51, end);
    return rec;
}

// EXPECT_TRUE is used because a gtest ASSERT can only be used in a function returning void; after
// a failed parse the inventory is still returned.
InventoryArray Parsed(const std::vector<std::string>& records) {
    std::string data;
    for (const std::string& r : records) {
        data += r;
    }
    InventoryArray inv;
    EXPECT_TRUE(ParseInventory(data, inv));
    return inv;
}

// Turns each record into "cart/title", so a whole sort order compares as one vector.
std::vector<std::string> Carts(const InventoryArray& inv) {
    std::vector<std::string> carts;
    for (const InventoryRecord& r : inv.records) {
        carts.emplace_back(std::string(r.cartField()) + "/" + std::string(r.title()));
    }
    return carts;
}

}  // namespace

// The file size decides the record count: only whole 55-byte records are kept. For example, 110 +
// 20 bytes gives 2 records and the last 20 are ignored. Fewer than 55 bytes, including an empty
// file, gives Failed.
TEST(InventoryLoad, SizesDecideTheRecordCount) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        LoadResult result;
        std::size_t count;
    };
    const std::string two = FileRecord("1234", "FIRST") + FileRecord("5678", "SECOND");
    const std::vector<Case> cases = {
        {"empty", "", LoadResult::Failed, 0},
        {"54 bytes", std::string(54, 'x'), LoadResult::Failed, 0},
        {"110 + 20 bytes", two + std::string(20, 'z'), LoadResult::Loaded, 2},
        {"exactly one record", FileRecord("0001", "ONE"), LoadResult::Loaded, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("CMINV01.DAT"));
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        InventoryArray inv;
        // The stale records and flag also show that a failed load leaves zero records and loaded
        // false, not the old contents.
        inv.records.resize(3);  // a previous inventory is replaced
        inv.loaded = true;
        EXPECT_EQ(LoadInventory(path, inv), c.result);
        EXPECT_EQ(inv.fileName, path);
        EXPECT_EQ(inv.recordCount, c.count);
        EXPECT_EQ(inv.records.size(), c.count);
        EXPECT_EQ(inv.loaded, c.result == LoadResult::Loaded);
    }

    InventoryArray inv;
    // A directory and a missing file both give CannotOpen, which is kept apart from Failed for a
    // file that opens but is too short.
    EXPECT_EQ(LoadInventory(dir.path(), inv), LoadResult::CannotOpen);
    EXPECT_EQ(LoadInventory(dir.filePath(QStringLiteral("none.dat")), inv), LoadResult::CannotOpen);
    EXPECT_FALSE(inv.loaded);
    // After a failed load the lookup finds nothing and returns -1.
    EXPECT_EQ(FindCart(inv, "1234"), -1);
}

TEST(InventoryLoad, RecordsAreKeptByteForByte) {
    std::string full =
        FileRecord("123456789", "TWENTY-FIVE CHARACTERS OK", 0xFFFFFFFF, 0x80000000u, 0x7FFFFFFF);
    full[5] = '\0';  // a NUL inside the cart field is kept, and ends the field
    const InventoryArray inv = Parsed({full});
    ASSERT_EQ(inv.records.size(), 1u);
    const InventoryRecord& r = inv.records[0];
    EXPECT_EQ(std::string(r.bytes.data(), 55), full);
    EXPECT_EQ(r.cartField(), "12345");
    // The key is the first four characters of the cart field: "12345" gives "1234", while "AB"
    // stays "AB".
    EXPECT_EQ(r.cartKey(), "1234");
    EXPECT_EQ(r.title(), "TWENTY-FIVE CHARACTERS OK");  // 25 characters, no NUL
    // The numeric fields read as signed 32-bit values: 0xFFFFFFFF gives -1 and 0x80000000 gives
    // INT32_MIN.
    EXPECT_EQ(r.length(), -1);
    EXPECT_EQ(r.startDate(), INT32_MIN);
    EXPECT_EQ(r.endDate(), INT32_MAX);

    const InventoryArray small = Parsed({FileRecord("AB", "", 12345, 28800, 1000000)});
    EXPECT_EQ(small.records[0].cartField(), "AB");
    EXPECT_EQ(small.records[0].cartKey(), "AB");
    EXPECT_EQ(small.records[0].title(), "");
    EXPECT_EQ(small.records[0].length(), 12345);
    EXPECT_EQ(small.records[0].startDate(), 28800);
    EXPECT_EQ(small.records[0].endDate(), 1000000);
}

// Start and end conversions round differently, as the table shows. One and a half days after the
// epoch second gives 25571 for a start but 25570 for an end, and one and a half days before gives
// 25567 and 25568.
TEST(InventoryDates, DayNumbers) {
    constexpr std::int32_t day = 86400;
    constexpr std::int32_t base = 28800;  // 1970-01-01, day 25569
    struct Case {
        const char* name;
        std::int32_t seconds;
        long start;
        long end;
    };
    const Case cases[] = {
        {"epoch", base, 25569, 25569},
        {"a day later", base + day, 25570, 25570},
        {"just under half a day, multiple of 100", base + 43100, 25569, 25569},
        {"half a day rounds to the even day 0", base + 43200, 25569, 25569},
        {"one and a half days round to even 2", base + day + 43200, 25571, 25570},
        {"over half a day, multiple of 100", base + 43300, 25570, 25569},
        {"over half a day, not a multiple of 100", base + 43301, 25569, 25569},
        {"zero seconds", 0, 25569, 25569},
        {"a day before", base - day, 25568, 25568},
        {"minus half a day rounds to even 0", base - 43200, 25569, 25569},
        {"minus one and a half days rounds to even -2", base - day - 43200, 25567, 25568},
        {"minus 1.49 days", base - 128800, 25568, 25568},
        {"smallest value", INT32_MIN, 25569 - 24855, 25569 - 24855},
        {"largest value", INT32_MAX, 25569 + 24854, 25569 + 24854},
        {"a 2011 date", 1309737600 + base, 40728, 40728},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InventoryDayNumber(c.seconds, true), c.start);
        EXPECT_EQ(InventoryDayNumber(c.seconds, false), c.end);
    }
}

// Cart, then title, compare without regard to case. "_X" comes before "a20" as it does in lower
// case, "a20" comes before the longer "a200", and the full tie C300/c300 keeps its file order.
TEST(InventorySort, CartThenTitleIgnoringCase) {
    InventoryArray inv = Parsed({
        FileRecord("b100", "zeta"), FileRecord("A200", "second"), FileRecord("a200", "First"),
        FileRecord("B100", "ALPHA"), FileRecord("a20", "shorter cart first"),
        FileRecord("_X", "underscore first"), FileRecord("C300", "same"),
        FileRecord("c300", "SAME"),  // a full tie keeps the file order
    });
    SortInventory(inv);
    const std::vector<std::string> expected = {
        "_X/underscore first", "a20/shorter cart first",
        "a200/First",          "A200/second",
        "B100/ALPHA",          "b100/zeta",
        "C300/same",           "c300/SAME",
    };
    EXPECT_EQ(Carts(inv), expected);
    // Every cart is then found by the lookup.
    for (std::size_t i = 0; i < inv.records.size(); ++i) {
        // Several records share a key in different case, so any of them may be returned; the check
        // compares the lowered keys, not the indexes.
        const long found = FindCart(inv, inv.records[i].cartKey());
        ASSERT_GE(found, 0);
        EXPECT_EQ(Lower(inv.records[static_cast<std::size_t>(found)].cartKey()),
                  Lower(inv.records[i].cartKey()));
    }
}

// "****" marks an open avail. It sorts first here, and FindCart returns -1 for it even though a
// record holds that key.
TEST(InventoryFind, BoundsAndOpenAvails) {
    InventoryArray inv = Parsed({
        FileRecord("****", "OPEN AVAIL"),
        FileRecord("1000", "FIRST"),
        FileRecord("2000", "MIDDLE"),
        FileRecord("3000", "LAST"),
    });
    SortInventory(inv);
    ASSERT_EQ(inv.records[0].cartKey(), "****");

    struct Case {
        const char* cart;
        long index;
    };
    const Case cases[] = {
        {"****", -1},  // never found, even though an element begins with it
        {"!!!!", -1},  // below the first key
        {"9999", -1},  // above the last key
        {"3000", 3},   // the last key
        {"1000", 1},  {"2000", 2}, {"1500", -1}, {"2999", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindCart(inv, c.cart), c.index) << c.cart;
    }

    // Lookup ignores case in both directions: "abcd" finds "ABCD" and "WXYZ" finds "wxyz".
    InventoryArray letters = Parsed({FileRecord("ABCD", "x"), FileRecord("wxyz", "y")});
    SortInventory(letters);
    EXPECT_EQ(FindCart(letters, "abcd"), 0);  // the first key
    EXPECT_EQ(FindCart(letters, "WXYZ"), 1);
    EXPECT_EQ(FindCart(letters, "MMMM"), -1);

    InventoryArray none;
    EXPECT_EQ(FindCart(none, "1000"), -1);
}

// Keys 0010, 0012, 0014 and so on, for 1 to 40 records: each is found at its own index, and each
// odd number between two keys is not found.
TEST(InventoryFind, EveryKeyOfEverySizeIsFound) {
    // Sizes around the points where the search narrows to two elements.
    for (int size = 1; size <= 40; ++size) {
        // Zero-padding to four digits makes text order match numeric order, for example 10 becomes
        // "0010".
        auto cartOf = [](int n) {
            return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')).toStdString();
        };
        std::vector<std::string> recs;
        for (int i = 0; i < size; ++i) {
            recs.push_back(FileRecord(cartOf(10 + 2 * i), "T"));
        }
        InventoryArray inv = Parsed(recs);
        SortInventory(inv);
        for (int i = 0; i < size; ++i) {
            ASSERT_EQ(FindCart(inv, cartOf(10 + 2 * i)), i) << "size " << size;
            ASSERT_EQ(FindCart(inv, cartOf(11 + 2 * i)), -1) << "size " << size;  // between keys
        }
    }
}

TEST(InventoryFind, CartFinderFindsWhatFindCartFinds) {
    // Several records per key (the record found decides the title and dates used), keys of
    // every length up to nine characters, letters in both cases and bytes above 127; carts
    // sought with NULs, more than four characters and case changes.
    const std::vector<std::string> carts = {
        "A",    "a",    "AB",   "ab1",  "AB1",  "AB10",  "ab10",   "AB10X",    "AB10XYZ12", "AB11",
        "AB2",  "Z",    "zz",   "ZZZZ", "zzzz", "\351A", "\351a1", "~~~~",     "0000",      "0000",
        "0000", "0001", "****", "!",    "9",    "9999",  "99999",  "AB10\377", "b",         "B"};
    std::vector<std::string> records;
    for (std::size_t i = 0; i < carts.size(); ++i) {
        records.push_back(FileRecord(carts[i], "T" + std::to_string(i % 7)));
    }
    // Besides every stored cart, the sought strings include empty, NUL-bearing, longer, shorter
    // and case-changed ones. Only agreement with FindCart is checked, including on -1.
    std::vector<std::string> sought = carts;
    for (const std::string_view more :
         {""sv, "a\0"sv, "AB\0"sv, "\0"sv, "AB10XY"sv, "aB10"sv, "ZZZ"sv, "zzzzz"sv, "0"sv,
          "00000"sv, "1"sv, "****"sv, "***"sv, "Ab1\0"sv, "\xe9"sv, "\xff\xff\xff\xff"sv}) {
        sought.emplace_back(more);
    }
    // Every prefix of the inventory, so that the search narrows in every possible way.
    for (std::size_t size = 0; size <= records.size(); ++size) {
        // At size 0 the inventory is left empty, so the finder is also compared on an inventory
        // with no records.
        InventoryArray inv;
        if (size > 0) {
            inv = Parsed(std::vector<std::string>(records.begin(), records.begin() + size));
        }
        SortInventory(inv);
        // The finder is built from the inventory after it has been sorted.
        const CartFinder finder(inv);
        for (const std::string& cart : sought) {
            ASSERT_EQ(finder.find(cart), FindCart(inv, cart))
                << "size " << size << ", cart \"" << cart << "\"";
        }
    }
}

// 300 whole records plus 17 spare bytes give exactly 300 records; the spare bytes are dropped.
TEST(InventoryLoad, GarbageParsesWithoutOverread) {
    std::string garbage;
    for (int i = 0; i < 55 * 300 + 17; ++i) {
        // 131 is odd, so the pattern passes through every byte value in turn. Cart and title
        // fields therefore hold arbitrary bytes, and the reads must still stay within 9 and 25.
        garbage += static_cast<char>((i * 131 + 7) & 0xff);
    }
    InventoryArray inv;
    ASSERT_TRUE(ParseInventory(garbage, inv));
    ASSERT_EQ(inv.records.size(), 300u);
    SortInventory(inv);
    for (const InventoryRecord& r : inv.records) {
        EXPECT_LE(r.cartField().size(), 9u);
        EXPECT_LE(r.title().size(), 25u);
        // The results are thrown away: these calls only have to run on arbitrary fields.
        FindCart(inv, r.cartKey());
        InventoryDayNumber(r.startDate(), true);
        InventoryDayNumber(r.endDate(), false);
    }
}
