/*
 * Explains a merge record by record. RunExplainCommand reruns the merge for one station day or a
 * manual merge inside a temporary folder, with provenance recording switched on. ExplainText then
 * turns the output log and its provenance into rows: each output line with its source and the
 * changes made to it, then the traffic records left out and why. Table prints those rows as
 * aligned text without the first column, or as tab-separated text with all eight columns. All text
 * goes to stdout, and the exit status comes from the merge result.
 */
#include "explain_command.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "command_line.h"
#include "merge/provenance.h"
#include "merge/run_state.h"
#include "records/ansi_text.h"
#include "records/dcs_log.h"
#include "records/record_list.h"
#include "records/text_rules.h"
#include "run/merge_driver.h"
#include "settings/ini_editor.h"
#include "settings/station_config.h"
#include "terminal_display.h"

namespace tx {

namespace {

// Eight columns per row; the first names the row kind and appears only in the tab-separated form.
constexpr std::size_t kColumns = 8;
using Row = std::array<std::string, kColumns>;

// Only trailing blanks are removed; an empty or all-blank text gives an empty string, e.g. "AB  "
// becomes "AB".
std::string Trimmed(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// Record text for the terminal: Windows-1252 decoded; tabs, line ends and NULs as blanks, so
// that a field is never split over two rows or cells.
std::string Shown(std::string_view text) {
    std::string bytes(text);
    std::replace_if(
        bytes.begin(), bytes.end(),
        [](char c) { return c == '\t' || c == '\r' || c == '\n' || c == '\0'; }, ' ');
    return fromAnsi(bytes).toStdString();
}

// The part of an output log line the finished log holds: its first 67 characters. What a
// reader kept after them (a Results 98 element's CR LF) is not written.
std::string_view WrittenPart(std::string_view line) {
    return line.substr(0, std::min(line.size(), kRecordWidth));
}

// Matches 'C' in either case; an empty record is never a cart.
bool IsCart(std::string_view record) {
    return !record.empty() && UpperChar(record[0]) == 'C';
}

// The time field starts at Field position 2 in every record, but a cart's is 7 characters wide and
// any other record's 4.
std::string TimeOf(std::string_view record) {
    return Trimmed(Field(record, 2, IsCart(record) ? 7 : 4));
}

// Three layouts: carts keep the description in a 26-character field at position 13, 'I' records
// use positions 2 to 66, and all other records use the text from position 6 to the end.
std::string DescriptionOf(std::string_view record) {
    if (IsCart(record)) {
        return Shown(Trimmed(Field(record, 13, 26)));
    }
    if (!record.empty() && UpperChar(record[0]) == 'I') {
        return Shown(Trimmed(Field(record, 2, 66)));
    }
    return Shown(Trimmed(FieldFrom(record, 6)));
}

std::string Number(std::size_t n) {
    return std::to_string(n);
}

// Line and record numbers are shown 1-based: source index 0 of music.log reads "music
// music.log:1". The final "-" covers an origin value outside the listed cases.
std::string SourceOf(const MergeProvenance& p, std::size_t i, const QString& musicName,
                     const QString& trafficName) {
    const std::string music = musicName.toStdString() + ":" + Number(p.source(i) + 1);
    const std::string traffic = trafficName.toStdString() + " record " + Number(p.source(i) + 1);
    switch (p.origin(i)) {
        case MergeProvenance::Origin::Unknown:
            return "-";
        case MergeProvenance::Origin::Header:
            return "header";
        case MergeProvenance::Origin::MusicLine:
            return "music " + music;
        case MergeProvenance::Origin::ReaderInserted:
            return "inserted by the reader for music " + music;
        case MergeProvenance::Origin::TrafficRecord:
            return "traffic " + traffic;
        case MergeProvenance::Origin::TrafficMacro:
            return "traffic " + traffic + ", cart macro " +
                   Shown(Trimmed(p.trafficCart(p.source(i)))) + " expanded";
    }
    return "-";
}

// A time change is reported only when a pre-fix-up time was kept and the record is not BAD. Both
// times are cut to the same width and trimmed before comparing, e.g. "0600" against "0602" gives
// "time 0600 -> 0602". All changes are joined with "; ", and "-" stands for none.
std::string ChangesOf(const MergeProvenance& p, std::size_t i, std::string_view record) {
    std::vector<std::string> changes;
    const std::string_view before = p.timeBeforeFixUp(i);
    const bool bad = p.badReason(i) != MergeProvenance::BadReason::None;
    if (!before.empty() && !bad) {
        const std::string old = Trimmed(before.substr(0, IsCart(record) ? 7 : 4));
        const std::string now = TimeOf(record);
        if (old != now) {
            changes.push_back("time " + Shown(old) + " -> " + Shown(now));
        }
    }
    if (p.held(i)) {
        changes.push_back("time held at 23:59:59");
    }
    const std::uint8_t inventory = p.inventoryFlags(i);
    if ((inventory & MergeProvenance::DescriptionFromInventory) != 0) {
        changes.push_back("description from the inventory");
    }
    if ((inventory & MergeProvenance::LengthFromInventory) != 0) {
        changes.push_back("length from the inventory");
    }
    if ((inventory & MergeProvenance::NotInInventory) != 0) {
        changes.push_back("not in the inventory");
    }
    if ((inventory & MergeProvenance::OutOfDate) != 0) {
        changes.push_back("out of date in the inventory");
    }
    if (bad) {
        changes.push_back(std::string("marked BAD (") + MergeProvenance::Text(p.badReason(i)) +
                          "), not written");
    }
    std::string text;
    for (const std::string& change : changes) {
        text += (text.empty() ? "" : "; ") + change;
    }
    return text.empty() ? "-" : text;
}

// Characters of a UTF-8 text (its bytes that do not continue a character).
std::size_t Characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Column widths include the heading row. Each cell except the last is padded to its column's width
// plus two blanks, e.g. width 6 and cell "abc" give 5 blanks after it.
std::string Table(const std::vector<Row>& rows, bool tsv) {
    std::string text;
    if (tsv) {
        for (const Row& row : rows) {
            for (std::size_t c = 0; c < kColumns; ++c) {
                text += row[c];
                text += c + 1 < kColumns ? '\t' : '\n';
            }
        }
        return text;
    }
    std::array<std::size_t, kColumns> width{};
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < kColumns; ++c) {
            width[c] = std::max(width[c], Characters(row[c]));
        }
    }
    for (const Row& row : rows) {
        // The first column (what the row is) is left out of the aligned text: the two tables
        // have headings of their own.
        for (std::size_t c = 1; c < kColumns; ++c) {
            text += row[c];
            if (c + 1 < kColumns) {
                text.append(width[c] - Characters(row[c]) + 2, ' ');
            }
        }
        // Strips trailing blanks so each aligned line ends at its last visible character.
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        text += '\n';
    }
    return text;
}

}  // namespace

// Rows go only as far as both the output log and the provenance reach. Output records are numbered
// only when actually written, so BAD lines get "-" and do not advance the count.
std::string ExplainText(const RecordList& outputLog, const MergeProvenance& provenance,
                        const DcsLogArray& trafficLog, bool tsv) {
    const QString musicName = QFileInfo(provenance.musicFile()).fileName();
    const QString trafficName = QFileInfo(provenance.trafficFile()).fileName();
    std::vector<Row> rows;
    rows.reserve(outputLog.size() + 1);
    rows.push_back({"what", "Record", "Time", "Type", "Cart", "Description", "Source", "Changes"});
    std::size_t written = 0;
    const std::size_t count = std::min(outputLog.size(), provenance.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view line = outputLog[i];
        const bool bad = IsMarkedBad(line);
        // A record marked BAD is shown as it was before the mark.
        const std::string_view record = WrittenPart(bad ? line.substr(3) : line);
        rows.push_back({"record", bad ? "-" : Number(++written), Shown(TimeOf(record)),
                        record.empty() ? "" : Shown(record.substr(0, 1)),
                        IsCart(record) ? Shown(Trimmed(Field(record, 9, 4))) : "-",
                        DescriptionOf(record), SourceOf(provenance, i, musicName, trafficName),
                        ChangesOf(provenance, i, record)});
    }
    std::string text = Table(rows, tsv);

    rows.clear();
    rows.push_back(
        {"what", "Traffic", "Time", "Type", "Cart", "Description", "Source", "Left out because"});
    for (const MergeProvenance::LeftOutRecord& left : provenance.leftOut()) {
        // A left-out index beyond the traffic log that was read has no text to show and is
        // skipped.
        if (left.record >= trafficLog.size()) {
            continue;
        }
        std::string record = trafficLog.recordText(left.record);
        // The cart as loaded (a later macro expansion of the same record does not count).
        const std::string_view cart = provenance.trafficCart(left.record);
        // The loaded cart replaces bytes 8 to 11, the field that Field(record, 9, 4) reads back.
        // This happens only when the copy is long enough and the stored cart is exactly four
        // characters.
        if (IsCart(record) && record.size() >= 12 && cart.size() == 4) {
            record.replace(8, 4, cart);
        }
        rows.push_back(
            {"left-out", Number(left.record + 1), Shown(TimeOf(record)), Shown(record.substr(0, 1)),
             IsCart(record) ? Shown(Trimmed(Field(record, 9, 4))) : "-", DescriptionOf(record),
             "traffic " + trafficName.toStdString() + " record " + Number(left.record + 1),
             MergeProvenance::Text(left.reason)});
    }
    // Tab-separated output drops the second heading, so that both tables follow the one heading
    // row. Aligned output adds the left-out table only when it has at least one row besides its
    // heading.
    if (tsv) {
        rows.erase(rows.begin());  // one heading row for the whole text
        return text + Table(rows, true);
    }
    if (rows.size() > 1) {
        text += "\nTraffic log records not in the log:\n" + Table(rows, false);
    }
    return text;
}

// Help, version and batch requests are rejected with the usage status before anything is created.
int RunExplainCommand(const CommandLine& commandLine, std::FILE* out, std::FILE* err, std::FILE* in,
                      bool inputIsTerminal) {
    const CommandLine* cl = &commandLine;
    const bool tsv = commandLine.tsv;
    if (cl->help || cl->version || IsBatch(*cl)) {
        std::fputs(qPrintable(UsageErrorText(
                       QStringLiteral("--explain takes one station (or --manual) and one day"))),
                   err);
        return ExitUsage;
    }

    // Everything the run writes goes to a scratch folder that goes away with it.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(err, "tx32merge: no scratch folder for the explanation: %s\n",
                     qPrintable(scratch.errorString()));
        return ExitStopped;
    }
    const QString work = scratch.path() + QStringLiteral("/work/");
    const QString output = scratch.path() + QStringLiteral("/output/");
    // Work and output folders inside the scratch path are passed to both merge kinds in place of
    // the configured ones.
    QDir().mkpath(work);
    QDir().mkpath(output);

    // Status lines and messages on stderr: stdout carries the explanation only.
    TerminalDisplay display(err, err, in, cl->answer, inputIsTerminal);
    RunState state;
    state.Display = &display;
    state.ProgramDir = scratch.path() + QLatin1Char('/');
    state.Options = cl->options;
    // Recording is turned on before any merge step fills Output. Nothing is printed when the
    // provenance is still empty afterwards.
    state.Output.setRecordProvenance(true);

    TIniEditor ini;
    if (cl->iniFile.isEmpty()) {
        ini.setFileLocation(TFileLocation::UserConfigDirectory);
        ini.setFileName(kIniFileName);
    } else {
        ini.setFileLocation(TFileLocation::PathInFileName);
        ini.setFileName(QFileInfo(cl->iniFile).absoluteFilePath());
        // A named settings file that does not exist stops a station run; a manual run goes ahead
        // without it.
        if (!cl->manual && !QFileInfo(cl->iniFile).isFile()) {
            std::fprintf(err, "Error: The settings file %s does not exist.\n",
                         qPrintable(cl->iniFile));
            return ExitUsage;
        }
    }
    // The settings file's run options are read into the options already copied from the command
    // line.
    ReadRunOptions(ini, state.Options);

    MergeResult result = MergeResult::SettingsError;
    QString musicFile;
    QString trafficFile;
    if (cl->manual) {
        ManualMergeChoices choices = cl->manualChoices;
        choices.outputDirectory = output;
        choices.workDirectory = work;
        musicFile = choices.musicFile;
        trafficFile = choices.trafficFile;
        result = RunManualMerge(state, choices).result;
    } else {
        // The station's settings as they are, but the report, the lock and the output log
        // go to the scratch folder; the settings file is only read.
        result = PrepareStationMerge(state, ini, cl->station, cl->date, MergeFolders{work, output})
                     .result;
        // Source file names are looked up only when the run got as far as setting a merge date;
        // otherwise they stay empty. The traffic log name is filled only when the station uses
        // one.
        if (state.MergeDate.isValid()) {
            const StationDay day = state.day();
            musicFile = day.find(DayFile::MusicLog);
            trafficFile = state.Station.UseTRLog ? day.find(DayFile::TrafficLog) : QString();
        }
    }
    MergeProvenance& provenance = state.Output.provenance();
    // Sources must be set before ExplainText, which takes the file names shown in the Source
    // column from them.
    provenance.setSources(musicFile, trafficFile);
    if (provenance.size() > 0) {
        const std::string text =
            ExplainText(state.Output.records(), provenance, state.TrafficLog, tsv);
        std::fwrite(text.data(), 1, text.size(), out);
    }
    // Flushed even when nothing was written, before the status is returned.
    std::fflush(out);
    // The exit status reflects the merge result, not whether an explanation was printed.
    return ExitStatusFor(result);
}

}  // namespace tx
