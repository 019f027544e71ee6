#pragma once
// tx32merge --explain [--format tsv] with a station (or manual) merge's arguments: runs that
// merge without writing anything the station keeps (no output log, no report, no lock: the
// run works in a scratch folder that is removed afterwards) and prints one line per output
// record (record number, time, type, cart, description, where it came from, what the merge did
// to it), then the traffic log records that did not reach the log and why. Aligned text, or
// tab-separated with --format tsv. Exit status as the merge's.

#include <QStringList>
#include <cstdio>
#include <string>

namespace tx {

class MergeProvenance;
class RecordList;

// Whether the arguments ask for an explanation rather than a merge.
bool IsExplainCommand(const QStringList& arguments);

int RunExplainCommand(const QStringList& arguments, std::FILE* out, std::FILE* err, std::FILE* in,
                      bool inputIsTerminal);

class DcsLogArray;

// The explanation of a run: its output log with the provenance recorded beside it, and the
// traffic log it read. tsv: tab-separated with a heading row; otherwise aligned columns.
std::string ExplainText(const RecordList& outputLog, const MergeProvenance& provenance,
                        const DcsLogArray& trafficLog, bool tsv);

}  // namespace tx
