#pragma once
// Where each record of a log merged in this session came from, for the Log Edit window: the
// music log line or traffic log record and what the merge changed, a text each, by the
// record's place in the written log (records marked BAD are not written and have no place).
// A log changed on disk since its merge no longer matches, and shows no sources.

#include <QDateTime>
#include <QString>
#include <cstdint>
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

// The sources of a merged log's written records. A log of a day of a million music lines stays
// in memory for the session, so each record keeps a few facts from the merge's provenance and
// its texts are made when a row asks for them.
class LogSources {
  public:
    QString path;
    qint64 size = -1;
    QDateTime modified;

    // The file on disk is still the one the merge wrote.
    bool matchesFile() const;

    // How many written records have sources; [0] is the header.
    std::size_t count() const { return records_.size(); }
    // The texts of written record number element (element < count()).
    RecordSource at(std::size_t element) const;

    // Bytes held per record, for the benchmark.
    std::size_t bytes() const;

  private:
    friend std::shared_ptr<const LogSources> CollectLogSources(const QString&, const RecordList&,
                                                               const MergeProvenance&,
                                                               const QString&, const QString&);
    static constexpr std::size_t kTimeWidth = 7;  // "hhmm:ss" of a cart, "hhmm" otherwise
    static constexpr std::size_t kCartWidth = 4;
    struct Record {
        std::uint32_t source = 0;  // music line or traffic record, from 0
        std::uint8_t origin = 0;   // MergeProvenance::Origin
        std::uint8_t inventory = 0;
        bool held = false;
        bool fixedUp = false;        // the time fix-up ran: before holds its time
        std::uint8_t timeWidth = 0;  // the characters of the time compared: 7 a cart, 4 others
        std::uint8_t beforeLength = 0;
        std::uint8_t nowLength = 0;  // 0: the record has no time
        std::uint8_t macroLength = 0;
        char before[kTimeWidth] = {};  // the time before the fix-up
        char now[kTimeWidth] = {};     // the time written
        char macro[kCartWidth] = {};   // the traffic record's cart, for a macro expanded
    };
    static_assert(sizeof(Record) == 32);

    QString music_;
    QString traffic_;
    std::vector<Record> records_;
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
