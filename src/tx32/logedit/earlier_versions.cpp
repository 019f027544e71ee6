/*
 * Lists the day's kept versions of the output log, each compared once with the current log when
 * the list is filled. Choosing a row shows that comparison's summary and listing. Restore asks
 * through the MergeDisplay, restores the version and reports the outcome there, then calls the
 * restored callback on success. Every attempt ends in a full refill, so versions_, comparisons_
 * and the list rows always share one order.
 */
#include "earlier_versions.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "records/ansi_text.h"
#include "report/error_report.h"
#include "report/log_diff.h"
#include "report/report_text.h"

namespace tx {

EarlierVersionsDialog::EarlierVersionsDialog(const StationDay& day, const HistoryLimits& limits,
                                             MergeDisplay& display, std::function<void()> restored,
                                             QWidget* parent)
    : QDialog(parent),
      day_(day),
      limits_(limits),
      display_(display),
      restored_(std::move(restored)) {
    setObjectName(QStringLiteral("EarlierVersionsDialog"));
    setWindowTitle(QStringLiteral("Earlier Versions of the Log"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Kept versions of %1, newest first:")
                                   .arg(QDir::toNativeSeparators(day_.path(DayFile::OutputLog))),
                               this);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("Versions"));
    layout->addWidget(list_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Differences against the current log:"), this));
    differences_ = new QPlainTextEdit(this);
    differences_->setObjectName(QStringLiteral("Differences"));
    differences_->setReadOnly(true);
    differences_->setLineWrapMode(QPlainTextEdit::NoWrap);
    differences_->setFont(QFont(QStringLiteral("Courier New")));
    layout->addWidget(differences_, 2);

    auto* buttons = new QDialogButtonBox(this);
    restoreButton_ = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::ActionRole);
    restoreButton_->setObjectName(QStringLiteral("Restore"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("Close"));
    layout->addWidget(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(restoreButton_, &QPushButton::clicked, this, [this] { restoreSelected(); });
    // fill also calls showDifferences itself, so the pane matches the list even when no row change
    // is signalled.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { showDifferences(); });
    resize(640, 480);
    fill();
}

void EarlierVersionsDialog::fill() {
    // versions_ and comparisons_ are filled in the same order, so list row i, versions_[i] and
    // comparisons_[i] describe one version.
    versions_ = ListKeptVersions(day_);
    comparisons_.clear();
    list_->clear();
    for (const KeptVersion& version : versions_) {
        comparisons_.push_back(CompareVersionWithCurrentLog(day_, version, kReportedDifferences));
        const VersionComparison& comparison = comparisons_.back();
        // The item text is built as ANSI bytes and converted once. Each CRLF becomes LF so the
        // summary sits on a second line of the item. A count of exactly 1 reads "record"; any
        // other count reads "records".
        list_->addItem(
            fromAnsi(ReportDateTime(version.replacedAt) + "  (" + toAnsi(version.id) + ")  " +
                     GroupedCount(static_cast<long long>(comparison.recordCount), false) +
                     (comparison.recordCount == 1 ? " record" : " records") + "\r\n" +
                     comparison.summary)
                .replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }
    // The placeholder row has no entry in versions_ or comparisons_, so the bounds checks in
    // showDifferences and restoreSelected treat it as no selection.
    if (versions_.empty()) {
        list_->addItem(QStringLiteral("No earlier versions of this log are kept."));
        list_->setEnabled(false);
    } else {
        list_->setEnabled(true);
        list_->setCurrentRow(0);
    }
    restoreButton_->setEnabled(!versions_.empty());
    showDifferences();
}

void EarlierVersionsDialog::showDifferences() {
    const int row = list_->currentRow();
    // A row of -1 (nothing current) or a row past the comparisons, such as the placeholder, clears
    // the pane.
    if (row < 0 || static_cast<std::size_t>(row) >= comparisons_.size()) {
        differences_->clear();
        return;
    }
    const VersionComparison& comparison = comparisons_[static_cast<std::size_t>(row)];
    std::string text = comparison.summary + "\n";
    for (const std::string& line : comparison.listing) {
        text += line + "\n";
    }
    differences_->setPlainText(fromAnsi(text));
}

bool EarlierVersionsDialog::restoreSelected() {
    const int row = list_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= versions_.size()) {
        return false;
    }
    const KeptVersion version = versions_[static_cast<std::size_t>(row)];
    const MessageAnswer answer =
        ShowMessageBox(display_,
                       "Restore the log of " + ReportDateTime(version.replacedAt) +
                           "? The current log is kept and can be restored later.",
                       MessageKind::Confirmation, MessageButtons::YesNo);
    // Any answer but Yes, including a dismissed box, returns before anything is restored.
    if (answer != MessageAnswer::Yes) {
        return false;
    }
    const RestoreOutcome outcome = RestoreKeptVersion(day_, version.id, limits_);
    const bool done = outcome.result == RestoreOutcome::Result::Restored;
    ShowMessageBox(display_, outcome.message,
                   done ? MessageKind::Information : MessageKind::Warning);
    // The callback runs only after a successful restore, and only when one was given.
    if (done && restored_) {
        restored_();
    }
    // Refilled after failed restores too, so the list shows the versions kept after this attempt.
    fill();
    return done;
}

}  // namespace tx
