#pragma once
// The manual merge settings dialog: merge options, target station number, music system,
// output directory and the log date. OK checks the entries and confirms; Cancel and the close
// box do not.

#include <QDate>
#include <QDialog>

#include "file_chooser.h"
#include "manual_merge.h"
#include "report/merge_display.h"

class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class QLineEdit;

namespace tx {

class TManualMergeForm : public QDialog {
    Q_OBJECT
  public:
    // chooser: the output directory choice; help: opens a help topic by context number (the
    // manual through the help router when empty).
    TManualMergeForm(MergeDisplay& display, FileChooser& chooser, QWidget* parent = nullptr,
                     HelpHandler help = {});

    ManualMergeSettings settings() const;
    // Starts from the last manual merge of this run: its output folder, target station and date.
    void keepFrom(const ManualMergeSettings& last);
    // The calendar's first day of the week (the merge date dialog's stored preference).
    void setFirstDayOfWeek(Qt::DayOfWeek day);
    bool confirmed() const { return result() == QDialog::Accepted; }

  private:
    void OKBtnClick();
    void abcDirBtnClick();

    MergeDisplay& display_;
    FileChooser& chooser_;
    HelpHandler help_;
    QCheckBox* trChk_ = nullptr;
    QCheckBox* invChk_ = nullptr;
    QCheckBox* macroChk_ = nullptr;
    QCheckBox* lNoteChk_ = nullptr;
    QCheckBox* skipOpenAvailChk_ = nullptr;
    QCheckBox* keepLogDescChk_ = nullptr;
    QLineEdit* tStnNo_ = nullptr;
    QButtonGroup* musicSystem_ = nullptr;
    QLineEdit* oPathEdit_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QDate shownDate_;
    QDate previousDate_;
};

}  // namespace tx
