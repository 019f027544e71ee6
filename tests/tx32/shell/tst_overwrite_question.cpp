// The question before an output log is replaced: its one-line difference summary, and the
// "Show Differences" button that opens the list of differences and leaves the question open.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "file_helpers.h"
#include "main_menus.h"
#include "sample_station.h"
#include "shell_fixture.h"

using namespace tx;
using tx::test::SampleStation;
using tx::test::ShellFixture;

namespace {

// Runs step once the active modal window has this object name (checked every few ms, so the
// test waits only as long as the window takes to come).
void WhenModal(const QString& name, std::function<void(QWidget*)> step) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, step] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->objectName() == name && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
        }
    });
    timer->start();
}

}  // namespace

class TestOverwriteQuestion : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { test::IsolateUserFolders(); }

    // A re-merge over a log changed by hand: the question says how the logs differ and offers
    // the list (added, removed, times changed, with the records' times and carts); No keeps
    // the log on disk.
    void reMergeOffersTheDifferences() {
        SampleStation station;
        ShellFixture shell;
        shell.settingsFile = station.iniPath();
        TMainForm& form = shell.open();
        shell.mergeDate = QDate(2011, 3, 7);
        form.menus().stations[0]->trigger();
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Written);

        const QString log = station.outputDir(QStringLiteral("WSEL")) + "030711S2.LOG";
        std::string text = test::ReadBytes(log);
        // The log on disk lacks its third record: the re-merge adds it back.
        std::vector<std::string> records;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            records.push_back(text.substr(at, end - at + 1));
            at = end + 1;
        }
        QVERIFY(records.size() > 10);
        records.erase(records.begin() + 2);
        std::string changed;
        for (const std::string& record : records) {
            changed += record;
        }
        test::WriteBytes(log, changed);

        QString caption;
        QStringList list;
        QString question;
        form.display().setListedMessagePresenter(
            [&](MessageKind kind, const QString& message, MessageButtons buttons,
                const QString& listCaption, const QStringList& lines) {
                question = message;
                caption = listCaption;
                list = lines;
                return kind == MessageKind::Warning && buttons == MessageButtons::YesNo
                           ? MessageAnswer::No
                           : MessageAnswer::Yes;
            });
        shell.answers = {MessageAnswer::Yes};
        form.menus().stations[0]->trigger();
        QCOMPARE(form.mergeRunner().lastResult(), MergeResult::Stopped);
        QVERIFY2(question.contains("already exists.\nThe new log differs from the existing one: "),
                 qPrintable(question));
        QVERIFY(question.endsWith("Overwrite it?"));
        QCOMPARE(caption, QStringLiteral("Show Differences"));
        QCOMPARE(list.size(), 1);
        QVERIFY2(list[0].startsWith("Added   record 3: "), qPrintable(list[0]));
        QCOMPARE(test::ReadBytes(log), changed);
    }

    // The box itself: "Show Differences" opens the list over the question, which stays open
    // and is then answered.
    void showDifferencesKeepsTheQuestion() {
        QWidget parent;
        const QStringList list = {QStringLiteral("Added   record 3: 06:00:00 1234 SPOT"),
                                  QStringLiteral("Removed record 9: 07:00:00 4321 GONE")};
        QString shownLines;
        QString heading;
        WhenModal(QStringLiteral("MessageBox"), [&](QWidget* box) {
            WhenModal(QStringLiteral("ListWindow"), [&](QWidget* window) {
                shownLines = window->findChild<QPlainTextEdit*>("ListLines")->toPlainText();
                heading = window->findChild<QLabel*>()->text();
                WhenModal(QStringLiteral("MessageBox"), [](QWidget* again) {
                    qobject_cast<QMessageBox*>(again)->button(QMessageBox::Yes)->click();
                });
                window->close();
            });
            box->findChild<QPushButton*>(QStringLiteral("ListButton"))->click();
        });
        const MessageAnswer answer = GuiMergeDisplay::ShowListedMessageBoxWidget(
            &parent, MessageKind::Warning,
            QStringLiteral("The log X already exists.\nThe new log differs from the existing "
                           "one: 1 record added, 1 removed.\nOverwrite it?"),
            MessageButtons::YesNo, QStringLiteral("Show Differences"), list);
        QCOMPARE(answer, MessageAnswer::Yes);
        QCOMPARE(shownLines, list.join('\n'));
        QCOMPARE(heading, QStringLiteral("The log X already exists.\nThe new log differs from "
                                         "the existing one: 1 record added, 1 removed."));
    }

    // The list window is as wide as its longest line (a record listing is wider than the
    // question), within the screen.
    void differencesWindowFitsItsLines() {
        QWidget parent;
        const QString record =
            QStringLiteral("Changed record 12: 06:00:00 1234 ") + QString(64, QLatin1Char('S'));
        const QStringList list = {record, QStringLiteral("Removed record 9: 07:00:00 GONE")};
        int scrollRange = -1;
        bool onScreen = false;
        WhenModal(QStringLiteral("MessageBox"), [&](QWidget* box) {
            WhenModal(QStringLiteral("ListWindow"), [&](QWidget* window) {
                auto* lines = window->findChild<QPlainTextEdit*>("ListLines");
                QApplication::processEvents();
                scrollRange = lines->horizontalScrollBar()->maximum();
                onScreen = window->screen()->availableGeometry().width() >= window->width();
                WhenModal(QStringLiteral("MessageBox"), [](QWidget* again) {
                    qobject_cast<QMessageBox*>(again)->button(QMessageBox::No)->click();
                });
                window->close();
            });
            box->findChild<QPushButton*>(QStringLiteral("ListButton"))->click();
        });
        GuiMergeDisplay::ShowListedMessageBoxWidget(
            &parent, MessageKind::Warning, QStringLiteral("Overwrite it?"), MessageButtons::YesNo,
            QStringLiteral("Show Differences"), list);
        QVERIFY(record.size() > 90);
        QCOMPARE(scrollRange, 0);
        QVERIFY(onScreen);
    }
};

QTEST_MAIN(TestOverwriteQuestion)
#include "tst_overwrite_question.moc"
