#pragma once
// The program's last line of defence: an error that escapes an event handler is appended to
// "tx32_err.log" and shown, and the program goes on. A terminate (an exception nobody can
// catch) is logged before the program ends.

#include <QApplication>
#include <functional>

namespace tx {

inline const QString kErrorLogName = QStringLiteral("tx32_err.log");

// Appends one entry: date and time, the text, an empty line. Failures are ignored.
void AppendErrorLog(const QString& path, const QString& text);

class TxApplication : public QApplication {
    Q_OBJECT
  public:
    TxApplication(int& argc, char** argv);

    void setErrorLogPath(const QString& path) { errorLogPath_ = path; }
    QString errorLogPath() const { return errorLogPath_; }
    // How the error is shown; a message box unless replaced (tests).
    void setErrorPresenter(std::function<void(const QString&)> presenter) {
        presenter_ = std::move(presenter);
    }

    bool notify(QObject* receiver, QEvent* event) override;

    // Logs and shows an error caught at the top of an event.
    void reportError(const QString& text);

  private:
    QString errorLogPath_;
    std::function<void(const QString&)> presenter_;
    bool reporting_ = false;
};

// Logs an uncaught exception to logPath before the program ends.
void InstallTerminateHandler(const QString& logPath);

}  // namespace tx
