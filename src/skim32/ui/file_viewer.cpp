/*
 * Shows one ViewerDocument through a ViewModel in a scroll area: it paints the visible rows, turns
 * keys, mouse and wheel input into model calls, and copies selections to the clipboard. It also
 * follows the file on disk. A QFileSystemWatcher (debounced by settleTimer_) and a periodic
 * pollTimer_ both lead to checkFile(), which appends growth, reloads a rewrite, or marks the file
 * deleted or unreadable. While the line index is still being built, indexTimer_ polls it until the
 * count is known. Every state change ends in changed(), which resyncs the scroll bars, repaints
 * and emits statusChanged; wantedPlace_ keeps a caret target that a shortened file could not reach
 * until the file grows back.
 */
#include "file_viewer.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "text_layout.h"

namespace tx::skim {

namespace {

// Asks for the fixed-pitch face at 10 points; if the resolved font is not fixed pitch, it uses the
// system's fixed font at the same size, because column arithmetic below assumes equal-width cells.
QFont InitialFont() {
    // The classic fixed-pitch screen font; fontconfig substitutes the system's monospace face.
    QFont font(QStringLiteral("Fixedsys"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(10);
    }
    return font;
}

// Pixel border around the text; painting, viewport sizing and hit testing all subtract it, so they
// must use the same value.
constexpr int kMargin = 2;

}  // namespace

// A burst of fileChanged signals starts settleTimer_ only once, so a writer producing many
// notifications causes a single checkFile() kSettleMs after the first one. The Text colour is set
// to WindowText so painted text matches the window's foreground.
FileViewer::FileViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setViewerFont(InitialFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    setPalette(pal);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    indexTimer_.setInterval(40);
    connect(&indexTimer_, &QTimer::timeout, this, &FileViewer::pollIndex);
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(kSettleMs);
    connect(&settleTimer_, &QTimer::timeout, this, &FileViewer::checkFile);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
        if (!settleTimer_.isActive()) {
            settleTimer_.start();
        }
    });
    pollTimer_.setInterval(kPollMs);
    connect(&pollTimer_, &QTimer::timeout, this, &FileViewer::checkFile);
    updateScrollBars();
}

FileViewer::~FileViewer() = default;

bool FileViewer::openFile(const QString& path, QString* error) {
    indexTimer_.stop();
    wantedPlace_.reset();
    bool ok = doc_.open(path, error);
    model_.reset();
    lastKnownCount_ = -1;
    if (ok && !doc_.lineCountKnown()) {
        indexTimer_.start();
    }
    watchFile();
    changed();
    return ok;
}

void FileViewer::closeFile() {
    indexTimer_.stop();
    wantedPlace_.reset();
    doc_.close();
    model_.reset();
    watchFile();
    changed();
}

// Removes every watched path first, so at most one path is ever watched, and drops a pending
// settle. A closed document or bytes held in memory (descriptor -1) stop polling entirely.
void FileViewer::watchFile() {
    if (!watcher_.files().isEmpty()) {
        watcher_.removePaths(watcher_.files());
    }
    settleTimer_.stop();
    if (!doc_.isOpen() || doc_.fileDescriptor() < 0) {
        pollTimer_.stop();
        return;
    }
    // The watcher drops a path whose file is deleted or renamed over; it is added again here
    // after every look at the file. The poll covers what the watcher cannot see.
    if (QFileInfo::exists(doc_.path())) {
        watcher_.addPath(doc_.path());
    }
    if (!pollTimer_.isActive()) {
        pollTimer_.start();
    }
}

// The wanted place applies only while the caret still sits exactly where restorePlace() left it
// and nothing is selected; any caret move by the user abandons it.
bool FileViewer::wantedPlaceHolds() const {
    return wantedPlace_ && model_.caret() == wantedFrom_ && !model_.hasSelection();
}

void FileViewer::restorePlace(const ViewModel::Place& place) {
    model_.restore(place);
    const std::optional<LineNo> line = model_.caretLineColumn().line;
    if (place.caretLine && line && *line < *place.caretLine) {
        wantedPlace_ = place;
        wantedFrom_ = model_.caret();
    } else {
        wantedPlace_.reset();
    }
}

QString FileViewer::fileNote() const {
    switch (doc_.fileState()) {
        case ViewerDocument::FileState::Current:
            return QString();
        case ViewerDocument::FileState::Deleted:
            return QStringLiteral("deleted");
        case ViewerDocument::FileState::Unreadable:
            return QStringLiteral("unreadable");
    }
    return QString();
}

// Bytes in memory have no file to compare, so only an open descriptor is checked.
void FileViewer::checkFile() {
    if (!doc_.isOpen() || doc_.fileDescriptor() < 0) {
        return;
    }
    const ViewerDocument::Check check = doc_.checkFile();
    switch (check.change) {
        case ViewerDocument::Change::None:
            break;
        case ViewerDocument::Change::Grown: {
            // Bytes already shown are unchanged, so every position stays valid.
            const bool stillWanted = wantedPlaceHolds();
            // Follows the end only when the caret is on the last row, nothing is selected and no
            // wanted place is pending, so the view tails a growing file without pulling a reader
            // away from earlier text.
            const bool follow = !stillWanted && model_.caretOnLastRow() && !model_.hasSelection();
            doc_.extendTo(check.newSize);
            if (stillWanted) {
                restorePlace(*wantedPlace_);  // a rewrite arriving in steps: back to the line
            } else {
                wantedPlace_.reset();
                if (follow) {
                    model_.followEnd();
                }
            }
            if (!doc_.lineCountKnown() && !indexTimer_.isActive()) {
                indexTimer_.start();
            }
            changed();
            break;
        }
        case ViewerDocument::Change::Rewritten: {
            // The place is taken before the reload. A still-pending wanted place is preferred over
            // the current one, which may already be clamped by an earlier shortening.
            const ViewModel::Place place = wantedPlaceHolds() ? *wantedPlace_ : model_.place();
            const ViewerDocument::FileState before = doc_.fileState();
            QString error;
            if (doc_.reload(&error)) {
                // Small files wait for the full index so restorePlace() can reach the target line
                // at once; larger ones restore against the partial index while indexTimer_ keeps
                // polling.
                if (doc_.size() <= kWaitIndexLimit) {
                    doc_.waitForIndex();
                }
                restorePlace(place);
                lastKnownCount_ = -1;
                if (!doc_.lineCountKnown() && !indexTimer_.isActive()) {
                    indexTimer_.start();
                }
                changed();
            } else if (before != doc_.fileState()) {
                changed();
            }
            break;
        }
        case ViewerDocument::Change::Deleted:
        case ViewerDocument::Change::Unreadable: {
            auto state = check.change == ViewerDocument::Change::Deleted
                             ? ViewerDocument::FileState::Deleted
                             : ViewerDocument::FileState::Unreadable;
            if (doc_.fileState() != state) {
                doc_.setFileState(state);
                changed();
            }
            break;
        }
    }
    // After None or Grown the file is the same one, so the path is re-added only if the watcher
    // has dropped it. Any other outcome means another file or none under the name, so watching is
    // set up afresh.
    if (check.change == ViewerDocument::Change::None ||
        check.change == ViewerDocument::Change::Grown) {
        if (watcher_.files().isEmpty() && QFileInfo::exists(doc_.path())) {
            watcher_.addPath(doc_.path());
        }
    } else {
        watchFile();  // another file (or none) under the name now
    }
}

// Hex rows are counted from the byte size, so the count is always known in hex mode.
bool FileViewer::lineCountKnown() const {
    return hexMode() || doc_.lineCountKnown();
}

std::optional<LineNo> FileViewer::topLine() const {
    return model_.topLine();
}

ViewModel::LineColumn FileViewer::selectionStart() const {
    return model_.lineColumnOf(model_.selectionBegin());
}

ViewModel::LineColumn FileViewer::selectionEnd() const {
    return model_.lineColumnOf(model_.selectionEnd());
}

void FileViewer::setHexMode(bool on) {
    model_.setMode(on ? DisplayMode::Hex : DisplayMode::Text);
    changed();
}

void FileViewer::setTabExpansion(bool on) {
    model_.setExpandTabs(on);
    changed();
}

// Clamps the entry, for example 0 becomes 1 and 100 becomes 64.
void FileViewer::setTabSize(int size) {
    model_.setTabSize(std::clamp(size, 1, 64));
    changed();
}

void FileViewer::setViewerFont(const QFont& font) {
    setFont(font);
    viewport()->setFont(font);
    QFontMetrics fm(font);
    // The cell width is the advance of 'M'. Both it and lineHeight_ are at least 1, because
    // updateViewportSize() and positionAtPoint() divide by them.
    charWidth_ = std::max<qreal>(1, QFontMetricsF(font).horizontalAdvance(QLatin1Char('M')));
    lineHeight_ = std::max(1, fm.height());
    ascent_ = fm.ascent();
    updateViewportSize();
    changed();
}

void FileViewer::waitForLineCount() {
    doc_.waitForIndex();
    pollIndex();
}

// The line is zero-based and clamped to 0..count-1, and an empty count gives 0. If the index
// cannot yet locate the line in text mode, this blocks until indexing finishes.
bool FileViewer::gotoLine(LineNo line) {
    if (!doc_.isOpen()) {
        return false;
    }
    if (!hexMode() && !doc_.startOfLine(line)) {
        waitForLineCount();
    }
    LineNo count = model_.reportedLineCount();
    bool ok =
        model_.setCaretLineColumn(std::clamp<LineNo>(line, 0, std::max<LineNo>(count - 1, 0)), 0);
    changed();
    return ok;
}

bool FileViewer::search(const QByteArray& text, const SearchOptions& options) {
    SearchRequest request;
    request.needle = text.toStdString();
    request.direction = options.backward ? SearchDirection::Backward : SearchDirection::Forward;
    request.caseMode = options.matchCase ? CaseMode::MatchCase : CaseMode::IgnoreCase;
    bool found = model_.find(request, options.global);
    if (found) {
        changed();
    }
    return found;
}

void FileViewer::selectAll() {
    model_.selectAll();
    changed();
}

// Refuses selections over kMaxCopyBytes and reports them through message(). The bytes are read
// straight from the document and decoded as Windows-1252 text.
void FileViewer::copyToClipboard() {
    if (!model_.hasSelection()) {
        return;
    }
    Offset lo = model_.selectionBegin();
    Offset hi = model_.selectionEnd();
    if (hexMode()) {
        // For example, hex selection bounds 16..31 become 16..32, capped at the file size.
        hi = std::min(hi + 1, doc_.size());  // the caret's byte is part of a hex selection
    }
    if (hi - lo > kMaxCopyBytes) {
        emit message(QStringLiteral("The selection is too large to copy (%1 bytes; at most %2).")
                         .arg(hi - lo)
                         .arg(kMaxCopyBytes));
        return;
    }
    QByteArray bytes(static_cast<qsizetype>(hi - lo), Qt::Uninitialized);
    doc_.bytes().read(lo, reinterpret_cast<unsigned char*>(bytes.data()), hi - lo);
    QApplication::clipboard()->setText(
        DecodeCp1252(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size()));
}

void FileViewer::runCommand(KeyAction action) {
    if (action.command == ViewCommand::Copy) {
        copyToClipboard();
        return;
    }
    model_.apply(action);
    changed();
}

void FileViewer::changed() {
    updateScrollBars();
    viewport()->update();
    emit statusChanged();
}

// count stays -1 while unknown, matching lastKnownCount_ after open or reload, so nothing repaints
// during indexing until the count becomes known. Then it repaints once and stops the timer.
void FileViewer::pollIndex() {
    LineNo count = doc_.lineCountKnown() ? doc_.lineCount() : -1;
    bool done = doc_.lineCountKnown();
    if (done) {
        indexTimer_.stop();
    }
    if (count != lastKnownCount_ || done) {
        lastKnownCount_ = count;
        changed();
    }
}

// For example, a viewport 402 pixels high with 20-pixel lines gives (402-2)/20 = 20 rows. Both
// dimensions are at least 1.
void FileViewer::updateViewportSize() {
    int rows = std::max(1, (viewport()->height() - kMargin) / lineHeight_);
    int cols = std::max(1, static_cast<int>((viewport()->width() - 2 * kMargin) / charWidth_));
    model_.setViewport(rows, cols);
}

void FileViewer::updateScrollBars() {
    // setValue below calls scrollContentsBy(); this flag stops that call from writing the rounded
    // bar value back into the model.
    updatingBars_ = true;
    qint64 maximum = model_.scrollMaximum();
    // Scroll bars count in int; very long files scroll in steps of several lines.
    verticalScale_ = std::max<qint64>(1, maximum / (qint64{1} << 30) + 1);
    verticalScrollBar()->setRange(0, static_cast<int>(maximum / verticalScale_));
    verticalScrollBar()->setPageStep(std::max(1, model_.rows()));
    verticalScrollBar()->setValue(static_cast<int>(model_.scrollValue() / verticalScale_));
    qint64 widest = std::min<qint64>(model_.widestVisibleColumns(), qint64{1} << 30);
    // The range is at least leftColumn, so a view scrolled past the widest visible line does not
    // get its bar value clamped back.
    qint64 hmax =
        std::max<qint64>(std::max<qint64>(widest - model_.columns() + 1, 0), model_.leftColumn());
    horizontalScrollBar()->setRange(0, static_cast<int>(std::min<qint64>(hmax, INT_MAX)));
    horizontalScrollBar()->setPageStep(std::max(1, model_.columns()));
    horizontalScrollBar()->setValue(
        static_cast<int>(std::min<qint64>(model_.leftColumn(), INT_MAX)));
    updatingBars_ = false;
}

void FileViewer::scrollContentsBy(int, int) {
    if (updatingBars_) {
        return;
    }
    qint64 v = static_cast<qint64>(verticalScrollBar()->value()) * verticalScale_;
    // The bar value is compared with the model's value rounded down to the step. With scale 4, a
    // model value of 10 and a bar at 2, both give 8, so a bar that has not moved does not snap the
    // model to a step boundary.
    if (v != model_.scrollValue() / verticalScale_ * verticalScale_) {
        model_.scrollToValue(v);
    }
    model_.setLeftColumn(horizontalScrollBar()->value());
    viewport()->update();
    emit statusChanged();
}

void FileViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateViewportSize();
    updateScrollBars();
}

void FileViewer::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
    if (!doc_.isOpen()) {
        return;
    }
    p.setFont(font());
    const qint64 left = model_.leftColumn();
    // One extra column is drawn so a partly visible cell at the right edge is filled.
    const qint64 count = model_.columns() + 1;
    const std::vector<ViewModel::Row> rows = model_.visibleRows();
    // Hex rows start at multiples of kBytesPerRow; text rows start at line starts. The caret is
    // drawn on the row whose begin matches.
    const Offset caretRowBegin = hexMode()
                                     ? model_.caret() - model_.caret() % HexLayout::kBytesPerRow
                                     : doc_.lineStartOf(model_.caret());
    HexLayout hex(doc_.size());
    int y = kMargin;
    for (const ViewModel::Row& row : rows) {
        if (y > viewport()->height()) {
            break;
        }
        QString text = model_.rowText(row, left, count);
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QPointF(kMargin, y + ascent_), text);
        auto [from, to] = model_.selectedColumns(row);
        auto paintSelected = [&](qint64 c0, qint64 c1) {
            c0 = std::max(c0, left);
            c1 = std::min(c1, left + count);
            if (c1 <= c0) {
                return;
            }
            QRectF r(kMargin + static_cast<qreal>(c0 - left) * charWidth_, y,
                     static_cast<qreal>(c1 - c0) * charWidth_, lineHeight_);
            p.fillRect(r, pal.color(QPalette::Highlight));
            p.setPen(pal.color(QPalette::HighlightedText));
            p.drawText(QPointF(r.left(), y + ascent_), text.mid(static_cast<qsizetype>(c0 - left),
                                                                static_cast<qsizetype>(c1 - c0)));
        };
        if (to > from) {
            // A hex selection is highlighted twice, over the hex digits (two cells per byte) and
            // over the character column. The end is exclusive, so the last byte is to - 1.
            if (hexMode()) {
                int b0 = static_cast<int>(from);
                int b1 = static_cast<int>(to) - 1;
                paintSelected(hex.hexColumn(b0), hex.hexColumn(b1) + 2);
                paintSelected(hex.charColumn(b0), hex.charColumn(b1) + 1);
            } else {
                paintSelected(from, to);
            }
        }
        if (row.begin == caretRowBegin && hasFocus()) {
            qint64 col = model_.caretLineColumn().column;
            if (hexMode()) {
                col = hex.hexColumn(static_cast<int>(col));
            }
            qreal x = kMargin +
                      static_cast<qreal>(std::clamp<qint64>(col - left, -1, count)) * charWidth_;
            p.fillRect(QRectF(x, y, 1.5, lineHeight_), pal.color(QPalette::Text));
        }
        y += lineHeight_;
    }
}

void FileViewer::keyPressEvent(QKeyEvent* event) {
    if (controller_ == nullptr) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // The initial action is only a placeholder; it is used only when translate() reports Action.
    // pendingKeys_ carries a multi-key sequence between presses.
    KeyAction action{ViewCommand::Left};
    switch (controller_->translate(event->keyCombination(), &pendingKeys_, &action)) {
        case KeyController::Outcome::Action:
            runCommand(action);
            event->accept();
            return;
        case KeyController::Outcome::Pending:
            event->accept();
            return;
        case KeyController::Outcome::Unhandled:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
}

// For example, with charWidth 8 and x = 14 the pointer is 1.5 cells in; text mode rounds that to
// column 2, hex mode truncates it to column 1.
Offset FileViewer::positionAtPoint(const QPoint& point) const {
    int row = std::max(0, (point.y() - kMargin) / lineHeight_);
    // Text mode rounds to the nearest cell border (the caret stands between characters); hex
    // mode picks the cell under the pointer.
    qreal cells = (point.x() - kMargin) / charWidth_ + (hexMode() ? 0.0 : 0.5);
    qint64 col = model_.leftColumn() + static_cast<qint64>(std::max<qreal>(0, cells));
    return model_.positionAt(row, col);
}

void FileViewer::mousePressEvent(QMouseEvent* event) {
    if (!doc_.isOpen() || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    model_.setCaret(positionAtPoint(event->position().toPoint()),
                    event->modifiers().testFlag(Qt::ShiftModifier));
    changed();
}

void FileViewer::mouseMoveEvent(QMouseEvent* event) {
    if (!doc_.isOpen() || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    model_.setCaret(positionAtPoint(event->position().toPoint()), true);
    changed();
}

void FileViewer::wheelEvent(QWheelEvent* event) {
    // Each 40 units of angle delta scroll one line, so a standard 120-unit notch scrolls 3 lines.
    // Smaller deltas give zero steps and are dropped, not accumulated.
    int steps = event->angleDelta().y() / 40;
    if (steps != 0) {
        model_.scrollLines(-steps);
        changed();
    }
    event->accept();
}

void FileViewer::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

// Clearing the pending keys keeps a half-typed key sequence from continuing after focus returns;
// the repaint hides the caret, which is drawn only while focused.
void FileViewer::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    pendingKeys_.clear();
    viewport()->update();
}

}  // namespace tx::skim
