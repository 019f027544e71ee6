/*
 * Serves a loaded finished log to a Qt table view, where row r shows log element r+1 because
 * element 0 is the header and gets no row. load and clear wrap every change to the log data, the
 * one-row cache and the sources in a model reset, so a view never sees them half-changed. data
 * takes cell text from rowAt, which extracts a row once and reuses it for every column and role
 * until another row is asked for. The optional Source column and every tooltip come from the
 * shared LogSources instead, and setSources has to follow load, because load drops any sources
 * held.
 */
#include "log_table_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include "records/ansi_text.h"

namespace tx {

namespace {

// Fixed colours for row backgrounds and text; kRed only marks the type code of a directive whose
// carts overrun.
const QColor kNavy(0, 0, 128);
const QColor kAqua(0, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);

// A default font made bold, used for emphasised rows and for every column heading.
QFont BoldFont() {
    QFont font;
    font.setBold(true);
    return font;
}

}  // namespace

// Starts with an empty log, so recordCount is 0 and the table has no rows until load.
LogTableModel::LogTableModel(QObject* parent) : QAbstractTableModel(parent) {
    data_.clear();
}

bool LogTableModel::load(const QString& path, bool lineByLine, const InventoryArray* inventory,
                         QString& error) {
    // The reset brackets every change below, so the view reads the row and column counts again
    // afterwards. The cache is dropped too, because its row number would otherwise point into the
    // old log.
    beginResetModel();
    cache_ = RowCache();
    extractions_ = 0;
    sources_.reset();  // a new log: its sources, if any, come after
    // Without sources the column count falls back to kLogColumns within the same reset.
    sourceColumn_ = false;
    // endResetModel runs whether the load succeeds or fails, so the view always matches what data_
    // now holds.
    const bool loaded = data_.load(path, lineByLine, inventory, error);
    endResetModel();
    return loaded;
}

void LogTableModel::clear() {
    beginResetModel();
    cache_ = RowCache();
    data_.clear();
    sources_.reset();
    sourceColumn_ = false;
    endResetModel();
}

int LogTableModel::rowCount(const QModelIndex& parent) const {
    // A log with only a header, or with no records, has no rows; otherwise there is one row per
    // record after the header, so 101 records give 100 rows.
    if (parent.isValid() || recordCount() < 2) {
        return 0;
    }
    return static_cast<int>(recordCount() - 1);
}

int LogTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kLogColumns + (sourceColumn_ ? 1 : 0);
}

const LogTableModel::RowCache& LogTableModel::rowAt(int row) const {
    // Only a different row number triggers an extraction; cache_ is mutable so the const data()
    // can refill it. extractions_ counts the refills, which lets checks confirm that painting one
    // row across all its columns costs a single extraction.
    if (cache_.row != row) {
        cache_.row = row;
        // The directive totals go along so that directive rows can report cartsOverrun for the red
        // type code.
        cache_.fields = ExtractLogRow(data_.log, elementOfRow(row), data_.directiveTotals);
        for (int c = 0; c < kLogColumns; ++c) {
            // Each cell is converted once per row, so every DisplayRole request returns a ready
            // QString.
            cache_.texts[static_cast<std::size_t>(c)] =
                fromAnsi(cache_.fields.cells[static_cast<std::size_t>(c)]);
        }
        ++extractions_;
    }
    return cache_;
}

void LogTableModel::setSources(std::shared_ptr<const LogSources> sources) {
    // While the column is shown, replacing the sources removes and reinserts it, so views get
    // column signals for the change. With null sources the column stays removed.
    const bool column = sourceColumn_;
    if (column) {
        setSourceColumnShown(false);
    }
    sources_ = std::move(sources);
    if (column && sources_ != nullptr) {
        setSourceColumnShown(true);
    }
}

void LogTableModel::setSourceColumnShown(bool shown) {
    // The column can only appear while sources exist, so asking to show it without them counts as
    // hiding it. An unchanged state returns early, so no empty insert or remove is signalled.
    shown = shown && sources_ != nullptr;
    if (shown == sourceColumn_) {
        return;
    }
    if (shown) {
        beginInsertColumns({}, kSourceColumn, kSourceColumn);
        sourceColumn_ = true;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, kSourceColumn, kSourceColumn);
        sourceColumn_ = false;
        endRemoveColumns();
    }
}

std::optional<RecordSource> LogTableModel::sourceOfRow(int row) const {
    // With no sources, or for rows past the collected records, there is no source, so the tooltip
    // and the Source cell stay empty.
    const std::size_t element = elementOfRow(row);
    if (sources_ == nullptr || element >= sources_->count()) {
        return std::nullopt;
    }
    return sources_->at(element);
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid indices and any index with a parent, since this is a flat table.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    // Tooltips are answered for every column, the log columns included, before any row extraction.
    if (role == Qt::ToolTipRole) {
        const std::optional<RecordSource> source = sourceOfRow(index.row());
        return source ? QVariant(RecordSourceTip(*source)) : QVariant();
    }
    // The Source cell never touches the row cache. A changes text of "-" means nothing changed, so
    // the source text shows alone; otherwise the cell reads, for example, "header; time held at
    // 23:59:59".
    if (index.column() == kSourceColumn) {
        if (role != Qt::DisplayRole) {
            return {};
        }
        const std::optional<RecordSource> source = sourceOfRow(index.row());
        if (!source) {
            return {};
        }
        return source->changes == QStringLiteral("-")
                   ? source->source
                   : source->source + QStringLiteral("; ") + source->changes;
    }
    const RowCache& row = rowAt(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return row.texts[column];
        case Qt::BackgroundRole:
            // coloursShown needs more than two records, that is at least two data rows; smaller
            // logs are drawn plain.
            if (!coloursShown()) {
                return {};
            }
            switch (row.fields.style) {
                case RowStyle::Cart:
                    // Cart rows take the palette's button brush, so they follow the application's
                    // colours.
                    return QGuiApplication::palette().brush(QPalette::Button);
                case RowStyle::Directive:
                case RowStyle::Header:
                    return QBrush(kAqua);
                case RowStyle::LogNote:
                    return QBrush(kYellow);
                case RowStyle::ProgramTitle:
                    return QBrush(kLime);
                case RowStyle::Plain:
                    return {};
            }
            // Falls back to no value for any style the switch does not list.
            return {};
        case Qt::ForegroundRole:
            if (!coloursShown()) {
                return {};
            }
            switch (row.fields.style) {
                case RowStyle::Directive:
                    // Only the type code cell of an overrunning directive turns red; its other
                    // cells stay navy.
                    return QBrush(index.column() == ColTypeCode && row.fields.cartsOverrun ? kRed
                                                                                           : kNavy);
                case RowStyle::Cart:
                case RowStyle::Header:
                case RowStyle::LogNote:
                    return QBrush(kNavy);
                case RowStyle::ProgramTitle:
                    return QGuiApplication::palette().brush(QPalette::WindowText);
                case RowStyle::Plain:
                    return {};
            }
            return {};
        case Qt::FontRole:
            // Directives, notes and program titles are bold only while colours are shown.
            if (coloursShown() &&
                (row.fields.style == RowStyle::Directive || row.fields.style == RowStyle::LogNote ||
                 row.fields.style == RowStyle::ProgramTitle)) {
                return BoldFont();
            }
            return {};
        default:
            return {};
    }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The Source heading is answered only while the column exists. This check comes before the
    // range test because kSourceColumn equals kLogColumns and would fall outside that range.
    if (orientation == Qt::Horizontal && section == kSourceColumn && sourceColumn_ &&
        role == Qt::DisplayRole) {
        return QStringLiteral("Source");
    }
    // Vertical headers and sections outside the log columns get the base class's default.
    if (orientation != Qt::Horizontal || section < 0 || section >= kLogColumns) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromLatin1(kLogColumnSpecs[static_cast<std::size_t>(section)].heading);
        case Qt::FontRole:
            return BoldFont();
        case Qt::ForegroundRole:
            return QBrush(kNavy);
        default:
            return {};
    }
}

Qt::ItemFlags LogTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Cells are enabled but neither selectable nor editable, which keeps the view read-only.
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

}  // namespace tx
