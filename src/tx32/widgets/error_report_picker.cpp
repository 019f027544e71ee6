/*
 * Builds a dialog listing the configured stations' call letters, then reports which row was picked
 * and whether the choice was confirmed. OK, a double-click on a row and Enter on the default
 * button all go through confirm. Cancel and an unmodified Escape go through cancel. confirmed_
 * starts true, so any other way of closing keeps the answer confirmed.
 */
#include "error_report_picker.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tx {

TErrorRptForm::TErrorRptForm(const QStringList& stationList, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TErrorRptForm"));
    setWindowTitle(QStringLiteral("Select Error Report to View"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* group = new QGroupBox(QStringLiteral("Configured Stations"), this);
    group->setObjectName(QStringLiteral("StationsGroup"));
    list_ = new QListWidget(group);
    list_->setObjectName(QStringLiteral("ErrorFileList"));
    list_->setToolTip(QStringLiteral("Select the station to view"));
    for (const QString& entry : stationList) {
        // section(..., 0, 0) keeps the text up to the first tab, or the whole entry when it has
        // none, so rows match stationList by position.
        list_->addItem(entry.section(QLatin1Char('\t'), 0, 0));
    }
    // No row starts current, so selectedIndex stays -1 until the user picks one.
    list_->setCurrentRow(-1);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(list_);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setToolTip(QStringLiteral("View error for selected station"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setToolTip(QStringLiteral("Cancel error file viewing"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TErrorRptForm::confirm);
    connect(cancel, &QPushButton::clicked, this, &TErrorRptForm::cancel);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TErrorRptForm::confirm);

    // The layout's hint wins wherever it asks for more than the 281 by 334 floor.
    resize(std::max(281, sizeHint().width()), std::max(334, sizeHint().height()));
    list_->setFocus();
}

int TErrorRptForm::selectedIndex() const {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? -1 : list_->row(selected.first());
}

void TErrorRptForm::confirm() {
    confirmed_ = true;
    accept();
}

void TErrorRptForm::cancel() {
    confirmed_ = false;
    QDialog::reject();
}

void TErrorRptForm::keyPressEvent(QKeyEvent* event) {
    // Escape with any modifier, and every other key, goes to QDialog's own handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tx
