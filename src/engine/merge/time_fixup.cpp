/*
 * Rewrites the time columns of the merged output log in two passes over its records. The first
 * pass gives each cart ('C') the next second after the running time and lets directives and
 * program titles ('D', 'P') reset that time. It also gives each log note ('L') a slot, and marks
 * records that cannot be timed with "BAD" in front. The second pass skips BAD records, keeps carts
 * already one second apart, renumbers the rest and moves a note whose following title is not later
 * back to one minute after the anchor before it. Records that would pass midnight are held at
 * 23:59:59; the first is reported in full and the rest only counted.
 */
#include <QTime>
#include <functional>
#include <optional>

#include "merge/provenance.h"
#include "merge/validation.h"
#include "records/text_rules.h"
#include "report/error_report.h"
#include "report/report_text.h"

namespace tx {
namespace {

// Times of day in whole seconds. Nothing is written past the last second of the day: a time
// that would pass it is held at 23:59:59 (so every record keeps its "hhnn" / "hhnn:ss" columns)
// and the record is reported.
constexpr int kMinute = 60;
constexpr int kHour = 3600;
// 86399, the value TimeColumns clamps to and advance() returns once the day is used up.
constexpr int kLastSecond = 24 * kHour - 1;

// Accepts exactly two ASCII digits; "7 " or "1a" give nothing, so the caller treats the time as
// unreadable.
std::optional<int> TwoDigits(std::string_view s) {
    if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') {
        return std::nullopt;
    }
    return (s[0] - '0') * 10 + (s[1] - '0');
}

// Columns 2-3 and 4-5 as hh:mm (digits only, 00-23 and 00-59).
std::optional<int> ReadHhMm(std::string_view line) {
    // Column 1 is the record type, so the time starts at column 2: "D0830..." reads as 8*3600 +
    // 30*60 = 30600.
    const std::optional<int> h = TwoDigits(Field(line, 2, 2));
    const std::optional<int> m = TwoDigits(Field(line, 4, 2));
    if (!h || !m || *h > 23 || *m > 59) {
        return std::nullopt;
    }
    return *h * kHour + *m * kMinute;
}

// Columns 2-8 as "hhnn:ss".
std::optional<int> ReadHhMmSs(std::string_view line) {
    // "C0830:15..." reads as 30615; a missing ':' or seconds above 59 make the whole time
    // unreadable.
    const std::optional<int> hm = ReadHhMm(line);
    const std::optional<int> s = TwoDigits(Field(line, 7, 2));
    if (!hm || Field(line, 6, 1) != ":" || !s || *s > 59) {
        return std::nullopt;
    }
    return *hm + *s;
}

void PutTwoDigits(char* p, int v) {
    p[0] = static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
}

// A time as columns 2-5 ("hhnn") or 2-8 ("hhnn:ss") of a record hold it; a time past the last
// second of the day is held at 23:59:59.
class TimeColumns {
  public:
    // 3725 gives "0102:05"; 90061 is first held at 86399 and gives "2359:59". Without seconds only
    // the four "hhnn" columns are written, so 10:16:20 becomes "1016".
    TimeColumns(int t, bool withSeconds) {
        t = std::min(t, kLastSecond);
        PutTwoDigits(&text_[0], t / kHour);
        PutTwoDigits(&text_[2], t / kMinute % 60);
        size_ = 4;
        if (withSeconds) {
            text_[4] = ':';
            PutTwoDigits(&text_[5], t % 60);
            size_ = 7;
        }
    }
    std::string_view text() const { return {text_, size_}; }

  private:
    char text_[7];
    std::size_t size_;
};

// Writes the time over its columns of line i, blank-padding a shorter line first.
void WriteTime(std::string& line, const TimeColumns& time) {
    const std::string_view text = time.text();
    // A line shorter than the time's columns is padded with blanks first, so replace() never
    // writes past its end.
    if (line.size() < 1 + text.size()) {
        line.resize(1 + text.size(), ' ');
    }
    line.replace(1, text.size(), text);
}
void WriteTime(std::vector<std::string>& log, std::size_t i, const TimeColumns& time) {
    WriteTime(log[i], time);
}
void WriteTime(RecordList& log, std::size_t i, const TimeColumns& time) {
    log.overwrite(i, 1, time.text());
}

std::string LongTime(int t) {
    return ReportTime(QTime(t / kHour, t / kMinute % 60, t % 60));
}

// "hh:mm" as the line holds it.
std::string LineHhMm(std::string_view line) {
    return std::string(Field(line, 2, 2)) + ":" + std::string(Field(line, 4, 2));
}

// Upper-cases the type, so 'c' counts as a cart; an empty line gives '\0', which matches no type.
char TypeOf(std::string_view line) {
    return line.empty() ? '\0' : UpperChar(line[0]);
}

void MarkBad(std::string& line) {
    line.insert(0, "BAD");
}

// Calls onHeld(position) for every cart whose time had to be held at 23:59:59.
template <typename Log>
void Retime(Log& outputLog, std::size_t position, const std::function<void(std::size_t)>& onHeld) {
    // The record at position supplies the base hh:mm. Each cart directly after it gets one more
    // second, up to the first non-cart: a base of 10:00 and three carts give 10:00:01, 10:00:02
    // and 10:00:03. Carts past 86399 go to onHeld and are written as 23:59:59.
    if (position >= outputLog.size()) {
        return;
    }
    const std::optional<int> base = ReadHhMm(outputLog[position]);
    if (!base) {
        return;
    }
    int t = *base;
    for (std::size_t i = position + 1; i < outputLog.size() && TypeOf(outputLog[i]) == 'C'; ++i) {
        ++t;
        if (t > kLastSecond && onHeld) {
            onHeld(i);
        }
        WriteTime(outputLog, i, TimeColumns(t, true));
    }
}

// The meter of one pass: set after each line, only when the whole percentage changes.
class PassMeter {
  public:
    PassMeter(MergeDisplay& display, std::size_t count) : display_(display), count_(count) {}
    void lineDone(std::size_t i) {
        // lineDone is only called inside a loop over count_ records, so count_ is never zero here.
        // With 250 records, record 2 (i = 2) shows 1%. finish() still shows 100 for an empty log.
        const int percent = static_cast<int>((i + 1) * 100 / count_);
        if (percent != shown_) {
            display_.setMeter(Meter::Inventory, percent);
            shown_ = percent;
        }
    }
    void finish() {
        if (shown_ != 100) {
            display_.setMeter(Meter::Inventory, 100);
        }
    }

  private:
    MergeDisplay& display_;
    std::size_t count_;
    int shown_ = -1;
};

class TimeFixer {
  public:
    TimeFixer(RunState& state, MergeDisplay& display, const ErrorReport& report)
        : state_(state), display_(display), log_(state.Output.records()), report_(report) {}

    // The passes must run in this order: the second relies on the first having put times on every
    // cart and marked unreadable records BAD. Returns true when either pass reported a problem.
    bool run() {
        MergeDisplay& display = display_;
        display.setBusy(true);
        display.setThirdMeterCaption("Time FixUp");
        firstPass();
        if (state_.Options.Debug) {
            SaveDebugCopy(state_, QStringLiteral("OutLog03.TXT"));
        }
        display.setThirdMeterCaption("Time FixUp 2");
        secondPass();
        reportHeldCount();
        display.setBusy(false);
        return problems_;
    }

  private:
    // The last directive, program title or note that was given a time, which a later title that is
    // not later may have to move.
    struct Anchor {
        char type = 'C';  // 'C': no anchor yet
        std::size_t position = 0;
    };

    // The running time starts at 0, so carts before the first directive get 00:00:01, 00:00:02 and
    // so on.
    void firstPass() {
        int running = 0;
        int directiveTime = 0;
        Anchor anchor;
        PassMeter meter(display_, log_.size());
        for (std::size_t i = 0; i < log_.size(); ++i) {
            const std::string_view line = log_[i];
            const char type = TypeOf(line);
            if (type == 'C') {
                running = advance(running, 1, i);
                WriteTime(log_, i, TimeColumns(running, true));
            } else if (type == 'D' || type == 'P') {
                const std::optional<int> t = ReadHhMm(line);
                if (!t) {
                    rejectUnreadable(i);
                } else {
                    // A title that is not later than the running time is still taken as the new
                    // running time once placeBefore has handled the anchor before it.
                    if (*t <= running) {
                        placeBefore(*t, running, directiveTime, anchor);
                    }
                    running = directiveTime = *t;
                    anchor = {type, i};
                }
            } else if (type == 'L') {
                const std::optional<int> t = ReadHhMm(line);
                if (!t) {
                    // Unreadable like a directive's: the note is dropped and reported.
                    rejectUnreadable(i);
                } else if (*t > running) {
                    running = *t;
                    WriteTime(log_, i, TimeColumns(running, false));
                    anchor = {type, i};
                } else if ((running + kMinute) / kHour > running / kHour) {
                    report("\r\nLog note at " + LongTime(*t) + " will cross hours.");
                    report(" Contents: " + std::string(line));
                    markBad(i, MergeProvenance::BadReason::NoteCrossesHour);
                    problems_ = true;
                } else {
                    running += kMinute;
                    WriteTime(log_, i, TimeColumns(running, false));
                    anchor = {type, i};
                }
            }
            meter.lineDone(i);
        }
        meter.finish();
    }

    // A directive or program title at t that is not later than the running time.
    void placeBefore(int t, int running, int directiveTime, const Anchor& anchor) {
        // With a title as the anchor, the conflict is only reported and made critical. With a note
        // as the anchor, the note is moved to one minute before t when the gap since the previous
        // directive is more than a minute: a directive at 10:00 and t at 10:05 put the note at
        // 10:04. Otherwise the note is marked BAD. With no anchor yet ('C') nothing is done.
        if (anchor.type == 'D' || anchor.type == 'P') {
            report("\r\nA directive or program at " + LongTime(t) +
                   " has an earlier time than\r\nanother that is already on the log at " +
                   LongTime(running) +
                   ". This MUST BE corrected \r\nfor the log to be executed properly.");
            state_.CriticalError = true;
            problems_ = true;
        } else if (anchor.type == 'L') {
            const std::size_t at = anchor.position;
            if (t - directiveTime > kMinute) {
                const int moved = t - kMinute;
                report("\r\nLog Note originally at " + LineHhMm(log_[at]) + " was moved to " +
                       LongTime(moved) + " because \r\n the original " +
                       "time was later than a directive or program title.");
                WriteTime(log_, at, TimeColumns(moved, false));
                problems_ = true;
            } else {
                report("\r\nLog note at " + LineHhMm(log_[at]) +
                       " cannot be placed on the log.\r\n There was no time slot available "
                       "between previous directive at \r\n " +
                       LongTime(directiveTime) + " and the current directive at " + LongTime(t));
                report(" Contents: " + std::string(log_[at]));
                markBad(at, MergeProvenance::BadReason::NoSlotForNote);
                problems_ = true;
                state_.CriticalError = true;
            }
        }
    }

    // Besides the report, the operator gets a warning box, and the run is marked critical.
    void rejectUnreadable(std::size_t i) {
        const std::string line(log_[i]);
        ShowMessageBox(display_, "Error on record: " + line + "\r\nCheck the error file.",
                       MessageKind::Warning);
        report("\r\nThere is a bad time value for the following record:\r\n" + line +
               "\r\nThis should be corrected. The record was skipped.\r\n");
        markBad(i, MergeProvenance::BadReason::UnreadableTime);
        state_.CriticalError = true;
        problems_ = true;
    }

    // BAD records count as type '\0' and are passed over. A title that is not later than the
    // running time with a title as its anchor leaves the times unchanged. With a note as its
    // anchor, the note goes to one minute after the anchor before it. For example, 10:00 gives a
    // note at 10:01, whose carts are renumbered from 10:01:01.
    void secondPass() {
        int running = 0;
        int anchorTime = 0;
        int previousAnchorTime = 0;
        Anchor anchor;
        PassMeter meter(display_, log_.size());
        for (std::size_t i = 0; i < log_.size(); ++i) {
            const std::string_view line = log_[i];
            const char type = IsMarkedBad(line) ? '\0' : TypeOf(line);
            if (type == 'C') {
                const std::optional<int> t = ReadHhMmSs(line);
                if (t && *t == running + 1) {
                    running = *t;
                } else {
                    running = advance(running, 1, i);
                    WriteTime(log_, i, TimeColumns(running, true));
                }
            } else if (type == 'D' || type == 'L' || type == 'P') {
                const std::optional<int> t = ReadHhMm(line);
                if (t && *t > running) {
                    previousAnchorTime = anchorTime;
                    anchorTime = running = *t;
                    anchor = {type, i};
                } else if (t && anchor.type == 'L') {
                    const int noteTime = previousAnchorTime + kMinute;
                    WriteTime(log_, anchor.position, TimeColumns(noteTime, false));
                    Retime(log_, anchor.position, [this](std::size_t p) { reportHeld(p); });
                    running = *t;
                    previousAnchorTime = anchorTime;
                    anchorTime = *t;
                    anchor = {type, i};
                }
            }
            meter.lineDone(i);
        }
        meter.finish();
    }

    // running + seconds, held at 23:59:59 (the record at position is then reported).
    int advance(int running, int seconds, std::size_t position) {
        if (running + seconds > kLastSecond) {
            reportHeld(position);
            return kLastSecond;
        }
        return running + seconds;
    }

    // The first held record is reported in full; the others are counted, so a log that runs
    // far past midnight gives one short finding instead of a line per record.
    void reportHeld(std::size_t position) {
        // held_ grows to the log's size on first use. The one flag per record keeps a record
        // reached by both passes, or by Retime, from being counted twice.
        if (held_.size() < log_.size()) {
            held_.resize(log_.size(), false);
        }
        if (held_[position]) {
            return;  // counted in the first pass already
        }
        held_[position] = true;
        state_.Output.heldAtMidnight(position);
        // Only the first held record reaches the full report below; the increment still counts
        // every later one.
        if (heldCount_++ > 0) {
            return;
        }
        // The report shows a copy with 23:59:59 already written, which is what the callers then
        // write into the log.
        std::string line(log_[position]);
        WriteTime(line, TimeColumns(kLastSecond, true));
        report("\r\nA record's time would pass midnight; it was held at " + LongTime(kLastSecond) +
               ".");
        report(" Contents: " + line);
        state_.CriticalError = true;
        problems_ = true;
    }

    void reportHeldCount() {
        // With 5 held records, one is reported in full and this adds " 4 more records were held at
        // ...".
        if (heldCount_ > 1) {
            report(" " + GroupedCount(static_cast<long long>(heldCount_ - 1), false) +
                   " more records were held at " + LongTime(kLastSecond) + ".");
        }
    }

    void report(const std::string& text) { AppendReportLine(report_, text); }

    // Marks line i as rejected ("BAD" in front), through a scratch copy of the line.
    void markBad(std::size_t i, MergeProvenance::BadReason reason) {
        // The provenance gets the reason for index i before the line's text changes.
        state_.Output.markedBad(i, reason);
        scratch_.assign(log_[i]);
        MarkBad(scratch_);
        log_.set(i, scratch_);
    }

    RunState& state_;
    MergeDisplay& display_;
    RecordList& log_;
    std::string scratch_;  // the line being changed
    ErrorReport report_;
    bool problems_ = false;
    std::vector<bool> held_;
    std::size_t heldCount_ = 0;
};

}  // namespace

// True when the fix-up reported any problem; state.CriticalError is set separately for the serious
// ones.
bool FixUpTimes(RunState& state, MergeDisplay& display, const ErrorReport& report) {
    return TimeFixer(state, display, report).run();
}

// Renumbers the carts after position without reporting those held at 23:59:59.
void RetimeFollowingCarts(RecordList& outputLog, std::size_t position) {
    Retime(outputLog, position, nullptr);
}

void RetimeFollowingCarts(std::vector<std::string>& outputLog, std::size_t position) {
    Retime(outputLog, position, nullptr);
}

}  // namespace tx
