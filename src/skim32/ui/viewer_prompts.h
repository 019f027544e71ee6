#pragma once

#include <QFont>
#include <QString>
#include <QUrl>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace tx::skim {

// Every modal question, message and standard dialog of the viewer goes through this interface,
// so the windows can be driven by tests without blocking boxes. WidgetPrompts shows the real
// dialogs; tests answer from a script.
class ViewerPrompts {
  public:
    enum class PrintRange { All, Selection, Pages };

    virtual ~ViewerPrompts() = default;

    // An information message with an OK button.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // An input box; empty when cancelled.
    virtual std::optional<QString> inputText(QWidget* parent, const QString& caption,
                                             const QString& prompt, const QString& initial) = 0;
    // The open dialog ("All Files (*.*)", existing files only); empty when cancelled.
    virtual std::optional<QString> openFileName(QWidget* parent) = 0;
    // The font dialog offering fixed-pitch fonts; empty when cancelled.
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;
    // Shows one of the program's own dialogs modally; true when it was closed with OK.
    virtual bool runDialog(QDialog* dialog) = 0;
    // The print dialog for `printer`; empty when cancelled.
    virtual std::optional<PrintRange> printDialog(QWidget* parent, QPrinter* printer,
                                                  bool selectionAvailable) = 0;
    // The printer set-up dialog.
    virtual void printSetup(QWidget* parent, QPrinter* printer) = 0;
    // Opens the help at `url`.
    virtual void openHelp(const QUrl& url) = 0;
};

// The real dialogs.
class WidgetPrompts : public ViewerPrompts {
  public:
    void information(QWidget* parent, const QString& text) override;
    std::optional<QString> inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    std::optional<QString> openFileName(QWidget* parent) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
    bool runDialog(QDialog* dialog) override;
    std::optional<PrintRange> printDialog(QWidget* parent, QPrinter* printer,
                                          bool selectionAvailable) override;
    void printSetup(QWidget* parent, QPrinter* printer) override;
    void openHelp(const QUrl& url) override;
};

}  // namespace tx::skim
