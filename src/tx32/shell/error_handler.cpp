/*
 * Reports errors that escape the rest of the program. Exceptions thrown while an event is
 * delivered are caught in TxApplication::notify, appended to the error log and shown, and a nested
 * error while one is already being shown is only logged. Anything that reaches std::terminate is
 * logged and written to stderr before the program aborts; InstallTerminateHandler must run first
 * so that this path knows where to log.
 */
#include "error_handler.h"

#include <QDateTime>
#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "message_fit.h"
#include "records/ansi_text.h"
#include "report/error_report.h"
#include "report/report_text.h"

namespace tx {
namespace {

// A function-local static, so the path exists before any handler reads it.
QString& TerminateLogPath() {
    static QString path;
    return path;
}

QString CurrentExceptionText() {
    // Rethrowing the exception in flight is the way its type is found. This must be called only
    // while std::current_exception is non-null, as OnTerminate checks.
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

[[noreturn]] void OnTerminate() {
    QString text = QStringLiteral("The program ended on an unhandled error");
    // When terminate is reached with no current exception, the message stays general.
    if (std::current_exception()) {
        text += QStringLiteral(": ") + CurrentExceptionText();
    }
    AppendErrorLog(TerminateLogPath(), text);
    std::fprintf(stderr, "tx32: %s\n", qPrintable(text));
    std::abort();
}

}  // namespace

void AppendErrorLog(const QString& path, const QString& text) {
    // An empty path turns logging off, and a file that will not open is passed over silently, so
    // logging an error never raises another one.
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;
    }
    // Each entry is a date-time line, the text in the ANSI code page, and a blank line, all with
    // CRLF line endings.
    const std::string entry =
        ReportDateTime(QDateTime::currentDateTime()) + "\r\n" + toAnsi(text) + "\r\n\r\n";
    file.write(entry.data(), static_cast<qint64>(entry.size()));
}

TxApplication::TxApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TxApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        reportError(QStringLiteral("Out of memory."));
    } catch (const std::exception& e) {
        reportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportError(QStringLiteral("Unknown exception"));
    }
    // After a caught exception the event counts as not handled.
    return false;
}

void TxApplication::reportError(const QString& text) {
    AppendErrorLog(errorLogPath_, text);
    // Every error still reaches the log; reporting_ stops a second box from opening when the first
    // box's event loop meets another exception.
    if (reporting_) {
        return;  // an error while showing an error: logged only
    }
    reporting_ = true;
    // Whatever set a busy cursor may not have restored it.
    while (overrideCursor() != nullptr) {
        restoreOverrideCursor();
    }
    // A presenter, when one is set, takes the place of the message box.
    if (presenter_) {
        presenter_(text);
    } else {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Tandemix"), QString(),
                        QMessageBox::Ok, activeWindow());
        FitMessageBox(box, text);
        box.exec();
    }
    reporting_ = false;
}

void InstallTerminateHandler(const QString& logPath) {
    TerminateLogPath() = logPath;
    // Replaces whatever terminate handler was installed before.
    std::set_terminate(OnTerminate);
}

}  // namespace tx
