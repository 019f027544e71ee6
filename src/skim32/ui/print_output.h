#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

class QPrinter;

namespace tx::skim {

// Text output to a printer: lines go down the page in the given font, and a new page starts
// when a page is full. The job ends when the output is closed or destroyed, also after an error.
class PrinterTextOutput {
  public:
    PrinterTextOutput(QPrinter* printer, const QFont& font);
    ~PrinterTextOutput();
    PrinterTextOutput(const PrinterTextOutput&) = delete;
    PrinterTextOutput& operator=(const PrinterTextOutput&) = delete;

    bool isOpen() const { return painter_.isActive(); }
    bool writeLine(const QString& text);
    void close();

  private:
    QPrinter* printer_;
    QPainter painter_;
    int y_ = 0;
    int lineHeight_ = 0;
    int ascent_ = 0;
    int pageHeight_ = 0;
};

}  // namespace tx::skim
