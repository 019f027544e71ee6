// The viewer's main window on the offscreen platform: command line, captions, status bar,
// menu states, search, go to line, printing to PDF, dropping files, and screenshots.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <functional>

#include "scripted_prompts.h"
#include "view_form.h"

using namespace tx::skim;
using tx::skim::testing::ScriptedPrompts;

// Qt Test runs each private slot below as a separate test. Every test builds its own TViewForm
// with a ScriptedPrompts object, which answers the form's dialogs and input boxes and records its
// messages, so nothing waits for a user. All the data files live in the one shared temporary
// directory.
class TestViewForm : public QObject {
    Q_OBJECT

  private:
    // Made once for the whole run. Tests reuse names such as "forty.txt", and write() opens
    // WriteOnly, which truncates, so each rewrite replaces the earlier content.
    QTemporaryDir dir_;
    // Uses qFatal instead of QVERIFY because QVERIFY expands to a plain return, which cannot
    // compile in a function that returns QString. The file is flushed and closed when f leaves
    // scope, after the path has been built.
    QString write(const QString& name, const QByteArray& bytes) {
        QString path = dir_.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            qFatal("cannot write %s", qPrintable(path));
        }
        f.write(bytes);
        return path;
    }
    // Writes count CRLF-terminated lines numbered from 1, so line n of the file reads "line n".
    // For example, count 40 gives the viewer's range "1 to 40".
    QString numberedLines(const QString& name, int count) {
        QByteArray bytes;
        for (int i = 1; i <= count; ++i) {
            bytes += "line " + QByteArray::number(i) + "\r\n";
        }
        return write(name, bytes);
    }
    // A failing QVERIFY or QTRY_COMPARE here returns only from this helper; the test is marked
    // failed but its caller keeps running. The QTRY loop is needed because focus reaches the form
    // through queued events.
    static void activate(TViewForm& form, FileViewer* pane) {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        pane->setFocus();
        QTRY_COMPARE(form.activePane(), pane);
    }
    // Runs pdftotext with "-" as the output so the text comes back on stdout. It waits at most 30
    // s and returns whatever was produced, which is empty if the tool never started.
    static QString pdfText(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

  private slots:
    // Runs once before any test; every helper above depends on this directory existing.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Each row feeds captionsFromTheCommandLine. The rows show that a title switch is
    // case-insensitive and upper-cases its title ("/nabc" gives "ABC"), and that with two titles
    // the later one comes first.
    void captionsFromTheCommandLine_data() {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("caption");
        QTest::newRow("none") << QStringList() << "File Viewer";
        QTest::newRow("lower-case switch") << QStringList{"/nabc"} << "ABC File Viewer";
        QTest::newRow("last title first") << QStringList{"/NONE", "/NTWO"} << "TWO ONE File Viewer";
        QTest::newRow("unknown switch ignored") << QStringList{"/X", "stray"} << "File Viewer";
        // The menu entry started without a file: an empty viewer, no message.
        QTest::newRow("bare file switch") << QStringList{"/M"} << "File Viewer";
    }
    // For every row, baseTitle is empty exactly when the caption is just "File Viewer". No row may
    // raise a message or open a file in either pane.
    void captionsFromTheCommandLine() {
        QFETCH(QStringList, parameters);
        QFETCH(QString, caption);
        ScriptedPrompts prompts;
        TViewForm form(parameters, &prompts);
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(form.baseTitle(), caption == QLatin1String("File Viewer") ? QString() : caption);
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(!form.Viewer1->isFileOpen());
        QVERIFY(!form.Viewer2->isFileOpen());
    }

    // "/M" fills the left pane and "/t" (either case) the right. The quotes let a path with a
    // space pass as one parameter, and leftName/rightName keep only the file-name part.
    void filesFromTheCommandLineGoIntoTheirPanes() {
        QString a = write("A B.LOG", "left\r\n");
        QString c = write("C.LOG", "right\r\n");
        ScriptedPrompts prompts;
        TViewForm form({"/NMERGE", "/M\"" + a + "\"", "/t" + c}, &prompts);
        QCOMPARE(form.windowTitle(), QStringLiteral("MERGE File Viewer"));
        QCOMPARE(form.Viewer1->fileName(), a);
        QCOMPARE(form.Viewer2->fileName(), c);
        QCOMPARE(form.leftName(), QStringLiteral("A B.LOG"));
        QCOMPARE(form.rightName(), QStringLiteral("C.LOG"));
    }

    // The message shows the missing path upper-cased. One bad parameter does not stop the ones
    // after it.
    void missingFileShowsTheMessageAndLeavesThePaneEmpty() {
        QString missing = dir_.filePath("missing.txt");
        QString c = write("present.txt", "x\n");
        ScriptedPrompts prompts;
        TViewForm form({"/M" + missing, "/T" + c}, &prompts);
        QCOMPARE(prompts.messages, QStringList{"File: " + missing.toUpper() + " not found!"});
        QVERIFY(!form.Viewer1->isFileOpen());
        QVERIFY(form.Viewer2->isFileOpen());  // the next parameter was still processed
    }

    // Centre puts the splitter at half the form width, and "left only" puts it at width - 3. For
    // example, an 800-pixel form gives 400 and 797, and the right pane gets zero width.
    void splitterFollowsAutoSplitAndTheButtons() {
        ScriptedPrompts prompts;
        TViewForm form({}, &prompts);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.splitterPosition(), form.width() / 2);
        form.SpdBtnLeft->click();
        QCOMPARE(form.splitterPosition(), form.width() - 3);
        QCOMPARE(form.Viewer2->width(), 0);
        // Auto-split on: "left pane only" lasts only until the next resize.
        form.resize(form.width() + 40, form.height());
        QTRY_COMPARE(form.splitterPosition(), form.width() / 2);
        form.SpdBtnRight->click();
        QCOMPARE(form.splitterPosition(), 0);
        form.SpdBtnCenter->click();
        QCOMPARE(form.splitterPosition(), form.width() / 2);
        QCOMPARE(form.SpdBtnLeft->toolTip(), QStringLiteral("Show left pane only"));
        QCOMPARE(form.SpeedButton1->toolTip(), QStringLiteral("Open a file in selected window"));
    }

    // "/1" starts with auto-split unchecked and the left pane taking the whole width. Resizes then
    // keep it full until auto-split is switched back on.
    void leftPaneOnlySwitch() {
        QString report = write("Error01.txt", "report\r\n");
        ScriptedPrompts prompts;
        TViewForm form({"/1", "/NMERGE", "/M" + report}, &prompts);
        QVERIFY(!form.menus->AutoSplitViewPanes1->isChecked());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.splitterPosition(), form.width() - 3);
        // Shrinking keeps the left pane full.
        form.resize(form.width() - 100, form.height());
        QTRY_COMPARE(form.splitterPosition(), form.width() - 3);
        // Checking auto-split again splits at once.
        form.menus->AutoSplitViewPanes1->trigger();
        QCOMPARE(form.splitterPosition(), form.width() / 2);
    }

    // The nine sections are: left pane 0-3, spacer 4, right pane 5-7, and a last narrow one.
    // Section 4 is left out of the fixed-width check because its width comes from the splitter.
    void statusBarSections() {
        QString path = write("three.txt", "one\r\ntwo\r\nthree\r\n");
        ScriptedPrompts prompts;
        TViewForm form({}, &prompts);
        const QStringList initial{" ",      "Total:", "Top:",   "Bytes:", " ",
                                  "Total:", "Top:",   "Bytes:", ""};
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(form.statusText(i), initial[i]);
        }
        const int widths[] = {12, 46, 36, 50, 158, 50, 36, 50, 8};
        for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) {
            QCOMPARE(form.statusWidth(i), widths[i]);
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.Viewer1->openFile(path, nullptr));
        // Opening a file turns the "Total:" label into "Tot: n". Bytes is the file size: "one\r\n"
        // (5) + "two\r\n" (5) + "three\r\n" (7) = 17.
        QTRY_COMPARE(form.statusText(1), QStringLiteral("Tot: 3"));
        QCOMPARE(form.statusText(0), QStringLiteral("three.txt 1:1"));
        QCOMPARE(form.statusText(2), QStringLiteral("Top: 1   "));
        QCOMPARE(form.statusText(3), QStringLiteral("Bytes: 17"));
        QCOMPARE(form.statusText(6), QStringLiteral("Tot: 0"));
        int leftSections = 0;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(form.statusWidth(i) >= widths[i]);  // never narrower than the design
            leftSections += form.statusWidth(i);
        }
        // The spacer fills from the end of the left sections to the splitter and is clamped at
        // zero when the sections are wider than that.
        QCOMPARE(form.statusWidth(4), std::max(0, form.splitterPosition() - leftSections));
        // Keys move the caret and the status follows.
        form.Viewer1->setFocus();
        QTest::keyClick(form.Viewer1, Qt::Key_End, Qt::ControlModifier);
        // Columns are 1-based. Ctrl+End leaves the caret after the 5 characters of "three", so it
        // reads 3:6.
        QCOMPARE(form.statusText(0), QStringLiteral("three.txt 3:6"));
        QTest::keyClick(form.Viewer1, Qt::Key_Home, Qt::ShiftModifier);
        QVERIFY(form.Viewer1->hasSelection());
    }

    // Captions cut each file name to 12 characters: "report-for-station-01.txt" becomes
    // "report-for-s", while "right.txt" fits whole. A pane that holds no file still shows its
    // "View 2 - " label.
    void openAndCloseRebuildTheCaption() {
        QString longName = write("report-for-station-01.txt", "a\n");
        QString other = write("right.txt", "b\n");
        ScriptedPrompts prompts;
        TViewForm form({"/NMERGE"}, &prompts);
        activate(form, form.Viewer1);
        prompts.fileToOpen = longName;
        form.menus->Open1->trigger();
        QCOMPARE(form.windowTitle(),
                 QStringLiteral("MERGE File Viewer View 1 - report-for-s View 2 - "));
        form.Viewer2->setFocus();
        QTRY_COMPARE(form.activePane(), form.Viewer2);
        prompts.fileToOpen = other;
        // SpeedButton1 opens into the active pane, here the right one, since Viewer2 took focus
        // just before.
        form.SpeedButton1->click();
        QCOMPARE(
            form.windowTitle(),
            QStringLiteral("MERGE File Viewer Viewer View 1 - report-for-s View 2 - right.txt"));
        // Close acts on the active pane only. After each close the caption drops the closed pane's
        // part.
        form.menus->CloseFile1->trigger();
        QVERIFY(!form.Viewer2->isFileOpen());
        QCOMPARE(form.windowTitle(), QStringLiteral("MERGE File Viewer View 1 - report-for-s"));
        form.Viewer1->setFocus();
        QTRY_COMPARE(form.activePane(), form.Viewer1);
        form.menus->CloseFile1->trigger();
        QCOMPARE(form.windowTitle(), QStringLiteral("MERGE File Viewer View 2 - right.txt"));
        // Cancelling the open dialog changes nothing.
        prompts.fileToOpen.reset();
        form.menus->Open2->trigger();
        QVERIFY(!form.Viewer1->isFileOpen());
    }

    // Menu items are refreshed only when their menu opens. Search1Click, Clipboard1Click and
    // File1Click stand in for opening the Search, Clipboard and File menus, and each one is called
    // before its items are checked.
    void menuStatesFollowTheActivePane() {
        QString path = numberedLines("forty.txt", 40);
        ScriptedPrompts prompts;
        TViewForm form({}, &prompts);
        activate(form, form.Viewer1);
        QVERIFY(!form.menus->Print1->isEnabled());
        form.Search1Click();
        QVERIFY(!form.menus->Find1->isEnabled());
        QVERIFY(!form.menus->FindNext1->isEnabled());
        QVERIFY(!form.menus->GotoLine1->isEnabled());
        form.Clipboard1Click();
        QVERIFY(!form.menus->SelectAll1->isEnabled());
        QVERIFY(!form.menus->Copy1->isEnabled());

        prompts.fileToOpen = path;
        form.menus->Open1->trigger();
        QVERIFY(form.menus->Find1->isEnabled());
        QVERIFY(form.menus->GotoLine1->isEnabled());
        QVERIFY(!form.menus->FindNext1->isEnabled());  // no search text yet
        form.File1Click();
        QVERIFY(form.menus->Print1->isEnabled());
        form.Clipboard1Click();
        QVERIFY(form.menus->SelectAll1->isEnabled());
        QVERIFY(!form.menus->Copy1->isEnabled());
        form.menus->SelectAll1->trigger();
        form.Clipboard1Click();
        QVERIFY(form.menus->Copy1->isEnabled());
        QVERIFY(form.menus->Copy2->isEnabled());
        form.FindDlg->Edit1->setText("line");
        form.Search1Click();
        QVERIFY(form.menus->FindNext1->isEnabled());

        // The right pane is empty: its states apply when it is active.
        form.Viewer2->setFocus();
        QTRY_COMPARE(form.activePane(), form.Viewer2);
        form.Search1Click();
        QVERIFY(!form.menus->Find1->isEnabled());
        form.Clipboard1Click();
        QVERIFY(!form.menus->SelectAll2->isEnabled());
    }

    void findFindNextAndTheirMessages() {
        QString path = write("find.txt", "abc one\nxyz abc two\nABC three\n");
        ScriptedPrompts prompts;
        TViewForm form({"/M" + path}, &prompts);
        activate(form, form.Viewer1);
        QCOMPARE(form.FindDlg->windowTitle(), QStringLiteral("Find"));
        QVERIFY(form.FindDlg->RadioButton1->isChecked());

        form.Search1Click();  // opening the menu updates its states
        // Global forward search from the end still finds the first match.
        QTest::keyClick(form.Viewer1, Qt::Key_End, Qt::ControlModifier);
        // QCOMPARE expands to a bare return, so it sits in an inner void lambda; the handler
        // itself must return bool. Returning true stands for an accepted dialog.
        prompts.dialogHandler = [&](QDialog* d) {
            [&] { QCOMPARE(d, static_cast<QDialog*>(form.FindDlg)); }();
            form.FindDlg->Edit1->setText("abc");
            // CheckBox1 is the match-case option, which the later step turns off. CheckBox2 is set
            // together with it for the global search that starts from the end.
            form.FindDlg->CheckBox1->setChecked(true);
            form.FindDlg->CheckBox2->setChecked(true);
            return true;
        };
        form.menus->Find1->trigger();
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(form.statusText(0), QStringLiteral("find.txt 1:4"));
        QVERIFY(form.menus->FindNext1->isEnabled());
        // Find next is never global: it goes on from the match.
        form.menus->FindNext1->trigger();
        QCOMPARE(form.statusText(0), QStringLiteral("find.txt 2:8"));
        // Match case: "ABC" on line 3 does not count.
        form.menus->FindNext1->trigger();
        // The match-case miss leaves the caret where it was and reports the search text in quotes.
        QCOMPARE(prompts.messages, QStringList{"Search string 'abc' not found"});
        QCOMPARE(form.statusText(0), QStringLiteral("find.txt 2:8"));
        // Without match case and backward.
        form.FindDlg->CheckBox1->setChecked(false);
        form.FindDlg->RadioButton2->setChecked(true);
        QTest::keyClick(form.Viewer1, Qt::Key_End, Qt::ControlModifier);
        form.menus->FindNext1->trigger();
        QCOMPARE(form.statusText(0), QStringLiteral("find.txt 3:4"));
        // Cancelled dialog: no search, no message.
        prompts.messages.clear();
        prompts.dialogHandler = [](QDialog*) { return false; };
        form.menus->Find1->trigger();
        QVERIFY(prompts.messages.isEmpty());
        // A text with characters outside the code page cannot be in the file.
        prompts.dialogHandler = [&](QDialog*) {
            // A character the file's code page cannot hold gives the same not-found message, with
            // the text shown as typed.
            form.FindDlg->Edit1->setText(QStringLiteral("\u4E2D"));
            return true;
        };
        form.menus->Find1->trigger();
        QCOMPARE(prompts.messages, QStringList{QStringLiteral("Search string '\u4E2D' not found")});
    }

    // The prompt shows the range only once the line count is known, which the QTRY waits for. Each
    // trigger takes the next queued input: a number, a non-number that is ignored, and nullopt for
    // a cancel.
    void goToLine() {
        QString path = numberedLines("forty.txt", 40);
        ScriptedPrompts prompts;
        TViewForm form({"/M" + path}, &prompts);
        activate(form, form.Viewer1);
        QTRY_VERIFY(form.Viewer1->lineCountKnown());
        form.Search1Click();
        prompts.inputs = {QStringLiteral("12"), QStringLiteral("x12"), std::nullopt};
        form.menus->GotoLine1->trigger();
        // The prompt string is caption|label|default, and the default here is empty.
        QCOMPARE(prompts.inputPrompts.last(),
                 QStringLiteral("Go to Line Number|Enter Line Number (1 to 40)|"));
        QCOMPARE(form.statusText(0), QStringLiteral("forty.txt 12:1"));
        form.menus->GotoLine1->trigger();  // not an integer: nothing happens
        QCOMPARE(form.statusText(0), QStringLiteral("forty.txt 12:1"));
        form.menus->GotoLine1->trigger();  // cancelled
        QCOMPARE(form.statusText(0), QStringLiteral("forty.txt 12:1"));
    }

    // The shortcuts work from the start: no menu has been opened, the file came from the
    // command line. They follow the active pane: an empty pane has no line to go to.
    void shortcutsWorkBeforeAnyMenuWasOpened() {
        // F4 works with no menu ever opened. In the empty right pane it shows no prompt, so the
        // queued "3" stays unused until F4 is pressed in the left pane.
        QString path = numberedLines("forty.txt", 40);
        ScriptedPrompts prompts;
        TViewForm form({"/M" + path}, &prompts);
        activate(form, form.Viewer1);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_VERIFY(form.Viewer1->lineCountKnown());
        prompts.inputs = {QStringLiteral("12")};
        QTest::keyClick(form.Viewer1, Qt::Key_F4);
        QCOMPARE(prompts.inputPrompts.size(), 1);
        QCOMPARE(form.statusText(0), QStringLiteral("forty.txt 12:1"));

        form.Viewer2->setFocus();
        QTRY_COMPARE(form.activePane(), form.Viewer2);
        prompts.inputs = {QStringLiteral("3")};
        QTest::keyClick(form.Viewer2, Qt::Key_F4);
        QCOMPARE(prompts.inputPrompts.size(), 1);
        form.Viewer1->setFocus();
        QTRY_COMPARE(form.activePane(), form.Viewer1);
        QTest::keyClick(form.Viewer1, Qt::Key_F4);
        QCOMPARE(prompts.inputPrompts.size(), 2);
        QCOMPARE(form.statusText(0), QStringLiteral("forty.txt 3:1"));
    }

    // The same file is opened in both panes, so one trigger can be checked against both.
    void optionsApplyToBothPanes() {
        QString a = write("tabs.txt", "a\tb\n");
        ScriptedPrompts prompts;
        TViewForm form({"/M" + a, "/T" + a}, &prompts);
        activate(form, form.Viewer1);
        QVERIFY(form.menus->TabExpansion1->isChecked());
        QVERIFY(!form.menus->HexMode1->isChecked());
        form.menus->HexMode1->trigger();
        QVERIFY(form.Viewer1->hexMode() && form.Viewer2->hexMode());
        // "a\tb\n" is a single line, and hex mode still counts it as 1.
        QCOMPARE(form.statusText(1), QStringLiteral("Tot: 1"));
        form.menus->HexMode1->trigger();
        QVERIFY(!form.Viewer1->hexMode() && !form.Viewer2->hexMode());
        form.menus->TabExpansion1->trigger();
        QVERIFY(!form.Viewer1->tabExpansion() && !form.Viewer2->tabExpansion());

        // "abc" is not a number, so the tab size stays at its default 8, which the prompt also
        // shows. "4" then applies to both panes.
        prompts.inputs = {QStringLiteral("abc"), QStringLiteral("4")};
        form.menus->TabSize1->trigger();
        QCOMPARE(prompts.inputPrompts.last(), QStringLiteral("Tab Size|Enter Tab Size|8"));
        QCOMPARE(form.Viewer1->tabSize(), 8);
        form.menus->TabSize1->trigger();
        QCOMPARE(form.Viewer1->tabSize(), 4);
        QCOMPARE(form.Viewer2->tabSize(), 4);

        // WordStar commands: Ctrl+X moves down only while they are on.
        QVERIFY(!form.controller().wordStarActive());
        form.menus->WordStarCommands1->trigger();
        QVERIFY(form.controller().wordStarActive());
        QString b = write("two.txt", "1\n2\n");
        QVERIFY(form.Viewer1->openFile(b, nullptr));
        QTRY_VERIFY(form.Viewer1->lineCountKnown());
        QTest::keyClick(form.Viewer1, Qt::Key_X, Qt::ControlModifier);
        // caretLine is 0-based: 1 is the second line, shown as 2 in the status bar. Ctrl+Q then R
        // brings the caret back to 0.
        QCOMPARE(form.Viewer1->caretLine(), std::optional<LineNo>(1));
        QTest::keyClick(form.Viewer1, Qt::Key_Q, Qt::ControlModifier);
        QTest::keyClick(form.Viewer1, Qt::Key_R);
        QCOMPARE(form.Viewer1->caretLine(), std::optional<LineNo>(0));
    }

    // The handler shows the dialog so its contents can be read. Help > Contents only passes a URL
    // to the prompts object, which records it in helpUrls.
    void aboutAndHelp() {
        ScriptedPrompts prompts;
        TViewForm form({}, &prompts);
        QDialog* shown = nullptr;
        prompts.dialogHandler = [&](QDialog* d) {
            shown = d;
            d->show();
            return true;
        };
        form.menus->About1->trigger();
        QCOMPARE(shown, static_cast<QDialog*>(form.FileAbout));
        QCOMPARE(form.FileAbout->windowTitle(), QStringLiteral("About"));
        QCOMPARE(form.FileAbout->versionText(), QStringLiteral("Version 1.6"));
        form.FileAbout->hide();
        form.menus->Contents1->trigger();
        QCOMPARE(prompts.helpUrls.size(), 1);
        QVERIFY(prompts.helpUrls[0].toLocalFile().endsWith(QStringLiteral("help/skim32.html")));
    }

    // The printer writes a PDF file and pdftotext turns it back into text to check. The test is
    // skipped when that tool cannot be found.
    void printingToPdf() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            QSKIP("pdftotext is not installed");
        }
        QString path = write("print.txt", "line one\nline two\nabcdefghij\nABCDEFGHIJ\nlast\n");
        ScriptedPrompts prompts;
        TViewForm form({"/M" + path}, &prompts);
        activate(form, form.Viewer1);
        form.printer()->setOutputFormat(QPrinter::PdfFormat);

        QString all = dir_.filePath("all.pdf");
        form.printer()->setOutputFileName(all);
        form.PrintButton->click();
        QCOMPARE(prompts.printDialogs, 1);
        // With nothing selected, the print dialog is not offered a selection range.
        QVERIFY(!prompts.lastSelectionAvailable);
        QString text = pdfText(all);
        for (const char* line : {"line one", "line two", "abcdefghij", "ABCDEFGHIJ", "last"}) {
            QVERIFY2(text.contains(QLatin1String(line)), qPrintable(text));
        }

        // Selection from line 3 column 5 to line 4 column 2 (0-based columns).
        form.Viewer1->gotoLine(2);
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(form.Viewer1, Qt::Key_Right);
        }
        QTest::keyClick(form.Viewer1, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(form.Viewer1, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(form.Viewer1, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(form.Viewer1, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(form.Viewer1->selectionStart().column, 5);
        QCOMPARE(form.Viewer1->selectionEnd().column, 2);
        QString sel = dir_.filePath("selection.pdf");
        form.printer()->setOutputFileName(sel);
        prompts.printRange = ViewerPrompts::PrintRange::Selection;
        // Print1 is enabled by hand because no File menu was opened since the selection was made.
        form.menus->Print1->setEnabled(true);
        form.menus->Print1->trigger();
        QVERIFY(prompts.lastSelectionAvailable);
        text = pdfText(sel);
        QVERIFY2(text.contains(QLatin1String("fghij")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("abcde")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("AB")) && !text.contains(QLatin1String("ABC")),
                 qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("line")));

        // The right pane holds no file: printing does nothing.
        form.Viewer2->setFocus();
        QTRY_COMPARE(form.activePane(), form.Viewer2);
        form.PrintButton->click();
        // The counter rising to 2 shows that a second print dialog was counted for the empty pane.
        QCOMPARE(prompts.printDialogs, 2);
    }

    // The path is built to exceed 80 characters, and the check on it guards that length.
    void droppedFileKeepsItsFullPath() {
        // Deeper than 80 characters: the whole path must be used.
        QString deep =
            dir_.filePath(QStringLiteral("a-directory-with-a-rather-long-name-to-pass-eighty/"
                                         "and-another-level-of-directories"));
        QVERIFY(QDir().mkpath(deep));
        QString path = deep + QStringLiteral("/dropped-file.log");
        QVERIFY(path.size() > 80);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("dropped\r\n");
        f.close();
        ScriptedPrompts prompts;
        TViewForm form({"/NDROP"}, &prompts);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Waits for the layout to give the left pane a width, so a point inside it can be mapped
        // to form coordinates.
        QTRY_VERIFY(form.Viewer1->width() > 0);
        QPoint onLeft = form.Viewer1->mapTo(&form, QPoint(10, 10));
        form.dropFile(path, onLeft);
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(form.Viewer1->fileName(), path);
        QCOMPARE(form.windowTitle(),
                 QStringLiteral("DROP File Viewer Viewer View 1 - dropped-file View 2 - "));
        // A drop on the status bar's far right corner lands in the right pane.
        form.dropFile(path, QPoint(form.width() - 5, form.height() - 5));  // the status bar
        QCOMPARE(form.Viewer2->fileName(), path);
    }

    void screenshotsOfBothPanes() {
        QByteArray left;
        // Each line has a tab and bytes above 127, so that a code page and tab expansion are in
        // play.
        for (int i = 1; i <= 60; ++i) {
            left += "10:" + QByteArray::number(i).rightJustified(2, '0') +
                    "\tCART 1234  Station ID \xE9t\xE9 \x80 line " + QByteArray::number(i) + "\r\n";
        }
        // The length is given as 18 because the embedded NUL would otherwise end the literal
        // early. 60 CRLF lines plus "NUL\0BYTES\r" and "lone CR\n" make the 62 lines counted, so a
        // lone CR counts as a line break.
        left += QByteArray("NUL\0BYTES\rlone CR\n", 18);
        QString a = write("left.log", left);
        // A 4000-byte line with no break tests a very long line in the right pane.
        QString b = write("right.log", QByteArray(4000, 'R') + "\nshort\n");
        ScriptedPrompts prompts;
        TViewForm form({"/NSHOT", "/M" + a, "/T" + b}, &prompts);
        form.resize(900, 500);
        activate(form, form.Viewer1);
        form.FindDlg->Edit1->setText("Station");
        // Enabled by hand because no Search menu was opened. The search text alone does not enable
        // it.
        form.menus->FindNext1->setEnabled(true);
        form.menus->FindNext1->trigger();
        QTRY_COMPARE(form.statusText(1), QStringLiteral("Tot: 62"));
        QImage text = form.grab().toImage();
        QVERIFY(text.save(QStringLiteral("/tmp/skim32-text.png")));
        form.menus->HexMode1->trigger();
        QImage hex = form.grab().toImage();
        QVERIFY(hex.save(QStringLiteral("/tmp/skim32-hex.png")));
        // The two screenshots are saved outside the temporary directory, so they remain after the
        // run. Hex mode must change the picture.
        QVERIFY(text != hex);
    }

    void largeFileShowsAtOnceAndCountsInTheBackground() {
        QByteArray line = "2024-01-01 00:00:00 INFO something happened here, nothing to see\n";
        QByteArray bytes;
        bytes.reserve(line.size() * 300000);
        for (int i = 0; i < 300000; ++i) {
            bytes += line;
        }
        QString path = write("big.log", bytes);
        ScriptedPrompts prompts;
        TViewForm form({"/M" + path}, &prompts);
        activate(form, form.Viewer1);
        QTest::keyClick(form.Viewer1, Qt::Key_End, Qt::ControlModifier);
        // The QTRY waits for the line count, which is computed in the background. Ctrl+End must
        // work before that count finishes.
        QTRY_COMPARE(form.statusText(1), QStringLiteral("Tot: 300000"));
        QCOMPARE(form.statusText(0), "big.log 300000:" + QString::number(line.size()));
    }
};

// Creates the application and runs the private slots in order. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestViewForm)
#include "tst_skim_view_form.moc"
