#pragma once
// The window both programs show their HTML help in: the page at a topic's anchor, back and
// forward through the pages and anchors visited, the contents, and finding a text in the page.
// Links to other pages of the help open in the window; links to the web go to the desktop's
// browser. One window serves every request; it does not keep the program running. A program
// gives it a title and says whether it follows modal dialogs: opened while a modal dialog is up,
// such a window belongs to that dialog for as long as it is open, so the dialog's modality does
// not block it; when the dialog closes the window stands on its own again.

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;

namespace tx {

// What differs between the programs' help windows.
struct HelpWindowOptions {
    QString title;
    // The window joins the modal dialog that is up when a page is shown (for programs whose
    // dialogs open the help).
    bool followModalDialogs = false;
};

class HelpWindowBase : public QWidget {
    Q_OBJECT

  public:
    HelpWindowBase(const HelpWindowOptions& options, QWidget* parent);

    // Shows the page at the url's anchor and brings the window to the front.
    void showPage(const QUrl& url);
    // Selects the next (or previous) place of the find box's text, wrapping round the page;
    // false when the page does not hold it.
    bool findNext(bool backward = false);

    QTextBrowser* browser() const { return browser_; }
    QLineEdit* findBox() const { return findBox_; }

  protected:
    // The one window of a program's kind, created on first use and gone when the program ends.
    template <class Window>
    static Window* OneWindow() {
        static QPointer<Window> window;
        if (window.isNull()) {
            window = new Window;
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                             window.data(), [] { delete window.data(); });
        }
        return window.data();
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void placeOnScreen();
    void followModalDialog();
    void setOwner(QWidget* owner);

    bool followModalDialogs_;
    QTextBrowser* browser_;
    QLineEdit* findBox_;
    QLabel* findStatus_;
    QToolButton* backButton_;
    QToolButton* forwardButton_;
    QUrl home_;
};

}  // namespace tx
