#pragma once
// A run state ready for one music reader call: a scripted display, an error report in a
// temporary directory, a merge date and a traffic log built from short record texts.

#include <QDate>
#include <QTemporaryDir>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "file_helpers.h"
#include "merge/run_state.h"
#include "scripted_display.h"

namespace tx::test {

// A record text blank-padded to 67 characters.
inline std::string Record(std::string_view text) {
    std::string record(text);
    if (record.size() < 67) {
        record.append(67 - record.size(), ' ');
    }
    return record;
}

// A line with text placed at 1-based columns, blanks elsewhere.
// Each text as the record it stands for (padded to 67 columns).
inline std::vector<std::string> Records(const std::vector<std::string>& texts) {
    std::vector<std::string> records;
    for (const std::string& text : texts) {
        records.push_back(Record(text));
    }
    return records;
}

class LineBuilder {
  public:
    LineBuilder& at(std::size_t column, std::string_view text) {
        if (line_.size() < column - 1 + text.size()) {
            line_.resize(column - 1 + text.size(), ' ');
        }
        line_.replace(column - 1, text.size(), text);
        return *this;
    }
    operator std::string() const { return line_; }
    std::string str() const { return line_; }

  private:
    std::string line_;
};

class ReaderFixture {
  public:
    ReaderFixture() {
        state.Display = &display;
        state.MergeDate = QDate(2011, 3, 6);  // a Sunday: "%" is 7
        state.Station.UseTRLog = true;
        report = dir.filePath(QStringLiteral("Error01.txt"));
        WriteBytes(report, "");  // the report exists before a reader runs
    }

    void setTraffic(std::initializer_list<std::string_view> records) {
        state.TrafficLog.clear();
        for (std::string_view r : records) {
            state.TrafficLog.appendRecord(Record(r));
        }
        state.TrafficBreaks.build(state.TrafficLog);
    }
    void setLines(std::vector<std::string> lines) { state.MusicLogLines = std::move(lines); }
    void setElements(std::initializer_list<std::string_view> records) {
        state.MusicLogArray.clear();
        for (std::string_view r : records) {
            state.MusicLogArray.appendRecord(Record(r));
        }
    }

    std::string reportText() const { return ReadBytes(report); }
    int meter() const { return display.meters[static_cast<int>(Meter::Merge)]; }
    // The output lines as the writer writes them: first 67 characters, blank-padded to 67.
    std::vector<std::string> written() const {
        std::vector<std::string> out;
        for (const std::string_view line : state.Output.records()) {
            out.push_back(Record(std::string_view(line).substr(0, 67)));
        }
        return out;
    }

    QTemporaryDir dir;
    ScriptedDisplay display;
    RunState state;
    QString report;
};

}  // namespace tx::test
