/*
 * Draws text lines on printer pages through one painter begun in the constructor. When begin
 * fails, the painter stays inactive and every writeLine returns false. Lines go down from y 0 at
 * fixed spacing.
 */
#include "print_output.h"

#include <QFontMetrics>
#include <QPrinter>

namespace tx::skim {

PrinterTextOutput::PrinterTextOutput(QPrinter* printer, const QFont& font) : printer_(printer) {
    if (!painter_.begin(printer_)) {
        return;
    }
    painter_.setFont(font);
    QFontMetrics fm = painter_.fontMetrics();
    lineHeight_ = std::max(1, fm.lineSpacing());
    ascent_ = fm.ascent();
    pageHeight_ = printer_->pageLayout().paintRectPixels(printer_->resolution()).height();
}

PrinterTextOutput::~PrinterTextOutput() {
    close();
}

bool PrinterTextOutput::writeLine(const QString& text) {
    if (!painter_.isActive()) {
        return false;
    }
    // The y_ > 0 test puts at least one line on each page, so a line taller than the page cannot
    // cause endless empty pages.
    if (y_ > 0 && y_ + lineHeight_ > pageHeight_) {
        if (!printer_->newPage()) {
            return false;
        }
        y_ = 0;
    }
    painter_.drawText(0, y_ + ascent_, text);
    y_ += lineHeight_;
    return true;
}

void PrinterTextOutput::close() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

}  // namespace tx::skim
