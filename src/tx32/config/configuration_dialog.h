#pragma once
// The station configuration dialog: a thin view over TTXConfigurationLogic. It builds the
// controls (each named as in the logic's control table), forwards what the user does and
// shows the logic's state back.

#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>

#include "configuration_logic.h"

class QButtonGroup;
class QLabel;

namespace tx {

class TTXConfiguration : public QDialog {
    Q_OBJECT
  public:
    // chooser: the directory and file choices (the standard dialogs when null); help: opens a
    // help topic by context number (the manual through the help router when empty).
    TTXConfiguration(TIniEditor& ini, MergeDisplay& display, QWidget* parent = nullptr,
                     FileChooser* chooser = nullptr, HelpHandler help = {});
    ~TTXConfiguration() override;

    TTXConfigurationLogic& logic() { return *logic_; }
    QWidget* control(ConfigControl control) const;

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void showState();
    void focusControl(ConfigControl control);
    ConfigControl controlOf(const QWidget* widget) const;
    void track(QWidget* widget, ConfigControl control);

    std::unique_ptr<FileChooser> ownChooser_;
    std::unique_ptr<TTXConfigurationLogic> logic_;
    std::array<QWidget*, kConfigControlCount> controls_{};
    QButtonGroup* stationButtons_ = nullptr;
    QButtonGroup* musicButtons_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    bool shown_ = false;
};

// The main window's "Configure Stations": the busy cursor while the dialog is built, the
// dialog shown modally and freed, then the station list rebuilt from the settings file (the
// caller rebuilds its station menu from it).
QStringList OpenStationConfiguration(TIniEditor& ini, MergeDisplay& display, QWidget* parent,
                                     HelpHandler help = {}, FileChooser* chooser = nullptr);

}  // namespace tx
