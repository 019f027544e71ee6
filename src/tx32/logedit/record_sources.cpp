#include "record_sources.h"

#include <QFileInfo>
#include <QStringList>

#include "merge/provenance.h"
#include "records/ansi_text.h"
#include "records/dcs_log.h"
#include "records/record_list.h"

namespace tx {
namespace {

QString Trimmed(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? QString() : fromAnsi(text.substr(0, end + 1));
}

bool IsCart(std::string_view record) {
    return !record.empty() && (record[0] == 'C' || record[0] == 'c');
}

QString SourceText(const MergeProvenance& p, std::size_t i, const QString& music,
                   const QString& traffic) {
    const QString line = QString::number(p.source(i) + 1);
    switch (p.origin(i)) {
        case MergeProvenance::Origin::Unknown:
            return QStringLiteral("-");
        case MergeProvenance::Origin::Header:
            return QStringLiteral("header");
        case MergeProvenance::Origin::MusicLine:
            return QStringLiteral("music log ") + music + QStringLiteral(", line ") + line;
        case MergeProvenance::Origin::ReaderInserted:
            return QStringLiteral("inserted by the reader for music log ") + music +
                   QStringLiteral(", line ") + line;
        case MergeProvenance::Origin::TrafficRecord:
            return QStringLiteral("traffic log ") + traffic + QStringLiteral(", record ") + line;
        case MergeProvenance::Origin::TrafficMacro:
            return QStringLiteral("traffic log ") + traffic + QStringLiteral(", record ") + line +
                   QStringLiteral(", cart macro ") + Trimmed(p.trafficCart(p.source(i))) +
                   QStringLiteral(" expanded");
    }
    return QStringLiteral("-");
}

QString ChangesText(const MergeProvenance& p, std::size_t i, std::string_view record) {
    QStringList changes;
    const std::string_view before = p.timeBeforeFixUp(i);
    const std::size_t width = IsCart(record) ? 7 : 4;
    if (!before.empty() && record.size() > 1) {
        const QString old = Trimmed(before.substr(0, width));
        const QString now = Trimmed(record.substr(1, width));
        if (old != now) {
            changes << QStringLiteral("time ") + old + QStringLiteral(" -> ") + now;
        }
    }
    if (p.held(i)) {
        changes << QStringLiteral("time held at 23:59:59");
    }
    const std::uint8_t inventory = p.inventoryFlags(i);
    if ((inventory & MergeProvenance::DescriptionFromInventory) != 0) {
        changes << QStringLiteral("description from the inventory");
    }
    if ((inventory & MergeProvenance::LengthFromInventory) != 0) {
        changes << QStringLiteral("length from the inventory");
    }
    if ((inventory & MergeProvenance::NotInInventory) != 0) {
        changes << QStringLiteral("not in the inventory");
    }
    if ((inventory & MergeProvenance::OutOfDate) != 0) {
        changes << QStringLiteral("out of date in the inventory");
    }
    return changes.isEmpty() ? QStringLiteral("-") : changes.join(QStringLiteral("; "));
}

}  // namespace

bool LogSources::matchesFile() const {
    const QFileInfo info(path);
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
    const QString music =
        provenance.musicFile().isEmpty() ? musicName : QFileInfo(provenance.musicFile()).fileName();
    const QString traffic = provenance.trafficFile().isEmpty()
                                ? trafficName
                                : QFileInfo(provenance.trafficFile()).fileName();
    const std::size_t count = std::min(outputLog.size(), provenance.size());
    sources->records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view record = outputLog[i];
        if (IsMarkedBad(record)) {
            continue;  // not written
        }
        sources->records.push_back(
            {SourceText(provenance, i, music, traffic), ChangesText(provenance, i, record)});
    }
    return sources;
}

QString RecordSourceTip(const RecordSource& source) {
    return QStringLiteral("Source: ") + source.source + QStringLiteral("\nChanges: ") +
           source.changes;
}

}  // namespace tx
