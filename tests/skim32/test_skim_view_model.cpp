// The pane's caret, selection, scrolling and printing model, the display layout, the key tables
// and the window's texts — everything a pane and the window compute without a widget.
#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "key_commands.h"
#include "line_index.h"
#include "text_layout.h"
#include "view_model.h"
#include "window_text.h"

namespace tx::skim {
namespace {

// Pairs one ViewerDocument with a ViewModel built from its address; doc is declared first, so it
// exists when model is constructed.
class ModelTest : public ::testing::Test {
  protected:
    // Loads the bytes under an empty name. When index is true it blocks until the line index is
    // done, so line numbers are known before the test runs. The model is then reset and given a
    // viewport of five rows, as the row-count checks in the tests show.
    void open(const std::string& bytes, bool index = true) {
        doc.openBytes(QByteArray::fromStdString(bytes), QString(), index);
        if (index) {
            doc.waitForIndex();
        }
        model.reset();
        model.setViewport(5, 40);
    }
    // Formats the caret as zero-based line:column, with "?" while the line is not yet known.
    QString caretText() const {
        auto lc = model.caretLineColumn();
        return QStringLiteral("%1:%2")
            .arg(lc.line ? QString::number(*lc.line) : QStringLiteral("?"))
            .arg(lc.column);
    }

    ViewerDocument doc;
    ViewModel model{&doc};
};

TEST_F(ModelTest, CaretWalksOverEveryKindOfLineEndAsOneStep) {
    // Bytes: "ab", CRLF at 2–3, "cd", a lone CR at 6, "ef", LF at 9, an empty line's LF at 10 and
    // "gh" at 11–12, thirteen in all.
    open("ab\r\ncd\ref\n\ngh");
    // Each CRLF, CR or LF is crossed by one Right: from 0:2 (offset 2) the next step lands on 1:0
    // (offset 4). Twelve steps reach the end at 4:2, and the thirteenth leaves the caret there.
    const char* const expected[] = {"0:1", "0:2", "1:0", "1:1", "1:2", "2:0", "2:1",
                                    "2:2", "3:0", "4:0", "4:1", "4:2", "4:2"};
    for (const char* e : expected) {
        model.apply({ViewCommand::Right});
        EXPECT_EQ(caretText(), QString::fromLatin1(e));
    }
    // Twelve Lefts undo exactly the twelve moves, so the way back also treats CRLF as one step;
    // one more Left at offset 0 stays at 0.
    for (int i = 0; i < 12; ++i) {
        model.apply({ViewCommand::Left});
    }
    EXPECT_EQ(model.caret(), 0);
    model.apply({ViewCommand::Left});
    EXPECT_EQ(model.caret(), 0);
}

TEST_F(ModelTest, VerticalMovesKeepTheDesiredColumnAcrossShortLinesAndTabs) {
    open("abcdefghij\nab\n\tx\nabcdefghij\n");
    model.setCaret(8, false);
    model.apply({ViewCommand::Down});
    EXPECT_EQ(caretText(), QStringLiteral("1:2"));  // the short line's end
    model.apply({ViewCommand::Down});
    EXPECT_EQ(caretText(), QStringLiteral("2:8"));  // after the tab, column 8
    model.apply({ViewCommand::Down});
    EXPECT_EQ(caretText(), QStringLiteral("3:8"));
}

TEST_F(ModelTest, SelectionByShiftMovesAndSelectAll) {
    open("one\ntwo\nthree");
    model.apply({ViewCommand::Right, true});
    model.apply({ViewCommand::Down, true});
    EXPECT_TRUE(model.hasSelection());
    EXPECT_EQ(model.selectionBegin(), 0);
    EXPECT_EQ(model.selectionEnd(), 5);
    model.apply({ViewCommand::Right});
    EXPECT_FALSE(model.hasSelection());
    model.selectAll();
    EXPECT_EQ(model.selectionBegin(), 0);
    // 13 is the whole text: "one\n" and "two\n" are 8 bytes and "three" is 5.
    EXPECT_EQ(model.selectionEnd(), 13);
}

TEST_F(ModelTest, EndOfFileNeedsNoIndexAndLinesStayUnknownUntilCounted) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "line " + std::to_string(i) + "\r\n";
    }
    // No index: the model must find the end and the rows above it without knowing any line
    // numbers.
    open(text, false);
    model.apply({ViewCommand::EndOfFile});
    EXPECT_EQ(model.reportedLineCount(), kNotCounted);
    EXPECT_FALSE(model.caretLineColumn().line.has_value());
    std::vector<ViewModel::Row> rows = model.visibleRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(model.rowText(rows.back(), 0, 80), QStringLiteral("line 99"));
    EXPECT_EQ(model.rowText(rows.front(), 0, 80), QStringLiteral("line 95"));
    doc.startIndexing();
    doc.waitForIndex();
    EXPECT_EQ(model.reportedLineCount(), 100);
    EXPECT_EQ(caretText(), QStringLiteral("99:7"));
    EXPECT_EQ(model.topLine(), 95);
}

TEST_F(ModelTest, GoToLineAndPageMovesScrollTheCaretIntoView) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "row" + std::to_string(i) + "\n";
    }
    open(text);
    ASSERT_TRUE(model.setCaretLineColumn(11, 0));
    EXPECT_EQ(caretText(), QStringLiteral("11:0"));
    EXPECT_EQ(model.topLine(), 7);
    // Lines run from 0 to 39, so 40 is refused.
    EXPECT_FALSE(model.setCaretLineColumn(40, 0));
    model.apply({ViewCommand::TopOfFile});
    // From the top a page moves four lines, one less than the rows, so caret and top both become
    // 4.
    model.apply({ViewCommand::PageDown});
    EXPECT_EQ(caretText(), QStringLiteral("4:0"));
    EXPECT_EQ(model.topLine(), 4);
    model.scrollToValue(model.scrollMaximum());
    // The maximum scroll shows the last five lines: 40 - 5 = 35.
    EXPECT_EQ(model.topLine(), 35);
}

TEST_F(ModelTest, ALongSingleLineIsShownGoneToAndSearchedInPiecesOfOneWindow) {
    // 48 whole windows of one line and a 10-byte tail: 49 display lines of at most one window.
    const Offset w = LineIndex::kWindowSize;
    std::string text(static_cast<std::size_t>(48 * w + 10), 'x');
    // A letter every 61 bytes keeps the pieces from being alike, so showing the wrong piece shows
    // the wrong text.
    for (std::size_t i = 0; i < text.size(); i += 61) {
        text[i] = static_cast<char>('a' + i % 26);
    }
    const Offset needle = 40 * w + 1234;
    text.replace(static_cast<std::size_t>(needle), 6, "NEEDLE");
    open(text, false);
    // The end of the file before the lines are counted: the last rows are whole pieces.
    model.apply({ViewCommand::EndOfFile});
    // Before counting, End puts the caret after the last byte, and the visible rows are pieces 44
    // to 48, the last holding only the 10-byte tail.
    EXPECT_EQ(model.caret(), static_cast<Offset>(text.size()));
    std::vector<ViewModel::Row> rows = model.visibleRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.back().begin, 48 * w);
    EXPECT_EQ(rows.back().end, static_cast<Offset>(text.size()));
    EXPECT_EQ(rows.front().begin, 44 * w);
    EXPECT_EQ(rows.front().end, 45 * w);
    EXPECT_EQ(model.rowText(rows.back(), 0, 80), QString::fromStdString(text.substr(48 * w)));
    doc.startIndexing();
    doc.waitForIndex();
    EXPECT_EQ(model.reportedLineCount(), 49);
    EXPECT_EQ(caretText(), QStringLiteral("48:10"));
    // Go to line counts display lines. A piece ends where the next one starts, so End and the
    // moves between pieces stop on the piece's last byte.
    ASSERT_TRUE(model.setCaretLineColumn(20, 5));
    EXPECT_EQ(model.caret(), 20 * w + 5);
    EXPECT_EQ(caretText(), QStringLiteral("20:5"));
    model.apply({ViewCommand::LineEnd});
    EXPECT_EQ(caretText(), QStringLiteral("20:65535"));
    model.apply({ViewCommand::Down});
    EXPECT_EQ(caretText(), QStringLiteral("21:65535"));
    // A column past the piece's end is clamped to its last byte.
    ASSERT_TRUE(model.setCaretLineColumn(22, 1 << 20));
    EXPECT_EQ(caretText(), QStringLiteral("22:65535"));
    // Offset 21 * w - 1 is column w - 1 of piece 20, which the expectations write as 65535. Right
    // crosses into piece 21 at column 0, and Left comes back.
    model.setCaret(21 * w - 1, false);
    model.apply({ViewCommand::Right});
    EXPECT_EQ(caretText(), QStringLiteral("21:0"));
    model.apply({ViewCommand::Left});
    EXPECT_EQ(caretText(), QStringLiteral("20:65535"));
    // A match deep in the line is told by its piece and its column there.
    SearchRequest r{"needle", SearchDirection::Forward, CaseMode::IgnoreCase};
    // A global find starts from the file's start. The match is selected and the caret sits after
    // it, at column 1234 + 6 = 1240.
    ASSERT_TRUE(model.find(r, true));
    EXPECT_EQ(model.selectionBegin(), needle);
    EXPECT_EQ(model.lineColumnOf(needle).line, 40);
    EXPECT_EQ(model.lineColumnOf(needle).column, 1234);
    EXPECT_EQ(caretText(), QStringLiteral("40:1240"));
}

TEST_F(ModelTest, HexModeCountsRowsOfSixteenBytes) {
    open(std::string(40, 'A'));
    // Hex rows hold sixteen bytes, so 40 bytes make rows 0 and 1 and an 8-byte row 2.
    model.setMode(DisplayMode::Hex);
    EXPECT_EQ(model.reportedLineCount(), 3);
    // Offset 17 is row 1, byte 1.
    model.setCaret(17, false);
    EXPECT_EQ(caretText(), QStringLiteral("1:1"));
    model.apply({ViewCommand::EndOfFile});
    // In hex the end is the last byte, 39, not the position after it.
    EXPECT_EQ(model.caret(), 39);
    std::vector<ViewModel::Row> rows = model.visibleRows();
    // Only three rows exist, fewer than the five the viewport allows.
    ASSERT_EQ(rows.size(), 3u);
    // The row starts with its offset in hexadecimal (0x20 = 32). Eight byte values follow, then
    // blanks where the missing eight would stand, then the characters.
    EXPECT_EQ(
        model.rowText(rows[2], 0, 200).trimmed(),
        QStringLiteral("00000020  41 41 41 41 41 41 41 41                           AAAAAAAA"));
}

TEST_F(ModelTest, FindSelectsTheMatchAndContinuesFromIt) {
    open("alpha beta ALPHA beta");
    SearchRequest r{"alpha", SearchDirection::Forward, CaseMode::IgnoreCase};
    // A non-global find starts at the caret, offset 0, and selects "alpha". The next one continues
    // after that selection and finds "ALPHA" at 11, since case is ignored.
    ASSERT_TRUE(model.find(r, false));
    EXPECT_EQ(model.selectionBegin(), 0);
    ASSERT_TRUE(model.find(r, false));
    EXPECT_EQ(model.selectionBegin(), 11);
    EXPECT_FALSE(model.find(r, false));
    EXPECT_EQ(model.selectionBegin(), 11);  // a failed search leaves the selection
    ASSERT_TRUE(model.find(r, true));       // global: from the start again
    EXPECT_EQ(model.selectionBegin(), 0);
    r.direction = SearchDirection::Backward;
    // Backward from the selection at 0 nothing lies before it. The global backward search starts
    // from the end and finds the later match at 11.
    EXPECT_FALSE(model.find(r, false));
    ASSERT_TRUE(model.find(r, true));
    EXPECT_EQ(model.selectionBegin(), 11);
}

TEST_F(ModelTest, SelectionPrintsWithLeadingColumnsBlankedAndTheLastLineCut) {
    open("line one\nline two\nabcdefghij\nABCDEFGHIJ\nlast\n");
    ASSERT_TRUE(model.setCaretLineColumn(2, 5));
    Offset from = model.caret();
    ASSERT_TRUE(model.setCaretLineColumn(3, 2));
    model.select(from, model.caret());
    QStringList lines;
    // The number bounds the printed columns; printLine(1, 3) below cuts to three. The five
    // unselected leading columns become blanks so the text keeps its place, and the last line
    // stops at the selection's end.
    model.forEachSelectedPrintLine(1023, [&](const QString& l) { lines << l; });
    EXPECT_EQ(lines, QStringList({QStringLiteral("     fghij"), QStringLiteral("AB")}));
    EXPECT_EQ(model.printLine(4, 1023), QStringLiteral("last"));
    EXPECT_EQ(model.printLine(1, 3), QStringLiteral("lin"));
}

TEST(TextLayout, TabsControlCharactersAndCodePage) {
    std::string s = "a\tb\x01\x80\xFF";
    ByteView v{reinterpret_cast<const unsigned char*>(s.data()), static_cast<Offset>(s.size())};
    TextLayout layout;
    layout.tabSize = 4;
    // With tab size 4, 'a' is at column 0 and the tab fills columns 1 to 3, putting 'b' at column
    // 4. The control byte and the two high bytes render as the characters listed.
    EXPECT_EQ(layout.render(v, 0, v.size, 0, 100),
              QStringLiteral("a   b") + QChar(0xB7) + QChar(0x20AC) + QChar(0xFF));
    // Starting at column 2 for three columns gives two blanks from the tab, then 'b'.
    EXPECT_EQ(layout.render(v, 0, v.size, 2, 3), QStringLiteral("  b"));
    // "a\tb" takes five columns. Column 2 falls inside the tab, so its offset is the tab's byte,
    // 1.
    EXPECT_EQ(layout.columnsOf(v, 0, 3), 5);
    EXPECT_EQ(layout.offsetAtColumn(v, 0, v.size, 2), 1);  // inside the tab
    layout.expandTabs = false;
    // Without expansion a tab is drawn like a control byte, one column wide.
    EXPECT_EQ(layout.render(v, 0, v.size, 0, 3), QStringLiteral("a") + QChar(0xB7) + "b");
    layout.expandTabs = true;
    layout.tabSize = 0;  // a nonsense size acts as 1, never divides by zero
    // A size taken as 1 makes the tab one column: a, tab and b give 3.
    EXPECT_EQ(layout.columnsOf(v, 0, 3), 3);
}

TEST(TextLayout, Cp1252RoundTripsAndRefusesOtherCharacters) {
    bool ok = false;
    // Characters of the code page encode and ok stays true; one outside it sets ok to false.
    EXPECT_EQ(EncodeCp1252(QStringLiteral("\u20ACa\u00E9"), &ok), QByteArray("\x80"
                                                                             "a\xE9"));
    EXPECT_TRUE(ok);
    EncodeCp1252(QStringLiteral("\u4E2D"), &ok);
    EXPECT_FALSE(ok);
    const unsigned char bytes[] = {'a', '\r', '\n', 0x80, 0x81};
    // CR and LF pass through unchanged, and the two high bytes decode to the characters asserted.
    EXPECT_EQ(DecodeCp1252(bytes, 5), QStringLiteral("a\r\n\u20AC\u00B7"));
}

TEST(KeyController, WordStarTableWinsOnlyWhileActive) {
    KeyController c;
    std::vector<QKeyCombination> pending;
    // a starts as Left, so the next check sees translate overwrite it.
    KeyAction a{ViewCommand::Left};
    const QKeyCombination ctrlC(Qt::ControlModifier, Qt::Key_C);
    // Without WordStar, Ctrl+C is Copy. With it active the same keys mean PageDown, so the
    // WordStar table is consulted first.
    ASSERT_EQ(c.translate(ctrlC, &pending, &a), KeyController::Outcome::Action);
    EXPECT_EQ(a.command, ViewCommand::Copy);
    c.setWordStarActive(true);
    ASSERT_EQ(c.translate(ctrlC, &pending, &a), KeyController::Outcome::Action);
    EXPECT_EQ(a.command, ViewCommand::PageDown);
    // Two-key sequence: Ctrl+Q then R.
    EXPECT_EQ(c.translate(QKeyCombination(Qt::ControlModifier, Qt::Key_Q), &pending, &a),
              KeyController::Outcome::Pending);
    // Ctrl+Q went into the caller's pending list and returned Pending. R completes the sequence,
    // and the list is emptied.
    ASSERT_EQ(c.translate(QKeyCombination(Qt::NoModifier, Qt::Key_R), &pending, &a),
              KeyController::Outcome::Action);
    EXPECT_EQ(a.command, ViewCommand::TopOfFile);
    EXPECT_TRUE(pending.empty());
    // Default keys still work with WordStar on; shift extends the selection.
    ASSERT_EQ(c.translate(QKeyCombination(Qt::ShiftModifier, Qt::Key_End), &pending, &a),
              KeyController::Outcome::Action);
    // Shift turns into the action's select flag.
    EXPECT_EQ(a, (KeyAction{ViewCommand::LineEnd, true}));
    // Keys found in neither table are left to the caller.
    EXPECT_EQ(c.translate(QKeyCombination(Qt::NoModifier, Qt::Key_F3), &pending, &a),
              KeyController::Outcome::Unhandled);
    c.setWordStarActive(false);
    // Ctrl+Q begins a sequence only in the WordStar table.
    EXPECT_EQ(c.translate(QKeyCombination(Qt::ControlModifier, Qt::Key_Q), &pending, &a),
              KeyController::Outcome::Unhandled);
}

TEST(CommandLine, SwitchesAreCaseInsensitiveAndOthersIgnored) {
    // Of six arguments, "/X" and "plain" are dropped. Lower-case letters work as switches, and the
    // quotes around the /M path are removed while its blank stays.
    auto s = ParseViewerArguments({"/nabc", "/X", "plain", "/M\"/tmp/a b.log\"", "/t/x", "/1"});
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].kind, ViewerSwitch::Kind::Title);
    EXPECT_EQ(s[0].value, QStringLiteral("abc"));
    EXPECT_EQ(s[1].kind, ViewerSwitch::Kind::LeftFile);
    EXPECT_EQ(s[1].value, QStringLiteral("/tmp/a b.log"));
    EXPECT_EQ(s[2].kind, ViewerSwitch::Kind::RightFile);
    EXPECT_EQ(s[3].kind, ViewerSwitch::Kind::LeftPaneOnly);
    // The command line is split at blanks outside quotes, the quote characters are dropped, and
    // the double blank yields no empty part.
    EXPECT_EQ(SplitCommandLine(QStringLiteral("/NMERGE /M\"C:\\LOGS\\A B.LOG\"  /T\"C.LOG\"")),
              QStringList({"/NMERGE", "/MC:\\LOGS\\A B.LOG", "/TC.LOG"}));
}

// The menu entry runs "skim32 /M%f"; started without a file that is a bare "/M", which names
// no file (an empty viewer, no "not found" message).
TEST(CommandLine, FileSwitchesWithoutAPathNameNoFile) {
    // Bare /M and /T and a quoted empty path yield no switch at all, yet a bare /N still yields a
    // title.
    EXPECT_TRUE(ParseViewerArguments({"/M"}).empty());
    EXPECT_TRUE(ParseViewerArguments({"/m", "/T", "/M\"\""}).empty());
    const auto s = ParseViewerArguments({"/N", "/M", "/1"});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].kind, ViewerSwitch::Kind::Title);
    EXPECT_EQ(s[1].kind, ViewerSwitch::Kind::LeftPaneOnly);
}

// Paths arrive whole: one enclosing pair of quotes (the Windows way of quoting blanks) is
// removed, any other quote belongs to the file name.
TEST(CommandLine, PathsArriveWhole) {
    struct Case {
        const char* name;
        QString parameter;
        QString value;
    };
    const Case cases[] = {
        {"blanks", "/M/tmp/a b/x y.txt", "/tmp/a b/x y.txt"},
        {"embedded quotes", "/M/tmp/it's \"q\".txt", "/tmp/it's \"q\".txt"},
        {"value quoted whole", "/M\"/tmp/a b.txt\"", "/tmp/a b.txt"},
        {"parameter quoted whole", "\"/M/tmp/a b.txt\"", "/tmp/a b.txt"},
        {"quoted, with quotes inside", "/M\"/tmp/it's \"q\".txt\"", "/tmp/it's \"q\".txt"},
        {"only a leading quote", "/M\"/tmp/x.txt", "\"/tmp/x.txt"},
        {"only a trailing quote", "/M/tmp/x\"", "/tmp/x\""},
        {"Windows path quoted", "/M\"C:\\LOGS\\A B.LOG\"", "C:\\LOGS\\A B.LOG"},
    };
    // An ASSERT inside the loop ends the test at the first case whose count is wrong; the streamed
    // name says which case it was.
    for (const Case& c : cases) {
        const auto s = ParseViewerArguments({c.parameter});
        ASSERT_EQ(s.size(), 1u) << c.name;
        EXPECT_EQ(s[0].kind, ViewerSwitch::Kind::LeftFile) << c.name;
        EXPECT_EQ(s[0].value, c.value) << c.name;
    }
}

TEST(WindowText, MessagesNamesAndStatusSections) {
    // The missing file's name is shown in capitals.
    EXPECT_EQ(FileNotFoundMessage(QStringLiteral("missing.txt")),
              QStringLiteral("File: MISSING.TXT not found!"));
    EXPECT_EQ(SearchNotFoundMessage(QStringLiteral("abc")),
              QStringLiteral("Search string 'abc' not found"));
    // With lines not counted, the prompt offers up to 2147483647, the largest 32-bit signed value.
    EXPECT_EQ(GoToLinePrompt(kNotCounted), QStringLiteral("Enter Line Number (1 to 2147483647)"));
    // The caption keeps the first twelve characters of the file name, without its directory.
    EXPECT_EQ(CaptionFileName(QStringLiteral("/x/report-for-station-01.txt")),
              QStringLiteral("report-for-s"));
    // Surrounding blanks are accepted; trailing letters and an empty string give no value.
    EXPECT_EQ(ParseInteger(QStringLiteral(" 12 ")), 12);
    EXPECT_FALSE(ParseInteger(QStringLiteral("12a")).has_value());
    EXPECT_FALSE(ParseInteger(QString()).has_value());

    // The fields are the name, a zero-based line and column, the total, the top line and the byte
    // count. Lines and columns show one higher, so 0 and 0 read "1:1" and top 0 reads "Top: 1".
    PaneStatus s{QStringLiteral("a.txt"), 0, 0, 3, 0, 42};
    auto t = PaneStatusTexts(s);
    EXPECT_EQ(t[0], QStringLiteral("a.txt 1:1"));
    EXPECT_EQ(t[1], QStringLiteral("Tot: 3"));
    EXPECT_EQ(t[2], QStringLiteral("Top: 1   "));
    EXPECT_EQ(t[3], QStringLiteral("Bytes: 42"));
    // Missing values print as "?". With no line and column 4 the first section reads "?:5", and
    // the total and top read "?".
    PaneStatus uncounted{QString(), std::nullopt, 4, std::nullopt, std::nullopt, 0};
    t = PaneStatusTexts(uncounted);
    EXPECT_EQ(t[0], QStringLiteral(" ?:5  "));
    EXPECT_EQ(t[1], QStringLiteral("Tot: ?"));
    EXPECT_EQ(t[2], QStringLiteral("Top: ?   "));
}

}  // namespace
}  // namespace tx::skim
