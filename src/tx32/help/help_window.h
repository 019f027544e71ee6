#pragma once
// The program's own window for its manual: the page at a topic's anchor, back and forward
// through the pages and anchors visited, the contents, and finding a text in the page. Links
// to other pages of the manual open in the window; links to the web go to the desktop's
// browser. One window serves every request; it does not keep the program running. Opened while
// a modal dialog is up, the window belongs to that dialog for as long as it is open, so the
// dialog's modality does not block it; when the dialog closes the window stands on its own again.

#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;

namespace tx {

class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    // The one help window, created on first use and gone when the program ends.
    static HelpWindow* Instance();

    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the page at the url's anchor and brings the window to the front.
    void showPage(const QUrl& url);
    // Selects the next (or previous) place of the find box's text, wrapping round the page;
    // false when the page does not hold it.
    bool findNext(bool backward = false);

    QTextBrowser* browser() const { return browser_; }
    QLineEdit* findBox() const { return findBox_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void placeOnScreen();
    void followModalDialog();
    void setOwner(QWidget* owner);

    QTextBrowser* browser_;
    QLineEdit* findBox_;
    QLabel* findStatus_;
    QToolButton* backButton_;
    QToolButton* forwardButton_;
    QUrl home_;
};

}  // namespace tx
