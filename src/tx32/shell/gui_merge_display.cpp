#include "gui_merge_display.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "aled.h"
#include "main_menus.h"
#include "merge_view.h"
#include "message_fit.h"
#include "records/ansi_text.h"
#include "screen_fit.h"
#include "startup.h"

namespace tx {
namespace {

QString Shown(std::string_view text) {
    QString shown = fromAnsi(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    return shown;
}

// Whether w is the main window or a window of its own (Log Edit, the board, a dialog).
bool OneOfOurs(const QWidget* w, const QWidget* main) {
    for (; w != nullptr; w = w->parentWidget()) {
        if (w == main) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Remembers the window of ours the operator last worked in: the last one activated that is not
// a passing modal dialog or popup (a file dialog, a message box, a menu).
class GuiMergeDisplay::ActivationWatch : public QObject {
  public:
    explicit ActivationWatch(QWidget* main) : main_(main) { qApp->installEventFilter(this); }
    ~ActivationWatch() override {
        if (qApp != nullptr) {
            qApp->removeEventFilter(this);
        }
    }
    ActivationWatch(const ActivationWatch&) = delete;
    ActivationWatch& operator=(const ActivationWatch&) = delete;

    QWidget* last() const { return last_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !w->isModal() && w->windowType() != Qt::Popup &&
                w->windowType() != Qt::ToolTip && OneOfOurs(w, main_)) {
                last_ = w;
            }
        }
        return false;
    }

  private:
    QPointer<QWidget> main_;
    QPointer<QWidget> last_;
};

GuiMergeDisplay::GuiMergeDisplay(const Widgets& widgets)
    : w_(widgets), watch_(std::make_unique<ActivationWatch>(widgets.window)) {}

GuiMergeDisplay::~GuiMergeDisplay() = default;

MessageAnswer GuiMergeDisplay::ShowMessageBoxWidget(QWidget* parent, MessageKind kind,
                                                    const QString& text, MessageButtons buttons) {
    return ShowListedMessageBoxWidget(parent, kind, text, buttons, QString(), {});
}

MessageAnswer GuiMergeDisplay::ShowListedMessageBoxWidget(QWidget* parent, MessageKind kind,
                                                          const QString& text,
                                                          MessageButtons buttons,
                                                          const QString& listCaption,
                                                          const QStringList& list) {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(kApplicationTitle);
    switch (kind) {
        case MessageKind::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageKind::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageKind::Plain:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MessageKind::Confirmation:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    FitMessageBox(box, text);
    QPushButton* listButton = nullptr;
    QAbstractButton* clicked = nullptr;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box,
                     [&clicked](QAbstractButton* button) { clicked = button; });
    if (!listCaption.isEmpty()) {
        listButton = box.addButton(listCaption, QMessageBox::ActionRole);
        listButton->setObjectName(QStringLiteral("ListButton"));
        // The list opens over the question, headed by what the question says (its lines
        // without the question itself); the question stays for the answer.
        QStringList said = text.split(QLatin1Char('\n'));
        said.removeIf(
            [](const QString& line) { return line.trimmed().endsWith(QLatin1Char('?')); });
        const QString title = listCaption.section(QLatin1Char(' '), 1);
        QObject::connect(listButton, &QPushButton::clicked, &box,
                         [&box, title, heading = said.join(QLatin1Char('\n')), &list] {
                             ShowListWindow(&box, title, heading, list);
                         });
    }
    QApplication::beep();
    int result = 0;
    do {
        clicked = nullptr;
        if (box.defaultButton() != nullptr) {
            box.defaultButton()->setFocus();  // Enter answers, not opens the list again
        }
        result = box.exec();
    } while (listButton != nullptr && clicked == listButton);  // ask again after the list
    switch (result) {
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        default:
            // A Yes/No box closed without a button counts as No.
            return buttons == MessageButtons::Ok      ? MessageAnswer::Ok
                   : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                      : MessageAnswer::Cancel;
    }
}

void GuiMergeDisplay::ShowListWindow(QWidget* parent, const QString& title, const QString& heading,
                                     const QStringList& list) {
    QDialog window(parent);
    window.setObjectName(QStringLiteral("ListWindow"));
    window.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(heading, &window);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* lines = new QPlainTextEdit(&window);
    lines->setObjectName(QStringLiteral("ListLines"));
    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lines->setPlainText(list.join(QLatin1Char('\n')));
    layout->addWidget(lines, 1);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    QObject::connect(close, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(close);
    // Wide enough for the longest line where the screen has room; the lines scroll beyond.
    const QFontMetrics metrics(lines->font());
    int longest = 0;
    for (const QString& line : list) {
        longest = std::max(longest, metrics.horizontalAdvance(line));
    }
    const QMargins margins = layout->contentsMargins();
    const int scrollBar = lines->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lines);
    const int wanted = longest + 2 * lines->frameWidth() +
                       2 * static_cast<int>(lines->document()->documentMargin()) + scrollBar +
                       margins.left() + margins.right() + 4;
    const QSize room = WindowRoom(&window);
    window.resize(std::min(std::max(wanted, window.sizeHint().width()), room.width()),
                  std::min({metrics.lineSpacing() * (static_cast<int>(list.size()) + 8), 560,
                            room.height()}));
    window.exec();
}

MessageAnswer GuiMergeDisplay::showMessage(MessageKind kind, std::string_view text,
                                           MessageButtons buttons) {
    // The box gets the normal arrow; the busy cursor comes back after it.
    const bool busy = busyDepth_ > 0;
    if (busy) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    const QString shown = Shown(text);
    const MessageAnswer answer = presenter_
                                     ? presenter_(kind, shown, buttons)
                                     : ShowMessageBoxWidget(messageParent(), kind, shown, buttons);
    if (busy) {
        QApplication::restoreOverrideCursor();
    }
    return answer;
}

MessageAnswer GuiMergeDisplay::showMessageWithList(MessageKind kind, std::string_view text,
                                                   MessageButtons buttons,
                                                   std::string_view listCaption,
                                                   const std::vector<std::string>& list) {
    if (list.empty() || (!listedPresenter_ && presenter_)) {
        return showMessage(kind, text, buttons);
    }
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(list.size()));
    for (const std::string& line : list) {
        lines << fromAnsi(line);
    }
    const bool busy = busyDepth_ > 0;
    if (busy) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    const QString shown = Shown(text);
    const QString caption = fromAnsi(listCaption);
    const MessageAnswer answer =
        listedPresenter_
            ? listedPresenter_(kind, shown, buttons, caption, lines)
            : ShowListedMessageBoxWidget(messageParent(), kind, shown, buttons, caption, lines);
    if (busy) {
        QApplication::restoreOverrideCursor();
    }
    return answer;
}

QWidget* GuiMergeDisplay::messageParent() const {
    // A message comes up over the window of ours the operator works in (Log Edit, the board, a
    // dialog), not over the main window behind it. A dialog of ours that is open takes every
    // click, so a message goes over it; else the window the action was started in, even when
    // a file dialog or a question has just closed and no window is active for a moment.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && OneOfOurs(modal, w_.window)) {
        return modal;
    }
    if (acting_ != nullptr && acting_->isVisible()) {
        return acting_;
    }
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && OneOfOurs(active, w_.window)) {
        return active;
    }
    QWidget* last = watch_->last();
    if (last != nullptr && last->isVisible()) {
        return last;
    }
    return w_.window;
}

void GuiMergeDisplay::clearMemo() {
    w_.mainPanel->mergeView()->memo()->clear();
}

void GuiMergeDisplay::addMemoLine(std::string_view text) {
    StatusMemo* memo = w_.mainPanel->mergeView()->memo();
    memo->addLine(fromAnsi(text));
    memo->repaint();
}

void GuiMergeDisplay::clearChecks() {
    w_.mainPanel->mergeView()->checkList()->clearTicks();
    // A new run: the third meter is the inventory's again until the time fix-up takes it.
    w_.mainPanel->mergeView()->gauges()->setThirdCaption(QStringLiteral("Inventory"));
}

void GuiMergeDisplay::tickCheck(CheckItem item) {
    MergeCheckList* list = w_.mainPanel->mergeView()->checkList();
    list->tick(static_cast<int>(item));
    list->viewport()->repaint();
}

void GuiMergeDisplay::setMeter(Meter meter, int percent) {
    w_.mainPanel->mergeView()->gauges()->setMeter(meter, percent);
    // The meters move while a reader runs: let the window repaint and be moved meanwhile.
    processEvents();
}

void GuiMergeDisplay::setThirdMeterCaption(std::string_view caption) {
    w_.mainPanel->mergeView()->gauges()->setThirdCaption(fromAnsi(caption));
}

void GuiMergeDisplay::showErrorPanel() {
    w_.errorPanel->show();
}

void GuiMergeDisplay::setLed(bool blinking) {
    w_.led->setValue(blinking);
}

void GuiMergeDisplay::showMergeView() {
    w_.mainPanel->showMergeView();
}

void GuiMergeDisplay::setMenuEnabled(MenuCommand command, bool enabled) {
    w_.menus->setCommandEnabled(command, enabled);
}

void GuiMergeDisplay::setBusy(bool busy) {
    if (busy) {
        ++busyDepth_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0) {
        --busyDepth_;
        QApplication::restoreOverrideCursor();
    }
}

void GuiMergeDisplay::processEvents() {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace tx
