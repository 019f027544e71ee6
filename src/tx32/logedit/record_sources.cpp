/*
 * Builds and renders, for each record of a merged log, where it came from. CollectLogSources walks
 * the output log and the merge provenance side by side, skips records marked bad, and packs each
 * written record into a small fixed-size Record. It also keeps the file's size and modification
 * time so that matchesFile can later tell whether the file has changed. LogSources::at turns one
 * packed Record back into its source and changes texts only when a row asks, and RecordSourceTip
 * joins the two for a tooltip.
 */
#include "record_sources.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

#include "merge/provenance.h"
#include "records/ansi_text.h"
#include "records/dcs_log.h"
#include "records/record_list.h"

namespace tx {
namespace {

// Drops trailing spaces only; empty text or text made only of spaces gives an empty QString.
QString Trimmed(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? QString() : fromAnsi(text.substr(0, end + 1));
}

// A cart record begins with C in either case.
bool IsCart(std::string_view record) {
    return !record.empty() && (record[0] == 'C' || record[0] == 'c');
}

// Copies up to capacity characters of text into a fixed field; returns how many.
template <std::size_t N>
std::uint8_t Keep(char (&field)[N], std::string_view text) {
    // Text longer than the field is cut at N. Nothing marks the end inside the field, so the
    // returned count has to be kept with it.
    const std::size_t n = std::min(N, text.size());
    std::copy_n(text.data(), n, field);
    return static_cast<std::uint8_t>(n);
}

}  // namespace

bool LogSources::matchesFile() const {
    const QFileInfo info(path);
    // A missing file, or any change in size or timestamp, counts as a different file.
    return info.exists() && info.size() == size && info.lastModified() == modified;
}

std::shared_ptr<const LogSources> CollectLogSources(const QString& path,
                                                    const RecordList& outputLog,
                                                    const MergeProvenance& provenance,
                                                    const QString& musicName,
                                                    const QString& trafficName) {
    auto sources = std::make_shared<LogSources>();
    sources->path = path;
    const QFileInfo info(path);
    sources->size = info.size();
    sources->modified = info.lastModified();
    // A file name the provenance knows takes precedence over the name passed in, and only its file
    // name part is kept.
    sources->music_ =
        provenance.musicFile().isEmpty() ? musicName : QFileInfo(provenance.musicFile()).fileName();
    sources->traffic_ = provenance.trafficFile().isEmpty()
                            ? trafficName
                            : QFileInfo(provenance.trafficFile()).fileName();
    // Only indices covered by both the log and the provenance are used; extra entries on either
    // side get no Record.
    const std::size_t count = std::min(outputLog.size(), provenance.size());
    std::size_t written = 0;
    // A first pass counts the written records so the vector is allocated once, even for a very
    // large log.
    for (std::size_t i = 0; i < count; ++i) {
        written += IsMarkedBad(outputLog[i]) ? 0 : 1;
    }
    sources->records_.reserve(written);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view record = outputLog[i];
        if (IsMarkedBad(record)) {
            continue;  // not written
        }
        LogSources::Record r;
        // source is the provenance's index, counted from 0; at adds 1 when it shows the number.
        r.source = static_cast<std::uint32_t>(provenance.source(i));
        r.origin = static_cast<std::uint8_t>(provenance.origin(i));
        r.inventory = provenance.inventoryFlags(i);
        r.held = provenance.held(i);
        const std::string_view before = provenance.timeBeforeFixUp(i);
        // An empty time from before the fix-up means the fix-up did not run for this record.
        r.fixedUp = !before.empty();
        // Carts compare hhmm:ss (7 characters) and other records hhmm (4), read after the record's
        // first character; a cart starting "C0600:30" keeps "0600:30".
        r.timeWidth = IsCart(record) ? 7 : 4;
        r.beforeLength = Keep(r.before, before.substr(0, r.timeWidth));
        // A one-character record has no time, so nowLength stays 0 and at reports no time change.
        if (record.size() > 1) {
            r.nowLength = Keep(r.now, record.substr(1, r.timeWidth));
        }
        if (provenance.origin(i) == MergeProvenance::Origin::TrafficMacro) {
            // Only macro-expanded traffic records keep a cart, the cart of the traffic record they
            // came from, looked up by that record's index.
            r.macroLength = Keep(r.macro, provenance.trafficCart(provenance.source(i)));
        }
        sources->records_.push_back(r);
    }
    return sources;
}

RecordSource LogSources::at(std::size_t element) const {
    // element must be below count(), because records_ is indexed without a check.
    const Record& r = records_[element];
    RecordSource texts;
    const QString line = QString::number(static_cast<std::size_t>(r.source) + 1);
    switch (static_cast<MergeProvenance::Origin>(r.origin)) {
        case MergeProvenance::Origin::Unknown:
            texts.source = QStringLiteral("-");
            break;
        case MergeProvenance::Origin::Header:
            texts.source = QStringLiteral("header");
            break;
        case MergeProvenance::Origin::MusicLine:
            texts.source = QStringLiteral("music log ") + music_ + QStringLiteral(", line ") + line;
            break;
        case MergeProvenance::Origin::ReaderInserted:
            texts.source = QStringLiteral("inserted by the reader for music log ") + music_ +
                           QStringLiteral(", line ") + line;
            break;
        case MergeProvenance::Origin::TrafficRecord:
            texts.source =
                QStringLiteral("traffic log ") + traffic_ + QStringLiteral(", record ") + line;
            break;
        case MergeProvenance::Origin::TrafficMacro:
            texts.source = QStringLiteral("traffic log ") + traffic_ + QStringLiteral(", record ") +
                           line + QStringLiteral(", cart macro ") +
                           Trimmed(std::string_view(r.macro, r.macroLength)) +
                           QStringLiteral(" expanded");
            break;
    }

    QStringList changes;
    // A time change is listed only when the fix-up ran, the record has a time and the trimmed
    // times differ, as in "time 0600:00 -> 0600:30".
    if (r.fixedUp && r.nowLength > 0) {
        const QString old = Trimmed(std::string_view(r.before, r.beforeLength));
        const QString now = Trimmed(std::string_view(r.now, r.nowLength));
        if (old != now) {
            changes << QStringLiteral("time ") + old + QStringLiteral(" -> ") + now;
        }
    }
    if (r.held) {
        changes << QStringLiteral("time held at 23:59:59");
    }
    if ((r.inventory & MergeProvenance::DescriptionFromInventory) != 0) {
        changes << QStringLiteral("description from the inventory");
    }
    if ((r.inventory & MergeProvenance::LengthFromInventory) != 0) {
        changes << QStringLiteral("length from the inventory");
    }
    if ((r.inventory & MergeProvenance::NotInInventory) != 0) {
        changes << QStringLiteral("not in the inventory");
    }
    if ((r.inventory & MergeProvenance::OutOfDate) != 0) {
        changes << QStringLiteral("out of date in the inventory");
    }
    // When there are no changes the text is "-", which the table model takes to mean the source
    // text shows alone.
    texts.changes = changes.isEmpty() ? QStringLiteral("-") : changes.join(QStringLiteral("; "));
    return texts;
}

std::size_t LogSources::bytes() const {
    // Counts the object itself, the reserved capacity of records_ and the characters reserved by
    // the two log names.
    return sizeof(LogSources) + records_.capacity() * sizeof(Record) +
           static_cast<std::size_t>(music_.capacity() + traffic_.capacity()) * sizeof(QChar);
}

QString RecordSourceTip(const RecordSource& source) {
    return QStringLiteral("Source: ") + source.source + QStringLiteral("\nChanges: ") +
           source.changes;
}

}  // namespace tx
