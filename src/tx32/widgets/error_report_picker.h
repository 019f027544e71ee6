#pragma once
// Picks the station whose error report to view. The answer follows the dialog's rule that the
// close box counts as a confirmation: only "&Cancel" cancels.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

namespace tx {

class TErrorRptForm : public QDialog {
    Q_OBJECT

  public:
    // stationList holds "CALLS\tNN" entries; the list shows the text before each tab.
    explicit TErrorRptForm(const QStringList& stationList, QWidget* parent = nullptr);

    // True unless "&Cancel" closed the dialog.
    bool confirmed() const { return confirmed_; }
    // Position of the selected station in stationList, or -1 when none is selected.
    int selectedIndex() const;

  protected:
    // Escape works as "&Cancel"; the close box leaves the answer confirmed.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void confirm();
    void cancel();

    QListWidget* list_ = nullptr;
    bool confirmed_ = true;
};

}  // namespace tx
