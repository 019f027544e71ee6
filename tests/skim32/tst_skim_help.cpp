// The viewer's help: F1 and Help > Contents open the help page in the viewer's own window, at
// any anchor asked for, with find; without a web browser on the machine.

#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "help_window.h"
#include "viewer_prompts.h"

using namespace tx::skim;

class TestSkimHelp : public QObject {
    Q_OBJECT

  private slots:
    void helpOpensInTheViewersOwnWindow();
};

void TestSkimHelp::helpOpensInTheViewersOwnWindow() {
    QTemporaryDir dir;
    QFile page(dir.filePath(QStringLiteral("skim32.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    QByteArray html = "<html><body><h1>File Viewer</h1>";
    for (int i = 0; i < 150; ++i) {
        html += "<p>Line " + QByteArray::number(i) + "</p>";
    }
    html += "<h2 id=\"keys\">Keys</h2><p>F8 switches hex mode.</p>";
    for (int i = 0; i < 150; ++i) {
        html += "<p>More " + QByteArray::number(i) + "</p>";
    }
    page.write(html + "</body></html>");
    page.close();

    WidgetPrompts prompts;
    QUrl url = QUrl::fromLocalFile(page.fileName());
    url.setFragment(QStringLiteral("keys"));
    prompts.openHelp(url);
    HelpWindow* window = HelpWindow::Instance();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("File Viewer Help"));
    QCOMPARE(window->browser()->source(), url);
    QTRY_VERIFY(window->browser()->verticalScrollBar()->value() > 0);

    window->findBox()->setText(QStringLiteral("hex mode"));
    QVERIFY(window->findNext());
    QCOMPARE(window->browser()->textCursor().selectedText(), QStringLiteral("hex mode"));
    // A second request reuses the window.
    prompts.openHelp(QUrl::fromLocalFile(page.fileName()));
    QCOMPARE(HelpWindow::Instance(), window);
}

QTEST_MAIN(TestSkimHelp)
#include "tst_skim_help.moc"
