#pragma once
// The table model of the Log Edit window: one row per record of a finished log after its
// header, nine columns. The model holds its own copy of the log (loaded from the file), so a
// later merge neither changes what it shows nor is changed by it.
//
// A row's cells are extracted once and kept in a one-row cache: the view asks for every column
// and role of a row in turn while it paints, and all those requests share one extraction.

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "record_sources.h"
#include "records/inventory.h"
#include "records/log_table.h"

namespace tx {

class LogTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit LogTableModel(QObject* parent = nullptr);

    // Loads a finished log; inventory (null: the log's own lengths) gives the carts totals of
    // the load directives. On failure the model is empty and error says why.
    bool load(const QString& path, bool lineByLine, const InventoryArray* inventory,
              QString& error);
    void clear();

    const LogTableData& tableData() const { return data_; }

    // Where each record came from (null: not known); shown as each row's tooltip, and in a
    // column "Source" after the others while that is on.
    void setSources(std::shared_ptr<const LogSources> sources);
    bool hasSources() const { return sources_ != nullptr; }
    void setSourceColumnShown(bool shown);
    bool sourceColumnShown() const { return sourceColumn_; }
    static constexpr int kSourceColumn = kLogColumns;
    // Records in the log, header included (the table's row limit).
    std::size_t recordCount() const { return data_.log.size(); }
    // Row colours need at least two data rows.
    bool coloursShown() const { return recordCount() > 2; }

    // The row showing element index, and the reverse (element 0, the header, has no row).
    static int rowOfElement(std::size_t element) { return element > 0 ? int(element) - 1 : 0; }
    static std::size_t elementOfRow(int row) { return static_cast<std::size_t>(row) + 1; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // How many rows have been extracted since the last load (for checks of the cache).
    long long extractions() const { return extractions_; }

  private:
    struct RowCache {
        int row = -1;  // none
        LogRow fields;
        std::array<QString, kLogColumns> texts;
    };
    const RowCache& rowAt(int row) const;

    std::optional<RecordSource> sourceOfRow(int row) const;

    LogTableData data_;
    std::shared_ptr<const LogSources> sources_;
    bool sourceColumn_ = false;
    mutable RowCache cache_;
    mutable long long extractions_ = 0;
};

}  // namespace tx
