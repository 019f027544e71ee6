// The help window: a topic opens at its anchor, links to other pages of the manual open in the
// window, back and forward retrace them, find wraps round and says when the page lacks the
// text, and every help context of the shipped manual is an anchor the window can go to.

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>

#include "file_helpers.h"
#include "help_window.h"

using namespace tx;

class TestHelpWindow : public QObject {
    Q_OBJECT

  private slots:
    void topicsLinksAndHistory();
    void findWrapsAndTellsWhenMissing();
    void missingManualSaysWhereItLooked();
    void everyContextOfTheManualIsAnAnchor();
    void usableWhileAModalDialogIsOpen();

  private:
    // Two pages: the first with a topic far down and a link to the second.
    QUrl writeManual(const QTemporaryDir& dir) {
        QString filler;
        for (int i = 0; i < 200; ++i) {
            filler += QStringLiteral("<p>Filler paragraph %1.</p>").arg(i);
        }
        test::WriteBytes(dir.filePath("manual.html"),
                         ("<html><body><h1 id=\"ctx-0\">Contents</h1>" + filler +
                          "<h2 id=\"ctx-155\">Preferences</h2><p>The preferences topic. "
                          "<a href=\"other.html#part\">Other page</a></p>" +
                          filler + "</body></html>")
                             .toStdString());
        test::WriteBytes(
            dir.filePath("other.html"),
            ("<html><body>" + filler + "<h2 id=\"part\">Second page</h2><p>Beacon text here.</p>" +
             filler + "</body></html>")
                .toStdString());
        return QUrl::fromLocalFile(dir.filePath("manual.html"));
    }
};

void TestHelpWindow::topicsLinksAndHistory() {
    QTemporaryDir dir;
    QUrl page = writeManual(dir);
    HelpWindow window;
    page.setFragment(QStringLiteral("ctx-155"));
    window.showPage(page);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTextBrowser* browser = window.browser();
    QCOMPARE(browser->source(), page);
    QTRY_VERIFY(browser->verticalScrollBar()->value() > 0);
    const int topicTop = browser->verticalScrollBar()->value();

    // Tab selects the topic's link, Enter follows it to the other page's anchor.
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    QTRY_COMPARE(browser->source().fileName(), QStringLiteral("other.html"));
    QCOMPARE(browser->source().fragment(), QStringLiteral("part"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Beacon text here.")));

    auto* back = window.findChild<QToolButton*>(QStringLiteral("HelpBack"));
    auto* forward = window.findChild<QToolButton*>(QStringLiteral("HelpForward"));
    QVERIFY(back && forward && back->isEnabled() && !forward->isEnabled());
    back->click();
    QCOMPARE(browser->source(), page);
    QVERIFY(forward->isEnabled());
    forward->click();
    QCOMPARE(browser->source().fileName(), QStringLiteral("other.html"));

    // Contents goes to the top of the first page.
    window.findChild<QToolButton*>(QStringLiteral("HelpContents"))->click();
    QCOMPARE(browser->source(), page.adjusted(QUrl::RemoveFragment));
    QCOMPARE(browser->verticalScrollBar()->value(), 0);
    // Asking for the same topic again goes back to it.
    window.showPage(page);
    QTRY_COMPARE(browser->verticalScrollBar()->value(), topicTop);
}

void TestHelpWindow::findWrapsAndTellsWhenMissing() {
    QTemporaryDir dir;
    HelpWindow window;
    window.showPage(writeManual(dir));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* status = window.findChild<QLabel*>(QStringLiteral("HelpFindStatus"));
    QLineEdit* find = window.findBox();
    find->setText(QStringLiteral("filler paragraph 199"));
    QTest::keyClick(find, Qt::Key_Return);
    const int first = window.browser()->textCursor().position();
    QCOMPARE(window.browser()->textCursor().selectedText(), QStringLiteral("Filler paragraph 199"));
    // The page holds it twice; the third search wraps round to the first.
    QVERIFY(window.findNext());
    QVERIFY(window.browser()->textCursor().position() > first);
    QVERIFY(window.findNext());
    QCOMPARE(window.browser()->textCursor().position(), first);
    QVERIFY(window.findNext(true));
    QVERIFY(window.browser()->textCursor().position() > first);
    QVERIFY(status->text().isEmpty());

    find->setText(QStringLiteral("no such words"));
    QVERIFY(!window.findNext());
    QCOMPARE(status->text(), QStringLiteral("Not found"));
}

void TestHelpWindow::missingManualSaysWhereItLooked() {
    HelpWindow window;
    window.showPage(QUrl::fromLocalFile(QStringLiteral("/nowhere/help/tx32.html")));
    QVERIFY(window.isVisible());
    QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("/nowhere/help/tx32.html")));
}

void TestHelpWindow::everyContextOfTheManualIsAnAnchor() {
    const QString path = QStringLiteral(TX_SOURCE_DIR "/docs/help/tx32.html");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QStringList anchors;
    for (const auto& match :
         QRegularExpression(QStringLiteral("(?:id|name)=\"(ctx-\\d+)\"")).globalMatch(html)) {
        anchors << match.captured(1);
    }
    QVERIFY(anchors.size() >= 10);
    HelpWindow window;
    window.showPage(QUrl::fromLocalFile(path));
    for (const QString& anchor : anchors) {
        // The anchor's block is somewhere in the page: searching the document by its name finds
        // the format that names it.
        bool found = false;
        for (QTextBlock block = window.browser()->document()->begin(); block.isValid() && !found;
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd() && !found; ++it) {
                found = it.fragment().charFormat().anchorNames().contains(anchor);
            }
        }
        QVERIFY2(found, qPrintable(anchor));
    }
}

// Opened from a modal dialog, the help window takes clicks while the dialog is up, and stays
// open, on its own, when the dialog closes and goes.
void TestHelpWindow::usableWhileAModalDialogIsOpen() {
    QTemporaryDir dir;
    const QUrl page = writeManual(dir);
    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* dialog = new QDialog(&main);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    HelpWindow* help = HelpWindow::Instance();
    help->showPage(page);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    help->findBox()->setText(QStringLiteral("Beacon"));
    auto* next = help->findChild<QToolButton*>(QStringLiteral("HelpFindNext"));
    auto* status = help->findChild<QLabel*>(QStringLiteral("HelpFindStatus"));
    // The click goes the way the window system's clicks go, where a modal dialog blocks the
    // windows it does not own.
    const auto click = [&] {
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                          next->mapTo(help, next->rect().center()));
    };
    click();
    QCOMPARE(status->text(), QStringLiteral("Not found"));

    dialog->accept();
    delete dialog;
    QCOMPARE(HelpWindow::Instance(), help);
    QVERIFY(help->isVisible());
    QVERIFY(help->isWindow());
    help->findBox()->setText(QStringLiteral("preferences topic"));
    click();
    QVERIFY(status->text().isEmpty());
    QVERIFY(help->browser()->textCursor().hasSelection());
    help->close();
}

QTEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"
