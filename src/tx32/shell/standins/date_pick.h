#pragma once
// Stand-in for the merge date dialog until the widgets library lands.

#include <QDate>
#include <QDialog>

#include "ini_editor.h"
#include "merge_display.h"
#include "station_config.h"

namespace tx {

class TDatePick : public QDialog {
    Q_OBJECT
  public:
    TDatePick(const StationConfig& station, TIniEditor& ini, MergeDisplay& display,
              QWidget* parent = nullptr);
    QDate mergeDate() const;

  private:
    class QCalendarWidget* calendar_;
};

}  // namespace tx
