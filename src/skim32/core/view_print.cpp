// ViewModel: the text of lines and of the selection for printing.

#include "view_model.h"

#include <algorithm>

namespace tx::skim {

// In hex mode n is a row number and HexLayout renders that row, cut to maxColumns; in text mode a
// line whose start the index does not know yet prints as an empty string.
QString ViewModel::printLine(LineNo n, qint64 maxColumns) const {
    if (mode_ == DisplayMode::Hex) {
        return HexLayout(doc_->size()).render(doc_->bytes(), n).left(maxColumns);
    }
    auto start = doc_->startOfLine(n);
    if (!start) {
        return QString();
    }
    return layout_.render(doc_->bytes(), *start, doc_->lineTextEnd(*start), 0, maxColumns);
}

void ViewModel::forEachSelectedPrintLine(qint64 maxColumns,
                                         const std::function<void(const QString&)>& sink) const {
    if (!hasSelection()) {
        return;
    }
    const Offset lo = selectionBegin();
    const Offset hi = selectionEnd();
    const Offset firstRow = rowBegin(lo);
    const Offset lastRow = rowBegin(hi);
    const bool hex = mode_ == DisplayMode::Hex;
    const qint64 startColumn = hex ? 0 : columnOf(lo);
    const qint64 endColumn = hex ? maxColumns : columnOf(hi);
    // Every row from the selection's first to its last goes to sink; the loop stops after the last
    // row, at the end of the file, or when nextRow does not move forward.
    for (Offset b = firstRow;;) {
        Row r{b, rowTextEnd(b), std::nullopt};
        QString text = rowText(r, 0, maxColumns);
        if (b == lastRow) {
            // Cutting comes before blanking so a one-row selection gets both: columns 3 to 7 of
            // "abcdefghij" are cut to "abcdefg", then blanked to "   defg".
            text.truncate(static_cast<qsizetype>(std::min<qint64>(endColumn, text.size())));
        }
        if (b == firstRow) {
            qsizetype blanks = static_cast<qsizetype>(std::min<qint64>(startColumn, text.size()));
            text.replace(0, blanks, QString(blanks, QLatin1Char(' ')));
        }
        sink(text);
        Offset next = nextRow(b);
        if (b >= lastRow || next >= doc_->size() || next <= b) {
            break;
        }
        b = next;
    }
}

}  // namespace tx::skim
