/*
 * Shows the real Qt dialogs behind the ViewerPrompts interface, turning each cancel into an empty
 * optional or false so callers need not read dialog result codes. Every dialog runs modally
 * through exec, so each call blocks until the user closes it. The print and page set-up dialogs
 * write the user's choices into the printer the caller passes in.
 */
#include "viewer_prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "help_window.h"

namespace tx::skim {

void WidgetPrompts::information(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("File Viewer"), text, QMessageBox::Ok);
}

std::optional<QString> WidgetPrompts::inputText(QWidget* parent, const QString& caption,
                                                const QString& prompt, const QString& initial) {
    bool ok = false;
    QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    // ok is false only on cancel; an accepted empty text still comes back as an empty string, so
    // callers can tell cancel from an empty answer.
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> WidgetPrompts::openFileName(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setNameFilter(QStringLiteral("All Files (*.*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, true);
    // Checking for an empty selection keeps first() below from running on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

std::optional<QFont> WidgetPrompts::chooseFont(QWidget* parent, const QFont& initial) {
    bool ok = false;
    QFont font =
        QFontDialog::getFont(&ok, initial, parent, QString(), QFontDialog::MonospacedFonts);
    if (!ok) {
        return std::nullopt;
    }
    return font;
}

bool WidgetPrompts::runDialog(QDialog* dialog) {
    return dialog->exec() == QDialog::Accepted;
}

std::optional<ViewerPrompts::PrintRange> WidgetPrompts::printDialog(QWidget* parent,
                                                                    QPrinter* printer,
                                                                    bool selectionAvailable) {
    QPrintDialog dialog(printer, parent);
    // The selection choice is offered only when the caller reports a selection; page ranges are
    // always offered.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionAvailable);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    switch (dialog.printRange()) {
        case QAbstractPrintDialog::Selection:
            return PrintRange::Selection;
        case QAbstractPrintDialog::AllPages:
            return PrintRange::All;
        // Any other range, such as a page range or the current page, maps to Pages.
        default:
            return PrintRange::Pages;
    }
}

void WidgetPrompts::printSetup(QWidget* parent, QPrinter* printer) {
    QPageSetupDialog dialog(printer, parent);
    // The result is not needed; an accepted dialog has already written its settings into the
    // printer.
    dialog.exec();
}

void WidgetPrompts::openHelp(const QUrl& url) {
    HelpWindow::Instance()->showPage(url);
}

}  // namespace tx::skim
