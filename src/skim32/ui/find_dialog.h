#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tx::skim {

// The find dialog: search text and options. Created once and kept, so its contents persist
// between searches.
class TFindDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TFindDlg(QWidget* parent = nullptr);

    QString searchText() const;
    bool backward() const;
    bool matchCase() const;
    bool global() const;

    QLineEdit* Edit1;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

// The about box: the program title with a drop shadow and the version.
class TFileAbout : public QDialog {
    Q_OBJECT

  public:
    explicit TFileAbout(QWidget* parent = nullptr);

    QString versionText() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* VersionLabel;
};

}  // namespace tx::skim
