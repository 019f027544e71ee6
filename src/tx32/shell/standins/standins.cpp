/*
 * Gives the shell's small dialogs and widgets plain Qt bodies. The date and report pickers are
 * bare dialogs over a calendar or a list, and the splash closes and deletes itself after 2.5
 * seconds. Preferences are reread from the settings file, and a help topic goes either to a
 * handler set at run time or to a local HTML page.
 */
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "aled.h"
#include "date_pick.h"
#include "error_report_picker.h"
#include "help_router.h"
#include "splash.h"
#include "user_prefs.h"

namespace tx {

TALed::TALed(QWidget* parent) : QWidget(parent) {
    setFixedSize(22, 22);
}

void TALed::setValue(bool value) {
    value_ = value;
    update();
}

void TALed::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Leaves a 2-pixel margin, so at 22 by 22 the lit square is 18 by 18.
    p.fillRect(rect().adjusted(2, 2, -2, -2), value_ ? trueColor_ : falseColor_);
}

void TALed::mouseReleaseEvent(QMouseEvent*) {
    emit clicked();
}

// The station, settings and display arguments go unused; mergeDate returns whatever the calendar
// has selected when it is read.
TDatePick::TDatePick(const StationConfig&, TIniEditor&, MergeDisplay&, QWidget* parent)
    : QDialog(parent), calendar_(new QCalendarWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calendar_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QDate TDatePick::mergeDate() const {
    return calendar_->selectedDate();
}

TTXSplash::TTXSplash(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
    setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    QTimer::singleShot(2500, this, &QWidget::close);
    // With WA_DeleteOnClose, the timed close also deletes the window, so a pointer to it does not
    // outlive the 2.5 seconds.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(400, 233);
}

void TTXSplash::setText(const QString& text) {
    label_->setText(text);
}

void OpenPreferences(TIniEditor& ini, MergeDisplay&, RunOptions& options, QWidget*) {
    // Resetting first means that anything ReadRunOptions leaves alone ends at its default rather
    // than keeping an earlier value.
    options = RunOptions{};
    ReadRunOptions(ini, options);
}

TErrorRptForm::TErrorRptForm(const QStringList& stationList, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
    for (const QString& entry : stationList) {
        // Only the part before the first tab is listed. Row numbers match the entries' positions,
        // and selectedIndex gives -1 when there is no current row.
        list_->addItem(entry.section(QLatin1Char('\t'), 0, 0));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
}

int TErrorRptForm::selectedIndex() const {
    return list_->currentRow();
}

namespace {
// A function-local static, so the handler exists before its first use whatever the initialisation
// order.
std::function<void(int)>& HelpHandler() {
    static std::function<void(int)> handler;
    return handler;
}
}  // namespace

void OpenHelpTopic(int context) {
    if (HelpHandler()) {
        HelpHandler()(context);
        return;
    }
    QUrl url = QUrl::fromLocalFile(QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/help/tx32.html"));
    // Context 0 opens the page itself; any other context adds a fragment such as ctx-12.
    if (context != 0) {
        url.setFragment(QStringLiteral("ctx-%1").arg(context));
    }
    QDesktopServices::openUrl(url);
}

void SetHelpTopicHandler(std::function<void(int)> handler) {
    HelpHandler() = std::move(handler);
}

}  // namespace tx
