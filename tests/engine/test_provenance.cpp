// Provenance of a merge's output records: a small hand-made day whose every record's origin
// and every change is known, and the output log written byte for byte as without provenance.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "merge/provenance.h"
#include "merge/run_state.h"
#include "run/merge_driver.h"

namespace tx {
namespace {

using Origin = MergeProvenance::Origin;
using LeftOut = MergeProvenance::LeftOut;

// Pads a traffic record to the fixed width of 67 and ends it with CR LF, as the hand-made log is
// written. resize also cuts a longer record down to 67.
std::string Padded(std::string record) {
    record.resize(67, ' ');
    return record + "\r\n";
}

// SetUp writes a Selector music file and a traffic log for 14 March 2011. merge() runs a whole
// manual merge over them into a given folder. Tests may rewrite music or traffic, or set
// skipOpenAvails and keepLogNotes, before calling merge().
class ProvenanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.path() + '/';
        // The 031411 in both names matches the merge date set in merge(). The output for target
        // station "2" is later read back as 031411S2.LOG.
        music = root + "031411.ASC";
        traffic = root + "031411S1.LOG";
        // Selector lines: an hour, a function, carts, a merge point, a function whose minute
        // cannot be read, and a break that no merge point reaches.
        ASSERT_TRUE(test::WriteBytes(music,
                                     "STARTHOUR      10\r\n"                               // 1
                                     "FUNCTION_01 00 TOP OF HOUR ID\r\n"                   // 2
                                     "&&2004   U2          SEPARATE WAYS   0103:26  \r\n"  // 3
                                     "&&2001   R.E.M.      VOGUE           0103:25  \r\n"  // 4
                                     "TRAFFIC MERGE15\r\n"                                 // 5
                                     "&&2009   QUEEN       WATERLOO        0203:35  \r\n"  // 6
                                     "FUNCTION_02 x1 BROKEN TIME\r\n"));                   // 7
        // Provenance counts traffic records from 0, while the trailing comments count from 1. So
        // this header is source 0, the promo is source 1 and "FIRST BANK" is source 2.
        std::string log = Padded("I1000HAND MADE EXPORT");                                 // 1
        log += Padded("C1015:00P%^1STATION PROMO             0030");                       // 2
        log += Padded("C1015:305002FIRST BANK                0030");                       // 3
        // The open avail is left out because skipOpenAvails starts out true.
        log += Padded("C1015:00****OPEN AVAIL                0030");                       // 4
        log += Padded("D1015LS1015" + std::string(20, ' ') + "CBSI NETWORK JOIN");         // 5
        log += Padded("L1015RTM");                                                         // 6
        // No TRAFFIC MERGE in the music points at 10:45, so this record and the RTM after it
        // (sources 6 and 7) are never reached.
        log += Padded("C1045:005009NEVER REACHED             0030");                       // 7
        log += Padded("L1045RTM");                                                         // 8
        ASSERT_TRUE(test::WriteBytes(traffic, log));
    }

    // Creates the output folder, fills in the manual-merge choices from the fixture's files and
    // flags, and runs the merge. Only the result is returned; the run's state stays in the fixture
    // for inspection.
    MergeResult merge(const QString& output, bool recordProvenance) {
        QDir().mkpath(output);
        ManualMergeChoices choices;
        choices.mergeDate = QDate(2011, 3, 14);
        choices.musicSystem = Selector;
        choices.musicFile = music;
        choices.trafficFile = traffic;
        choices.inventoryFile = QStringLiteral(TX_SOURCE_DIR "/data/sample/CMINV01.DAT");
        choices.outputDirectory = output;
        choices.targetStation = "2";
        choices.workDirectory = dir.path();
        choices.macroConvert = true;
        choices.skipOpenAvails = skipOpenAvails;
        choices.keepLogNotes = keepLogNotes;
        // Resetting state drops the previous run's output and provenance, so merge() can be called
        // again within one test. Display and ProgramDir must be set after the reset, or it would
        // wipe them.
        state = RunState{};
        state.Display = &display;
        state.ProgramDir = dir.path() + '/';
        // Provenance recording is switched per run; OutputAndReportAreTheSameWithoutIt compares a
        // run with it against one without.
        state.Output.setRecordProvenance(recordProvenance);
        return RunManualMerge(state, choices).result;
    }

    QTemporaryDir dir;
    QString music;
    QString traffic;
    bool skipOpenAvails = true;
    bool keepLogNotes = false;
    // Built with MessageAnswer::Yes and handed to each run through state.Display.
    SilentDisplay display{MessageAnswer::Yes};
    RunState state;
};

TEST_F(ProvenanceTest, EveryRecordOfAHandMadeDay) {
    ASSERT_EQ(merge(dir.path() + "/with", true), MergeResult::Written);
    const MergeProvenance& p = state.Output.provenance();
    ASSERT_EQ(p.size(), state.Output.records().size());

    struct Expected {
        Origin origin;
        std::size_t source;  // music line or traffic record, from 0
        const char* timeBefore;
        std::uint8_t inventory;
        MergeProvenance::BadReason bad;
    };
    // Both inventory flags together, for a cart whose description and length were both taken from
    // the inventory file.
    constexpr std::uint8_t found =
        MergeProvenance::DescriptionFromInventory | MergeProvenance::LengthFromInventory;
    const Expected expected[] = {
        {Origin::Header, 0, "1000HAN", 0, MergeProvenance::BadReason::None},
        {Origin::MusicLine, 1, "1000CR0", 0, MergeProvenance::BadReason::None},
        {Origin::MusicLine, 2, "0000:00", found, MergeProvenance::BadReason::None},
        {Origin::MusicLine, 3, "0000:00", MergeProvenance::NotInInventory,
         MergeProvenance::BadReason::None},
        {Origin::TrafficMacro, 1, "1015:00", found, MergeProvenance::BadReason::None},
        {Origin::TrafficRecord, 2, "1015:30", found, MergeProvenance::BadReason::None},
        {Origin::MusicLine, 5, "0000:00", found | MergeProvenance::OutOfDate,
         MergeProvenance::BadReason::None},
        {Origin::MusicLine, 6, "10x1CR0", 0, MergeProvenance::BadReason::UnreadableTime},
    };
    // This matches the table to the output; size was already matched to the records. No record in
    // this day is held.
    ASSERT_EQ(p.size(), std::size(expected));
    for (std::size_t i = 0; i < p.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.origin(i), expected[i].origin);
        EXPECT_EQ(p.source(i), expected[i].source);
        EXPECT_EQ(p.timeBeforeFixUp(i), expected[i].timeBefore);
        EXPECT_EQ(p.inventoryFlags(i), expected[i].inventory);
        EXPECT_EQ(p.badReason(i), expected[i].bad);
        EXPECT_FALSE(p.held(i));
    }
    // The fix-up's times: the carts follow the directive at 10:00 second by second.
    EXPECT_EQ(state.Output.records()[2].substr(1, 7), "1000:01");
    // Record 4 is the promo macro at 10:00:03. Its output cart differs from the traffic's P%^1,
    // which trafficCart keeps.
    EXPECT_EQ(state.Output.records()[4].substr(1, 7), "1000:03");
    EXPECT_EQ(p.trafficCart(1), "P%^1");
    EXPECT_NE(state.Output.records()[4].substr(8, 4), "P%^1");

    // Together with the copied sources 1 and 2, these six entries cover all eight traffic records.
    const std::vector<MergeProvenance::LeftOutRecord> left = p.leftOut();
    const std::vector<std::pair<std::size_t, LeftOut>> expectedLeft = {
        {0, LeftOut::Header},        {3, LeftOut::OpenAvail},  {4, LeftOut::CbsiDirective},
        {5, LeftOut::ReturnToMusic}, {6, LeftOut::NotReached}, {7, LeftOut::NotReached},
    };
    ASSERT_EQ(left.size(), expectedLeft.size());
    for (std::size_t k = 0; k < left.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(left[k].record, expectedLeft[k].first);
        EXPECT_EQ(left[k].reason, expectedLeft[k].second);
    }
}

// What the traffic merge did with each record of a break, as the merge itself states it: a
// table of breaks run through a whole merge. Every record stated as copied is the source of
// exactly one output record, every record left out is the source of none, and the reason is
// the one the break's rule applied (the voice-tracked note ends the break, so the cart after
// it is never reached).
TEST_F(ProvenanceTest, EachTrafficRecordKeepsTheDecisionTheMergeMade) {
    // The two directives differ only in their text: the CBSI one is left out, and the local one is
    // copied.
    const std::string cbsi = "D1015LS1015" + std::string(20, ' ') + "CBSI NETWORK JOIN";
    const std::string local = "D1015LS1015" + std::string(20, ' ') + "LOCAL JOIN";
    struct Case {
        const char* name;
        bool voiceTracked;
        bool skipOpenAvails;
        bool keepLogNotes;
        std::vector<std::string> records;  // the break at 10:15, after the traffic header
        std::vector<LeftOut> expected;     // per record: Copied, or why it was left out
    };
    const Case cases[] = {
        {"open avail skipped",
         false,
         true,
         false,
         {"C1015:00****OPEN AVAIL", "C1015:305002FIRST BANK", "L1015RTM"},
         {LeftOut::OpenAvail, LeftOut::Copied, LeftOut::ReturnToMusic}},
        {"open avail kept",
         false,
         false,
         false,
         {"C1015:00****OPEN AVAIL", "C1015:305002FIRST BANK", "L1015RTM"},
         {LeftOut::Copied, LeftOut::Copied, LeftOut::ReturnToMusic}},
        {"directives and a program title's RTM",
         false,
         true,
         false,
         {cbsi, local, "P1015RTM"},
         {LeftOut::CbsiDirective, LeftOut::Copied, LeftOut::ReturnToMusic}},
        {"log note ends a voice-tracked break",
         true,
         true,
         false,
         {"C1015:005002FIRST BANK", "L1015WEATHER TEASE", "C1015:305009AFTER THE NOTE", "L1015RTM"},
         {LeftOut::Copied, LeftOut::VoiceTrackNote, LeftOut::NotReached, LeftOut::NotReached}},
        {"log note kept in a voice-tracked break",
         true,
         true,
         true,
         {"C1015:005002FIRST BANK", "L1015WEATHER TEASE", "C1015:305009AFTER THE NOTE", "L1015RTM"},
         {LeftOut::Copied, LeftOut::Copied, LeftOut::Copied, LeftOut::ReturnToMusic}},
        {"log note of an hour not voice-tracked",
         false,
         true,
         false,
         {"C1015:005002FIRST BANK", "L1015WEATHER TEASE", "C1015:305009AFTER THE NOTE", "L1015RTM"},
         {LeftOut::Copied, LeftOut::Copied, LeftOut::Copied, LeftOut::ReturnToMusic}},
        {"record type not copied",
         false,
         true,
         false,
         {"X1015SOMETHING ELSE", "C1015:005002FIRST BANK", "L1015RTM"},
         {LeftOut::OtherType, LeftOut::Copied, LeftOut::ReturnToMusic}},
    };
    // Each row rewrites both files and merges again into the same folder. The music has one song
    // and a merge point at :15, and a voice-tracked row adds VOICE_TRACK01 to the hour line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::WriteBytes(
            music, std::string("STARTHOUR      10") + (c.voiceTracked ? "  VOICE_TRACK01" : "") +
                       "\r\n&&2004   U2          SEPARATE WAYS   0103:26  \r\n"
                       "TRAFFIC MERGE15\r\n"));
        // The header is traffic record 0, so c.records[r] becomes source r + 1.
        std::string log = Padded("I1000HAND MADE EXPORT");
        for (const std::string& record : c.records) {
            log += Padded(record);
        }
        ASSERT_TRUE(test::WriteBytes(traffic, log));
        skipOpenAvails = c.skipOpenAvails;
        keepLogNotes = c.keepLogNotes;
        ASSERT_EQ(merge(dir.path() + "/table", true), MergeResult::Written);
        const MergeProvenance& p = state.Output.provenance();
        ASSERT_EQ(p.size(), state.Output.records().size());

        // The traffic records each output record was copied from.
        std::vector<int> copies(c.records.size() + 1, 0);
        // Counts how often each source is copied, with slot 0 for the header. Each copy must keep
        // its source's record type letter, for example 'C' for a "C1015:..." record.
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (p.origin(i) == Origin::TrafficRecord || p.origin(i) == Origin::TrafficMacro) {
                ASSERT_LT(p.source(i), copies.size());
                ++copies[p.source(i)];
                EXPECT_EQ(state.Output.records()[i].substr(0, 1),
                          c.records[p.source(i) - 1].substr(0, 1));
            }
        }
        // Every record starts as Copied and is overwritten by any left-out reason. Only the
        // header, source 0, may carry Header.
        std::vector<LeftOut> decided(c.records.size(), LeftOut::Copied);
        for (const MergeProvenance::LeftOutRecord& left : p.leftOut()) {
            if (left.record == 0) {
                EXPECT_EQ(left.reason, LeftOut::Header);
            } else {
                decided[left.record - 1] = left.reason;
            }
        }
        // A record that is Copied must appear exactly once in the output, and any other must
        // appear not at all. In the "log note ends a voice-tracked break" row, the note (source 2)
        // is VoiceTrackNote with no copies, and sources 3 and 4 are NotReached.
        for (std::size_t r = 0; r < c.records.size(); ++r) {
            SCOPED_TRACE(c.records[r]);
            EXPECT_EQ(decided[r], c.expected[r]);
            EXPECT_EQ(copies[r + 1], decided[r] == LeftOut::Copied ? 1 : 0);
        }
    }
}

// Runs the same day with and without provenance and compares the results. Each run rewrites
// Error00.txt, so the first report is read before the second merge.
TEST_F(ProvenanceTest, OutputAndReportAreTheSameWithoutIt) {
    ASSERT_EQ(merge(dir.path() + "/with", true), MergeResult::Written);
    const std::string withLog = test::ReadBytes(dir.path() + "/with/031411S2.LOG");
    const std::vector<std::string> withReport =
        test::SplitCrLf(test::ReadBytes(dir.path() + "/Error00.txt"));
    ASSERT_EQ(merge(dir.path() + "/without", false), MergeResult::Written);
    EXPECT_EQ(test::ReadBytes(dir.path() + "/without/031411S2.LOG"), withLog);
    const std::vector<std::string> withoutReport =
        test::SplitCrLf(test::ReadBytes(dir.path() + "/Error00.txt"));
    ASSERT_EQ(withReport.size(), withoutReport.size());
    for (std::size_t i = 0; i < withReport.size(); ++i) {
        // Only the run's start, end and elapsed times, and the output folder, may differ.
        if (withReport[i].find("Merge process") == std::string::npos &&
            withReport[i].find("Elapsed") == std::string::npos &&
            withReport[i].find(dir.path().toStdString()) == std::string::npos) {
            EXPECT_EQ(withReport[i], withoutReport[i]) << i;
        }
    }
}

}  // namespace
}  // namespace tx
