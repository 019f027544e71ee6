#pragma once
// Stand-in for the error report picker until the widgets library lands.

#include <QDialog>
#include <QStringList>

namespace tx {

class TErrorRptForm : public QDialog {
    Q_OBJECT
  public:
    explicit TErrorRptForm(const QStringList& stationList, QWidget* parent = nullptr);
    bool confirmed() const { return confirmed_; }
    int selectedIndex() const;

  private:
    class QListWidget* list_;
    bool confirmed_ = true;
};

}  // namespace tx
