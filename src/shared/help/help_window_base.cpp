/*
 * Builds the help window as a toolbar of back, forward, contents and find controls over a text
 * browser, and wires them together; the browser's history signals keep back and forward enabled
 * only when they can act. showPage is the entry point: when the options ask for it, it first hands
 * the window to the modal dialog that is up, then loads the page or scrolls to its anchor and
 * raises the window. The first page that exists becomes home_, which the contents button returns
 * to. While a dialog owns the window, the window filters that dialog's events; when the dialog
 * hides, the window moves to the next modal dialog or stands alone again. findNext searches the
 * page and wraps round once.
 */
#include "help/help_window_base.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tx {

namespace {

// The icon comes from parent's style, so parent must not be null. A non-empty key becomes the
// button's shortcut and is named in its tooltip beside the text.
QToolButton* ToolButton(const char* name, const QString& text, QStyle::StandardPixmap icon,
                        const QKeySequence& key, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    if (!key.isEmpty()) {
        button->setShortcut(key);
        button->setToolTip(
            QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
    }
    return button;
}

}  // namespace

HelpWindowBase::HelpWindowBase(const HelpWindowOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window), followModalDialogs_(options.followModalDialogs) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(options.title);
    // Closing the main window ends the program even while the help is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    backButton_ = ToolButton("HelpBack", QStringLiteral("Back"), QStyle::SP_ArrowBack,
                             QKeySequence::Back, this);
    forwardButton_ = ToolButton("HelpForward", QStringLiteral("Forward"), QStyle::SP_ArrowForward,
                                QKeySequence::Forward, this);
    auto* contentsButton = ToolButton("HelpContents", QStringLiteral("Contents"),
                                      QStyle::SP_DirHomeIcon, QKeySequence(), this);
    findBox_ = new QLineEdit(this);
    findBox_->setObjectName(QStringLiteral("HelpFind"));
    findBox_->setPlaceholderText(QStringLiteral("Find in page"));
    findBox_->setClearButtonEnabled(true);
    // Keeps room for about 24 characters of the box's own font, however much the toolbar is
    // squeezed.
    findBox_->setMinimumWidth(findBox_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
    auto* previousButton = ToolButton("HelpFindPrevious", QStringLiteral("Previous"),
                                      QStyle::SP_ArrowUp, QKeySequence::FindPrevious, this);
    auto* nextButton = ToolButton("HelpFindNext", QStringLiteral("Next"), QStyle::SP_ArrowDown,
                                  QKeySequence::FindNext, this);
    findStatus_ = new QLabel(this);
    findStatus_->setObjectName(QStringLiteral("HelpFindStatus"));

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setOpenExternalLinks(true);  // web links go to the desktop's browser

    auto* tools = new QHBoxLayout;
    tools->addWidget(backButton_);
    tools->addWidget(forwardButton_);
    tools->addWidget(contentsButton);
    tools->addStretch();
    tools->addWidget(findBox_);
    tools->addWidget(previousButton);
    tools->addWidget(nextButton);
    tools->addWidget(findStatus_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(tools);
    // Stretch factor 1 gives the browser all the height the toolbar leaves.
    layout->addWidget(browser_, 1);

    // Both start disabled because the browser has no history yet; afterwards its backwardAvailable
    // and forwardAvailable signals keep them in step.
    backButton_->setEnabled(false);
    forwardButton_->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QWidget::setEnabled);
    connect(backButton_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forwardButton_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    // Goes to the first page shown, without its anchor; until a page has been shown home_ is
    // invalid and the button does nothing.
    connect(contentsButton, &QToolButton::clicked, this, [this] {
        if (home_.isValid()) {
            browser_->setSource(home_.adjusted(QUrl::RemoveFragment));
        }
    });
    connect(findBox_, &QLineEdit::returnPressed, this, [this] { findNext(); });
    // Any edit clears an old "Not found" until the next search.
    connect(findBox_, &QLineEdit::textChanged, findStatus_, &QLabel::clear);
    connect(nextButton, &QToolButton::clicked, this, [this] { findNext(); });
    connect(previousButton, &QToolButton::clicked, this, [this] { findNext(true); });
    // As a window action the Find shortcut works wherever focus is in the window; selecting the
    // box's text lets the reader type a new search over it.
    auto* findKey = new QAction(this);
    findKey->setShortcut(QKeySequence::Find);
    connect(findKey, &QAction::triggered, this, [this] {
        findBox_->setFocus();
        findBox_->selectAll();
    });
    addAction(findKey);
    placeOnScreen();
}

// Example: on a 1024 by 600 available area the bound is 1016 by 566, so the wanted 760 by 640
// becomes 760 by 566, and the 768 by 600 frame is centred on the area.
void HelpWindowBase::placeOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024 by 768 area is assumed.
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Room for the page's text at a comfortable width, never more than the screen gives (less
    // a title bar and border the window manager adds).
    const QSize wanted(std::max(760, sizeHint().width()), 640);
    const QSize size = wanted.boundedTo(area.size() - QSize(8, 34));
    resize(size);
    // The centred rectangle includes the guessed frame, so its top-left is where the window's
    // frame should start.
    QRect frame(QPoint(), size + QSize(8, 34));
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

// Reparents under owner, or makes the window parentless for nullptr, and moves the Hide watch from
// the old parent to the new one.
void HelpWindowBase::setOwner(QWidget* owner) {
    if (QWidget* old = parentWidget()) {
        old->removeEventFilter(this);
    }
    // A new parent hides the window; it comes back where it was.
    const bool shown = isVisible();
    const QRect frame = geometry();
    // Qt::Window is kept so the widget stays a separate top-level window instead of being embedded
    // in owner.
    setParent(owner, windowFlags() | Qt::Window);
    setGeometry(frame);
    if (owner != nullptr) {
        owner->installEventFilter(this);
    }
    if (shown) {
        show();
    }
}

// Skipped when the dialog that is up already owns the window.
void HelpWindowBase::followModalDialog() {
    if (!followModalDialogs_) {
        return;
    }
    // A modal dialog blocks every window but its own (its child windows); the help window
    // joins the dialog that is up.
    QWidget* modal = QApplication::activeModalWidget();
    // The window itself is never taken as its owner, even when it is the active modal widget.
    QWidget* owner = modal != nullptr && modal != this ? modal->window() : nullptr;
    if (owner != nullptr && owner != parentWidget()) {
        setOwner(owner);
    }
}

bool HelpWindowBase::eventFilter(QObject* watched, QEvent* event) {
    // The dialog closes: the window must not close or go with it. Hidden with the dialog, it is
    // shown again unless the reader had closed it.
    if (watched == parentWidget() && event->type() == QEvent::Hide) {
        // Read before setOwner, because reparenting hides the window and would make every case
        // look closed by the reader.
        const bool closedByReader = isHidden();
        // The modal widget may still be the dialog being hidden; skipping it hands the window to
        // an outer dialog still up, or leaves it standing alone.
        QWidget* next = QApplication::activeModalWidget();
        if (next == parentWidget()) {
            next = nullptr;
        }
        setOwner(next != nullptr ? next->window() : nullptr);
        if (!closedByReader && !isVisible()) {
            show();
        }
    }
    // The event is passed on, not consumed, so the dialog hides as usual.
    return QWidget::eventFilter(watched, event);
}

// followModalDialog runs before show, so the window appears already owned by the dialog that would
// otherwise block it.
void HelpWindowBase::showPage(const QUrl& url) {
    followModalDialog();
    const QString file = url.toLocalFile();
    // A missing local file gets a page naming the escaped path instead of a blank browser, and
    // does not become home_; other schemes go straight to the browser.
    if (url.isLocalFile() && !QFileInfo(file).isFile()) {
        browser_->setHtml(QStringLiteral("<h2>The manual is not here</h2><p>It was looked for "
                                         "at %1.</p>")
                              .arg(file.toHtmlEscaped()));
    } else {
        if (!home_.isValid()) {
            home_ = url.adjusted(QUrl::RemoveFragment);
        }
        // The same address again still goes to its anchor (the reader may have scrolled away).
        if (browser_->source() == url && url.hasFragment()) {
            browser_->scrollToAnchor(url.fragment());
        } else {
            browser_->setSource(url);
        }
    }
    // Restores a minimized window so that raising and activating it brings it into view.
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

bool HelpWindowBase::findNext(bool backward) {
    const QString text = findBox_->text();
    // Empty text clears the status and reports nothing found, without searching.
    if (text.isEmpty()) {
        findStatus_->clear();
        return false;
    }
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // The search starts from the current cursor; after a miss the cursor moves to the start (or to
    // the end when searching backward) for one more try, so a text absent from the page fails
    // after a single pass.
    bool found = browser_->find(text, flags);
    if (!found) {
        // Wrap round to the other end of the page.
        QTextCursor cursor = browser_->textCursor();
        cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        browser_->setTextCursor(cursor);
        found = browser_->find(text, flags);
    }
    findStatus_->setText(found ? QString() : QStringLiteral("Not found"));
    return found;
}

}  // namespace tx
