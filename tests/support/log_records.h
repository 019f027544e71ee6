#pragma once
// Builders of finished-log records for tests: each places its fields at their record
// positions (1-based chars) in a blank 67-character record.

#include <cstdint>
#include <string>
#include <string_view>

#include "records/dcs_log.h"

namespace tx::test {

inline std::string BlankRecord(char type, std::string_view hhmm) {
    std::string rec(67, ' ');
    rec[0] = type;
    rec.replace(1, hhmm.size(), hhmm);
    return rec;
}

// Writes text at 1-based record position p.
inline std::string& Put(std::string& rec, std::size_t p, std::string_view text) {
    rec.replace(p - 1, text.size(), text);
    return rec;
}

// A cart record: time "hhmm", cart (chars 9-12), title (13-38), length field (39-43),
// type code (44-47), relay/customer (48-53), product code (56-59).
inline std::string CartRecord(std::string_view hhmm, std::string_view cart, std::string_view length,
                              std::string_view title = "TITLE", char type = 'C') {
    std::string rec = BlankRecord(type, hhmm);
    Put(rec, 6, ":00");
    Put(rec, 9, cart);
    Put(rec, 13, title);
    Put(rec, 39, length);
    return rec;
}

// A directive: time "hhmm", type (chars 6-7), parameters from char 8, description from char 32
// (33 for "PC").
inline std::string DirectiveRecord(std::string_view hhmm, std::string_view dirType,
                                   std::string_view params, std::string_view description = "") {
    std::string rec = BlankRecord('D', hhmm);
    Put(rec, 6, dirType);
    Put(rec, 8, params);
    Put(rec, dirType == "PC" ? 33 : 32, description);
    return rec;
}

inline std::string NoteRecord(char type, std::string_view hhmm, std::string_view text) {
    std::string rec = BlankRecord(type, hhmm);
    Put(rec, 6, text);
    return rec;
}

inline std::string HeaderRecordText() {
    return BlankRecord('I', "    ");
}

// A log built from records, as the record loader would hold it.
template <typename... Records>
DcsLogArray LogOf(const Records&... records) {
    DcsLogArray log;
    (log.appendRecord(records), ...);
    return log;
}

// The file bytes of records: each blank-padded to 67 characters, then CR LF.
template <typename Container>
std::string LogFileBytes(const Container& records) {
    std::string bytes;
    for (const std::string& r : records) {
        std::string rec = r;
        rec.resize(67, ' ');
        bytes += rec + "\r\n";
    }
    return bytes;
}

}  // namespace tx::test
