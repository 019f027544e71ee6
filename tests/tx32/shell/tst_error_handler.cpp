// The application-wide error handler: an exception escaping an event handler is appended to
// the error log and shown, and the program goes on handling events.

#include <QtTest>
#include <stdexcept>

#include "error_handler.h"
#include "file_helpers.h"

using namespace tx;

namespace {

// Throws on its first user event.
class Thrower : public QObject {
  public:
    int events = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User && ++events == 1) {
            throw std::runtime_error("Disk went away");
        }
        return QObject::event(e);
    }
};

}  // namespace

class TestErrorHandler : public QObject {
    Q_OBJECT

  private slots:
    void escapedExceptionIsLoggedAndShown() {
        auto* app = qobject_cast<TxApplication*>(qApp);
        QVERIFY(app != nullptr);
        QTemporaryDir dir;
        const QString log = dir.path() + "/tx32_err.log";
        app->setErrorLogPath(log);
        QStringList shown;
        app->setErrorPresenter([&](const QString& text) { shown << text; });

        Thrower thrower;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QEvent first(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &first);
        QCOMPARE(shown, QStringList{"Disk went away"});
        QVERIFY(QApplication::overrideCursor() == nullptr);  // the busy cursor is gone

        // The program goes on: the next event is handled normally.
        QEvent next(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &next);
        QCOMPARE(thrower.events, 2);
        QCOMPARE(shown.size(), 1);

        // Through the event loop as well, and every error is appended.
        QTimer::singleShot(0, [] { throw std::logic_error("Second fault"); });
        QTRY_COMPARE(shown.size(), 2);
        const std::string text = tx::test::ReadBytes(log);
        QVERIFY(text.find("Disk went away\r\n") != std::string::npos);
        QVERIFY(text.find("Second fault\r\n") != std::string::npos);
        QVERIFY(text.find("Disk went away") < text.find("Second fault"));
    }

    void unwritableLogLosesOnlyTheEntry() {
        AppendErrorLog(QStringLiteral("/nonexistent-dir/tx32_err.log"), QStringLiteral("x"));
        AppendErrorLog(QString(), QStringLiteral("x"));
    }
};

int main(int argc, char** argv) {
    TxApplication app(argc, argv);
    TestErrorHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_error_handler.moc"
