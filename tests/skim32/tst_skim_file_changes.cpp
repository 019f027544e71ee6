// Files that change while the viewer shows them: shortened, grown, rewritten, replaced by a
// rename, deleted; in either pane, in text and hex mode, while painting, scrolling, searching,
// going to a line, selecting, copying and printing. Also what cannot be opened without blocking,
// the end of a file in hex mode, and status sections that show their whole text.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <random>

#include "line_scan.h"
#include "scripted_prompts.h"
#include "view_form.h"

#if defined(__unix__)
#include <sys/stat.h>
#endif

using namespace tx::skim;
using tx::skim::testing::ScriptedPrompts;

namespace {

// Builds count lines "word i of count", numbered from 1, each with a tab and filler text and
// ending in LF; the word tells old content from new.
QByteArray NumberedLines(int count, const char* word = "line") {
    QByteArray out;
    for (int i = 1; i <= count; ++i) {
        out += QByteArray(word) + ' ' + QByteArray::number(i) + " of " + QByteArray::number(count) +
               "\tsome text to make the line longer\n";
    }
    return out;
}

// Returns an empty array when the file cannot be opened.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Renders the widget into an off-screen image, so its paint code runs on the current state without
// waiting for the window system.
void Paint(QWidget* w) {
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    w->render(&painter);
}

// Everything a user can do to a pane, in a row: none of it may fault, whatever the file is now.
void ExerciseEverything(TViewForm& form, FileViewer* pane, const QString& pdf) {
    // Each step starts from wherever the previous one left the caret, selection and scroll
    // position, which after a change may lie past the file's end.
    pane->setFocus();
    Paint(&form);
    pane->runCommand({ViewCommand::PageDown});
    pane->runCommand({ViewCommand::EndOfFile});
    Paint(pane);
    pane->runCommand({ViewCommand::PageUp, true});
    pane->runCommand({ViewCommand::WordLeft});
    pane->runCommand({ViewCommand::WordRight, true});
    pane->runCommand({ViewCommand::Down});
    pane->runCommand({ViewCommand::LineEnd});
    pane->runCommand({ViewCommand::BottomOfPage});
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum() / 2);
    Paint(pane);
    pane->search("line", SearchOptions{});
    pane->search("LINE 1", SearchOptions{true, false, true});
    pane->gotoLine(350);
    pane->gotoLine(3);
    pane->selectAll();
    pane->copyToClipboard();
    Paint(pane);
    // Printing is sent to a PDF file at the given path.
    form.printer()->setOutputFormat(QPrinter::PdfFormat);
    form.printer()->setOutputFileName(pdf);
    form.Print1Click();
    form.Viewer1ShowStatus();
}

// The texts the pane paints for its visible rows must be those of the file as it is now.
void ExpectShowsFile(TViewForm& form, FileViewer* pane, const QByteArray& file, int section0) {
    // The pane's size and bytes, read through the document's byte source, must equal the expected
    // file exactly.
    QCOMPARE(pane->fileSize(), static_cast<Offset>(file.size()));
    QByteArray shown(file.size(), Qt::Uninitialized);
    pane->document().bytes().read(0, reinterpret_cast<unsigned char*>(shown.data()), file.size());
    QCOMPARE(shown, file);
    const ByteView view{reinterpret_cast<const unsigned char*>(file.constData()), file.size()};
    // Waits for counting, so the line count is final before it is compared; in hex mode it is not
    // compared with CountLines.
    pane->waitForLineCount();
    if (!pane->hexMode()) {
        QCOMPARE(pane->lineCount(), CountLines(view));
    }
    const ViewModel& model = pane->model();
    for (const ViewModel::Row& row : model.visibleRows()) {
        // Each visible row's expected text is rendered afresh from the expected bytes: in hex by
        // row number (begin / 16), in text from the row's start to its line terminator. Both are
        // cut to 400 columns.
        QString expected =
            pane->hexMode()
                ? HexLayout(file.size()).render(view, row.begin / 16)
                : model.layout().render(view, row.begin, FindTerminator(view, row.begin), 0, 400);
        QCOMPARE(model.rowText(row, 0, 400), expected.left(400));
    }
    // Refreshes the status, then checks the Tot and Bytes sections, one and three past the pane's
    // first section (0 for the left pane, 5 for the right).
    form.Viewer1ShowStatus();
    QCOMPARE(form.statusText(section0 + 1),
             QStringLiteral("Tot: ") + QString::number(pane->lineCount()));
    QCOMPARE(form.statusText(section0 + 3),
             QStringLiteral("Bytes: ") + QString::number(file.size()));
}

}  // namespace

class TestFileChanges : public QObject {
    Q_OBJECT

  private:
    // Every file of a test lives here; the directory is removed along with the test object.
    QTemporaryDir dir_;

    // Writes the bytes to a name inside the temporary directory, truncating any existing file, and
    // returns the full path. A failure to open aborts the whole run through qFatal.
    QString write(const QString& name, const QByteArray& bytes) {
        QString path = dir_.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qFatal("cannot write %s", qPrintable(path));
        }
        f.write(bytes);
        return path;
    }
    // Appends through a separate handle, as another process writing the log would.
    void append(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write(bytes);
    }
    // As the merge writes its logs: a new file beside the old one, renamed over it.
    void replaceByRename(const QString& path, const QByteArray& bytes) {
        // The new content goes into a sibling ".new" file first. The POSIX rename then moves that
        // file onto the name, so the name refers to a different file while the old one may still
        // be open in a pane.
        QString temp = path + QStringLiteral(".new");
        write(QFileInfo(temp).fileName(), bytes);
        QVERIFY(::rename(QFile::encodeName(temp).constData(),
                         QFile::encodeName(path).constData()) == 0);
    }
    static void activate(TViewForm& form, FileViewer* pane) {
        // The form is shown and exposed before the pane takes focus. activePane is then polled
        // until the focus change has been handled.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        pane->setFocus();
        QTRY_COMPARE(form.activePane(), pane);
    }

  private slots:
    // 2 panes × 2 modes × 7 changes give 28 rows, named like "right hex renamed over".
    void changesInEitherPaneAndMode_data() {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("change");
        for (bool right : {false, true}) {
            for (bool hex : {false, true}) {
                for (const char* change : {"empty", "shorter", "grown", "same size", "renamed over",
                                           "deleted", "unreadable"}) {
                    QTest::addRow("%s %s %s", right ? "right" : "left", hex ? "hex" : "text",
                                  change)
                        << right << hex << QString::fromLatin1(change);
                }
            }
        }
    }
    void changesInEitherPaneAndMode() {
        QFETCH(bool, right);
        QFETCH(bool, hex);
        QFETCH(QString, change);
        // 400 lines, so each change below leaves a different length or different content.
        const QByteArray before = NumberedLines(400);
        QString path = write(QStringLiteral("report.txt"), before);
        ScriptedPrompts prompts;
        // /M opens the file in the left pane and /T in the right.
        TViewForm form({(right ? "/T" : "/M") + path}, &prompts);
        FileViewer* pane = right ? form.Viewer2 : form.Viewer1;
        activate(form, pane);
        if (hex) {
            form.menus->HexMode1->trigger();
        }
        // The caret starts at the end, the position most of the changes take away.
        pane->runCommand({ViewCommand::EndOfFile});
        Paint(&form);

        QByteArray after;
        if (change == QLatin1String("empty")) {
            // after stays empty: the pane must show a zero-byte file.
            write(QStringLiteral("report.txt"), QByteArray());
        } else if (change == QLatin1String("shorter")) {
            after = NumberedLines(40, "short");
            write(QStringLiteral("report.txt"), after);
        } else if (change == QLatin1String("grown")) {
            after = before + NumberedLines(50, "more");
            append(path, NumberedLines(50, "more"));
        } else if (change == QLatin1String("same size")) {
            after = before;
            after.replace(0, 6, "LINE 1");
            after[after.size() / 2] = '#';
            write(QStringLiteral("report.txt"), after);
        } else if (change == QLatin1String("renamed over")) {
            after = NumberedLines(100, "merged");
            replaceByRename(path, after);
        } else if (change == QLatin1String("deleted")) {
            // The pane is expected to keep the bytes it last read, so after equals before.
            after = before;
            QVERIFY(QFile::remove(path));
        } else {
            // Shortened, then no longer readable by name: the open file is read again.
            after = NumberedLines(10, "short");
            write(QStringLiteral("report.txt"), after);
            // Permissions are cleared after the shorter write, so opening the file by name fails.
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        }
        // Before the pane has looked at the file, everything runs on the stale view...
        ExerciseEverything(form, pane, dir_.filePath(QStringLiteral("stale.pdf")));
        // ...then the pane catches up and shows the file as it is.
        pane->checkFile();
        // The same steps on the refreshed view, printing to a second PDF.
        ExerciseEverything(form, pane, dir_.filePath(QStringLiteral("fresh.pdf")));
        // Section 0 starts the left pane's status and section 5 the right's.
        ExpectShowsFile(form, pane, after, right ? 5 : 0);
        const QString status = form.statusText(right ? 5 : 0);
        // Only a deleted file is marked "(deleted)" in the first status section.
        QCOMPARE(status.contains(QLatin1String("(deleted)")), change == QLatin1String("deleted"));
        // Owner read and write are given back once the checks are done.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void growthIsFollowedFromTheLastLine() {
        QString path = write(QStringLiteral("tail.log"), NumberedLines(100));
        ScriptedPrompts prompts;
        TViewForm form({"/M" + path}, &prompts);
        activate(form, form.Viewer1);
        FileViewer* pane = form.Viewer1;
        pane->waitForLineCount();
        pane->runCommand({ViewCommand::EndOfFile});
        QCOMPARE(pane->caretLine(), LineNo{99});
        // A partial last line, then its end and more lines: the caret follows the last line.
        append(path, "partial");
        pane->checkFile();
        QCOMPARE(pane->caretLine(), LineNo{100});
        append(path, " line\n" + NumberedLines(50, "more"));
        pane->checkFile();
        QCOMPARE(pane->lineCount(), LineNo{151});
        QCOMPARE(pane->caretLine(), LineNo{150});
        QCOMPARE(pane->topLine(), LineNo{151 - pane->model().rows()});
        ExpectShowsFile(form, pane, ReadAll(path), 0);
        // Away from the last line the view stays where it is; the counts still follow.
        pane->gotoLine(10);
        append(path, NumberedLines(5, "again"));
        pane->checkFile();
        QCOMPARE(pane->caretLine(), LineNo{10});
        QCOMPARE(form.statusText(1), QStringLiteral("Tot: 156"));
    }

    void rewriteKeepsTheCaretLineWhereItStillExists() {
        QString path = write(QStringLiteral("again.txt"), NumberedLines(200));
        ScriptedPrompts prompts;
        TViewForm form({"/M" + path}, &prompts);
        activate(form, form.Viewer1);
        FileViewer* pane = form.Viewer1;
        pane->waitForLineCount();
        pane->gotoLine(120);
        pane->runCommand({ViewCommand::Right});
        write(QStringLiteral("again.txt"), NumberedLines(150, "new"));
        pane->checkFile();
        QCOMPARE(pane->caretLine(), LineNo{120});
        QCOMPARE(pane->caretColumn(), 1);
        write(QStringLiteral("again.txt"), NumberedLines(30, "short"));
        pane->checkFile();
        QCOMPARE(pane->caretLine(), LineNo{29});
        QCOMPARE(form.statusText(1), QStringLiteral("Tot: 30"));
        QVERIFY(!pane->hasSelection());
        // As a merge rewrites its report: emptied (seen), then written in steps (seen as growth).
        pane->gotoLine(25);
        write(QStringLiteral("again.txt"), QByteArray());
        pane->checkFile();
        QCOMPARE(pane->caretLine(), LineNo{0});
        append(path, NumberedLines(10, "step"));
        pane->checkFile();
        QCOMPARE(pane->caretLine(), LineNo{9});
        append(path, NumberedLines(40, "step"));
        pane->checkFile();
        QCOMPARE(pane->caretLine(), LineNo{25});
        append(path, NumberedLines(5, "step"));
        pane->checkFile();
        QCOMPARE(pane->caretLine(), LineNo{25});  // reached: no longer following
        // Emptied, then deleted: the last bytes read stay, and the status says the file is gone.
        write(QStringLiteral("again.txt"), QByteArray());
        pane->checkFile();
        QCOMPARE(form.statusText(1), QStringLiteral("Tot: 0"));
        QCOMPARE(form.statusText(3), QStringLiteral("Bytes: 0"));
        // "back\n" is read before the file is removed, so the pane keeps its one line and only the
        // status marks the deletion.
        write(QStringLiteral("again.txt"), "back\n");
        pane->checkFile();
        QVERIFY(QFile::remove(path));
        pane->checkFile();
        QVERIFY2(form.statusText(0).startsWith(QLatin1String("again.txt (deleted) 1:")),
                 qPrintable(form.statusText(0)));
        QCOMPARE(form.statusText(1), QStringLiteral("Tot: 1"));
        // A new file under the name is shown again.
        write(QStringLiteral("again.txt"), "one\ntwo\n");
        pane->checkFile();
        // In the new two-line file the caret goes to the last line, shown 1-based as 2, at column
        // 1.
        QCOMPARE(form.statusText(0), QStringLiteral("again.txt 2:1"));  // line 26 is still wanted
        QCOMPARE(form.statusText(1), QStringLiteral("Tot: 2"));
    }

    void theWatcherNoticesWithoutBeingAsked() {
        // Both panes show one file, and no checkFile is called, so every change must reach them
        // through the event loop, which the QTRY macros spin while they poll.
        QString path = write(QStringLiteral("watched.log"), NumberedLines(10));
        ScriptedPrompts prompts;
        TViewForm form({"/M" + path, "/T" + path}, &prompts);
        activate(form, form.Viewer1);
        // Section 1 is the left pane's total and section 6 the right's.
        QTRY_COMPARE(form.statusText(1), QStringLiteral("Tot: 10"));
        append(path, NumberedLines(5));
        QTRY_COMPARE(form.statusText(1), QStringLiteral("Tot: 15"));
        QTRY_COMPARE(form.statusText(6), QStringLiteral("Tot: 15"));
        // After the rename both panes show the three new lines, and the later append must be seen
        // as well, so the watch has moved to the new file.
        replaceByRename(path, NumberedLines(3));
        QTRY_COMPARE(form.statusText(1), QStringLiteral("Tot: 3"));
        QTRY_COMPARE(form.statusText(6), QStringLiteral("Tot: 3"));
        // The replacement is watched in turn.
        append(path, NumberedLines(4));
        QTRY_COMPARE(form.statusText(1), QStringLiteral("Tot: 7"));
        QVERIFY(QFile::remove(path));
        // Section 5 is the right pane's name, which is marked once the file is gone.
        QTRY_VERIFY(form.statusText(5).contains(QLatin1String("(deleted)")));
    }

    void notRegularFilesAreRefusedWithoutBlocking() {
#if defined(__unix__)
        // A named pipe for the left pane; /dev/null, a character device, for the right.
        QString fifo = dir_.filePath(QStringLiteral("pipe"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        ScriptedPrompts prompts;
        // Opening a named pipe for reading would wait for a writer; the window must not.
        TViewForm form({"/M" + fifo, "/T/dev/null"}, &prompts);
        // ScriptedPrompts records messages instead of showing them: one per refused file, each
        // naming the kind of file.
        QCOMPARE(prompts.messages.size(), 2);
        QVERIFY2(prompts.messages[0].contains(QLatin1String("named pipe")),
                 qPrintable(prompts.messages[0]));
        QVERIFY2(prompts.messages[1].contains(QLatin1String("character device")),
                 qPrintable(prompts.messages[1]));
        QVERIFY(!form.Viewer1->isFileOpen());
        QVERIFY(!form.Viewer2->isFileOpen());
        // A file replaced by a pipe while shown keeps what was read.
        QString path = write(QStringLiteral("soon-a-pipe.txt"), "text\n");
        // openFile reads the 5-byte file. Removing it and making a pipe under the same name must
        // leave the pane with those 5 bytes and a note that the file cannot be read.
        QVERIFY(form.Viewer1->openFile(path, nullptr));
        QVERIFY(QFile::remove(path));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        form.Viewer1->checkFile();
        QCOMPARE(form.Viewer1->fileSize(), Offset{5});
        QCOMPARE(form.Viewer1->fileNote(), QStringLiteral("unreadable"));
#endif
    }

    void hexEndShowsTheLastRowsAtTheBottom() {
        QByteArray rows;
        // 501 rows of 15 'x' and an LF make 8016 bytes; the chop leaves 8005, whose last five
        // bytes form a partial row. Each 16-byte row is also one text line, so text mode has 501
        // lines too.
        for (int i = 0; i < 501; ++i) {
            rows += QByteArray(15, 'x') + '\n';
        }
        rows.chop(11);  // 500 full rows of 16 bytes and 5 bytes on the last
        QString path = write(QStringLiteral("rows.bin"), rows);
        ScriptedPrompts prompts;
        TViewForm form({"/M" + path}, &prompts);
        activate(form, form.Viewer1);
        form.menus->HexMode1->trigger();
        // Ctrl+End in hex puts the last row on the pane's bottom row: top row 501 - rows, with
        // every visible row filled.
        QTest::keyClick(form.Viewer1, Qt::Key_End, Qt::ControlModifier);
        const ViewModel& model = form.Viewer1->model();
        QCOMPARE(model.topRow(), Offset{501 - model.rows()});
        QCOMPARE(static_cast<int>(model.visibleRows().size()), model.rows());
        QCOMPARE(form.Viewer1->verticalScrollBar()->value(),
                 form.Viewer1->verticalScrollBar()->maximum());
        Paint(&form);
        // Text mode does the same, and switching modes at the end keeps the pane full.
        form.menus->HexMode1->trigger();
        // Switching back to text at the end keeps the scroll bar at its maximum.
        QCOMPARE(form.Viewer1->verticalScrollBar()->value(),
                 form.Viewer1->verticalScrollBar()->maximum());
        // End in text mode, then hex again, must give the same top row.
        QTest::keyClick(form.Viewer1, Qt::Key_End, Qt::ControlModifier);
        form.menus->HexMode1->trigger();
        QCOMPARE(model.topRow(), Offset{501 - model.rows()});
        QCOMPARE(form.Viewer1->verticalScrollBar()->value(),
                 form.Viewer1->verticalScrollBar()->maximum());
        // Paging and scrolling down at the end leave the last row at the bottom.
        form.menus->HexMode1->trigger();
        // Three PageDown and Ctrl+Down pairs past the end must not lift the last line above the
        // bottom row.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(form.Viewer1, Qt::Key_PageDown);
            QTest::keyClick(form.Viewer1, Qt::Key_Down, Qt::ControlModifier);
        }
        QCOMPARE(model.topLine(), LineNo{501 - model.rows()});
    }

    void statusSectionsShowTheirWholeText() {
        // 12345 lines give a long total, and the right file's 2553 bytes a four-digit byte count.
        QString longName = write(QStringLiteral("a-rather-long-report-name-for-station-07.txt"),
                                 NumberedLines(12345));
        QString small = write(QStringLiteral("small.log"), QByteArray(2553, 'x'));
        ScriptedPrompts prompts;
        TViewForm form({"/M" + longName, "/T" + small}, &prompts);
        activate(form, form.Viewer1);
        form.Viewer1->waitForLineCount();
        form.Viewer1->runCommand({ViewCommand::EndOfFile});
        QTRY_COMPARE(form.statusText(1), QStringLiteral("Tot: 12345"));
        QCOMPARE(form.statusText(8), QStringLiteral("Bytes: 2553"));
        const QFontMetrics fm(form.Header1->font());
        // A section is wide enough when it holds the text's advance plus the header margin on both
        // sides.
        const int margins = 2 * form.Header1->style()->pixelMetric(QStyle::PM_HeaderMargin);
        int right = 0;
        // Sections 0 to 3 belong to the left pane and 5 to 8 to the right; after the loop, right
        // holds the end of section 8.
        for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) {
            const QString text = form.statusText(i);
            QVERIFY2(form.statusWidth(i) >= fm.horizontalAdvance(text) + margins,
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(text)
                                    .arg(form.statusWidth(i))
                                    .arg(fm.horizontalAdvance(text) + margins)));
            right = form.Header1->sectionViewportPosition(i) + form.statusWidth(i);
        }
        // The window widened so the last section ends inside it (the screen permitting).
        if (form.width() < form.screen()->availableGeometry().width()) {
            QVERIFY2(right <= form.Header1->width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(right).arg(form.Header1->width())));
        }
        // A screenshot of the window is saved to a fixed path under /tmp.
        QImage shot = form.grab().toImage();
        QVERIFY(shot.save(QStringLiteral("/tmp/skim32-status.png")));
    }

    // Many random changes while both panes paint, scroll and search; the sanitizer build runs
    // it too. The panes look at the file only now and then, as the watcher would, so most
    // commands run on a view older than the file.
    void stressChangesWhileViewing() {
        // Both panes show the same file; file mirrors what the file should hold after each change.
        QString path = write(QStringLiteral("stress.log"), NumberedLines(500));
        ScriptedPrompts prompts;
        TViewForm form({"/M" + path, "/T" + path}, &prompts);
        activate(form, form.Viewer1);
        // Fixed seed, so each run makes the same changes and a failure can be replayed.
        std::mt19937 rng(20261213);
        QByteArray file = ReadAll(path);
        // One to most lines, with "stress" or "x" as the word.
        auto randomLines = [&](int most) {
            return NumberedLines(1 + static_cast<int>(rng() % static_cast<unsigned>(most)),
                                 rng() % 2 ? "stress" : "x");
        };
        for (int round = 0; round < 300; ++round) {
            // Six kinds of change: a rewrite with more lines, an append, a truncation, a
            // replacement by rename, emptying and a rewrite with new lines.
            switch (rng() % 6) {
                case 0:
                    file += randomLines(50);
                    write(QStringLiteral("stress.log"), file);
                    break;
                case 1: {
                    QByteArray more = randomLines(20);
                    append(path, more);
                    file += more;
                    break;
                }
                case 2: {
                    // Truncates to a size below the current one; an empty file stays empty, and
                    // the check keeps rng() from being taken modulo 0.
                    qint64 size = file.isEmpty() ? 0 : static_cast<qint64>(rng() % file.size());
                    QVERIFY(QFile::resize(path, size));
                    file.truncate(size);
                    break;
                }
                case 3:
                    file = randomLines(800);
                    replaceByRename(path, file);
                    break;
                case 4:
                    file.clear();
                    write(QStringLiteral("stress.log"), file);
                    break;
                default:
                    file = randomLines(300);
                    write(QStringLiteral("stress.log"), file);
                    break;
            }
            for (FileViewer* pane : {form.Viewer1, form.Viewer2}) {
                // Eight kinds of pane action; only checkFile and processEvents let the pane see a
                // change, by asking or by letting the watcher run.
                switch (rng() % 8) {
                    case 0:
                        pane->runCommand({ViewCommand::EndOfFile});
                        break;
                    case 1:
                        pane->runCommand({ViewCommand::PageDown});
                        pane->runCommand({ViewCommand::PageUp, true});
                        break;
                    case 2:
                        // The search text may or may not be in the file of the moment.
                        pane->search(rng() % 2 ? "stress 7" : "of 1",
                                     SearchOptions{rng() % 2 == 0, false, rng() % 3 == 0});
                        break;
                    case 3:
                        pane->gotoLine(static_cast<LineNo>(rng() % 900));
                        break;
                    case 4:
                        pane->selectAll();
                        pane->copyToClipboard();
                        break;
                    case 5:
                        // The value is drawn from 0 to the maximum inclusive; adding 1 keeps the
                        // modulus above zero when the maximum is 0.
                        pane->verticalScrollBar()->setValue(static_cast<int>(
                            rng() %
                            static_cast<unsigned>(pane->verticalScrollBar()->maximum() + 1)));
                        break;
                    case 6:
                        pane->checkFile();
                        break;
                    default:
                        QCoreApplication::processEvents();  // the watcher's turn
                        break;
                }
                Paint(pane);
            }
            // The mode flips at rounds 39, 79 and so on up to 279: seven flips, so the run ends in
            // hex mode and the final checks cover the hex layout.
            if (round % 40 == 39) {
                form.menus->HexMode1->trigger();
            }
        }
        // Each pane is brought up to date before the final comparison.
        for (FileViewer* pane : {form.Viewer1, form.Viewer2}) {
            pane->checkFile();
            Paint(pane);
        }
        ExpectShowsFile(form, form.Viewer1, file, 0);
        ExpectShowsFile(form, form.Viewer2, file, 5);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with a _data slot
// supplying the rows of the slot it is named after.
QTEST_MAIN(TestFileChanges)
#include "tst_skim_file_changes.moc"
