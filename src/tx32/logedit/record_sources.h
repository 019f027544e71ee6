#pragma once
// Where each record of a log merged in this session came from, for the Log Edit window: the
// music log line or traffic log record and what the merge changed, one text each, by the
// record's place in the written log (records marked BAD are not written and have no place).
// A log changed on disk since its merge no longer matches, and shows no sources.

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tx {

class MergeProvenance;
class RecordList;

struct RecordSource {
    QString source;   // "music 030711.ASC:12", "traffic 030711S1.LOG record 7", "header"
    QString changes;  // "time 0600:00 -> 0600:30; description from the inventory", or "-"
};

struct LogSources {
    QString path;
    qint64 size = -1;
    QDateTime modified;
    std::vector<RecordSource> records;  // [0] is the header

    // The file on disk is still the one the merge wrote.
    bool matchesFile() const;
};

// The sources of the log the merge just wrote to path; the names of the music and traffic logs
// stand in for those the provenance was not told.
std::shared_ptr<const LogSources> CollectLogSources(const QString& path,
                                                    const RecordList& outputLog,
                                                    const MergeProvenance& provenance,
                                                    const QString& musicName = {},
                                                    const QString& trafficName = {});

// The text of a row's tooltip.
QString RecordSourceTip(const RecordSource& source);

// Finds the sources of a log by its path; null when none are known.
using LogSourceLookup = std::function<std::shared_ptr<const LogSources>(const QString& path)>;

}  // namespace tx
