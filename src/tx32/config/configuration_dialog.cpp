/*
 * Builds the station configuration dialog's widgets, tags each one with its ConfigControl through
 * track(), and passes every edit, click, focus change and F1 press to TTXConfigurationLogic, which
 * keeps all the values. The dialog holds no values of its own. After a change the logic calls
 * onStateChanged, and showState copies back the entries, the station captions, the checked radio
 * items, whether Save is enabled, whether Convert is visible, and the status text. The first show
 * asks the logic to fill the station choices. Every close goes through reject, which lets the
 * logic ask about unsaved changes first.
 */
#include "configuration_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "help_router.h"
#include "settings/station_config.h"

namespace tx {

namespace {

using C = ConfigControl;

// The name of the dynamic property under which track() stores a widget's control number;
// controlOf() reads it back, walking up through the widget's parents.
const char* const kControlProperty = "txConfigControl";

// The design size is the dialog's smallest size; buildControls only lets larger fonts make it
// bigger.
constexpr int kDesignWidth = 630;
constexpr int kDesignHeight = 480;

// Fills a group with radio items in four columns, the item index as the button id.
QButtonGroup* AddRadioItems(QGroupBox* group, const QStringList& items) {
    // Items fill the grid row by row, four to a row. For example, item 5 goes to row 5/4 = 1 and
    // column 5%4 = 1, and its button id is 5, which idClicked later reports.
    auto* grid = new QGridLayout(group);
    auto* buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), group);
        // Each radio button is named after its group with "Item" and the index appended, so each
        // item can be found by name.
        button->setObjectName(QStringLiteral("%1Item%2").arg(group->objectName()).arg(i));
        grid->addWidget(button, i / 4, i % 4);
        buttons->addButton(button, i);
    }
    return buttons;
}

// Checks one item of a group, or none for -1.
void ShowRadioItem(QButtonGroup* buttons, int item) {
    // If the wanted item is already checked, nothing is cleared or rechecked. button(-1) finds no
    // button, so -1 leaves every item unchecked.
    QAbstractButton* wanted = buttons->button(item);
    if (wanted != nullptr && wanted->isChecked()) {
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all items are cleared and then restored. Signals are blocked so these steps don't
    // report toggles.
    const QSignalBlocker blocker(buttons);
    buttons->setExclusive(false);
    for (QAbstractButton* button : buttons->buttons()) {
        button->setChecked(false);
    }
    buttons->setExclusive(true);
    if (wanted != nullptr) {
        wanted->setChecked(true);
    }
}

}  // namespace

// With no chooser given, the dialog makes its own DialogFileChooser and owns it in ownChooser_; an
// empty help handler falls back to OpenHelpTopic. The callbacks are attached only after
// buildControls, so showState and focusControl always find the widgets. The final showState shows
// the logic's state before Show has filled the choices.
TTXConfiguration::TTXConfiguration(TIniEditor& ini, MergeDisplay& display, QWidget* parent,
                                   FileChooser* chooser, HelpHandler help)
    : QDialog(parent) {
    if (chooser == nullptr) {
        ownChooser_ = std::make_unique<DialogFileChooser>(this);
        chooser = ownChooser_.get();
    }
    if (!help) {
        help = OpenHelpTopic;
    }
    logic_ = std::make_unique<TTXConfigurationLogic>(ini, display, *chooser, std::move(help));
    setObjectName(QStringLiteral("TXConfiguration"));
    setWindowTitle(QStringLiteral("Tandemix Configuration"));
    // System menu only: no minimize, maximize or context-help boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildControls();
    logic_->onStateChanged = [this] { showState(); };
    logic_->onFocus = [this](ConfigControl c) { focusControl(c); };
    showState();
}

// Unhooks the logic's callbacks so that nothing the logic does during teardown can reach showState
// or focusControl on a dialog that is being destroyed.
TTXConfiguration::~TTXConfiguration() {
    logic_->onStateChanged = nullptr;
    logic_->onFocus = nullptr;
}

// Holds null for any control that track() never registered.
QWidget* TTXConfiguration::control(ConfigControl c) const {
    return controls_[static_cast<std::size_t>(c)];
}

// Takes the name and tooltip from the control table and records the control number on the widget.
// The event filter routes the widget's focus changes and F1 presses to eventFilter.
void TTXConfiguration::track(QWidget* widget, ConfigControl c) {
    widget->setObjectName(QLatin1String(Info(c).name));
    widget->setToolTip(Info(c).hint);
    widget->setProperty(kControlProperty, static_cast<int>(c));
    widget->installEventFilter(this);
    controls_[static_cast<std::size_t>(c)] = widget;
}

// The first widget, going up from the one given, that carries the property decides the control.
// This is how a radio button inside a tracked group box reports its group. The search stops at the
// dialog itself.
ConfigControl TTXConfiguration::controlOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w != nullptr && w != this; w = w->parentWidget()) {
        const QVariant value = w->property(kControlProperty);
        if (value.isValid()) {
            return static_cast<ConfigControl>(value.toInt());
        }
    }
    return C::HelpBtn;  // not a named control: the dialog's own help topic
}

// Builds the controls top to bottom: stations, call letters, the general checks with the station
// numbers, file locations, music system, buttons and status bar. It then connects the signals and
// sets the sizes.
void TTXConfiguration::buildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* stations = new QGroupBox(Info(C::StnRadioGroup).caption, this);
    track(stations, C::StnRadioGroup);
    QStringList stationItems;
    // The captions start without call letters; showState later replaces them with the logic's
    // captions. Stations are numbered from 1, while button ids start at 0.
    for (int i = 1; i <= keys::kStationCount; ++i) {
        stationItems << StationChoiceCaption(QString(), i);
    }
    stationButtons_ = AddRadioItems(stations, stationItems);
    layout->addWidget(stations);

    auto* callsRow = new QHBoxLayout;
    auto* callsLabel = new QLabel(Info(C::Calls).caption, this);
    auto* calls = new QLineEdit(this);
    track(calls, C::Calls);
    QFont bold = calls->font();
    bold.setBold(true);
    calls->setFont(bold);
    calls->setMaxLength(Info(C::Calls).maxLength);
    // The call letters field is at least as wide as 16 'W' characters, about the widest text the
    // field can show.
    calls->setMinimumWidth(calls->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 16);
    callsLabel->setBuddy(calls);
    callsRow->addWidget(callsLabel);
    callsRow->addWidget(calls);
    callsRow->addStretch(1);
    layout->addLayout(callsRow);

    auto* middle = new QHBoxLayout;
    auto* general = new QGroupBox(QStringLiteral("General"), this);
    general->setObjectName(QStringLiteral("GeneralGroup"));
    auto* generalGrid = new QGridLayout(general);
    const C checks[] = {C::TRChk,    C::InvChk,           C::MacroChk,
                        C::LNoteChk, C::SkipOpenAvailChk, C::KeepLogDescChk};
    int row = 0;
    for (C c : checks) {
        auto* box = new QCheckBox(Info(c).caption, general);
        track(box, c);
        // The six checks fill two columns of three, top to bottom. For example, the fourth check
        // (row 3) lands at row 3%3 = 0, column 3/3 = 1.
        generalGrid->addWidget(box, row % 3, row / 3);
        ++row;
        // clicked fires only on user activation, not on setChecked, so showState filling the boxes
        // never reaches SetChecked.
        connect(box, &QCheckBox::clicked, this, [this, c](bool on) { logic_->SetChecked(c, on); });
    }
    middle->addWidget(general, 1);

    auto* numbers = new QGridLayout;
    row = 0;
    for (C c : {C::SStnNo, C::TStnNo}) {
        auto* label = new QLabel(Info(c).caption, this);
        auto* edit = new QLineEdit(this);
        track(edit, c);
        edit->setMaxLength(Info(c).maxLength);
        // The station number fields are fixed to the width of three 'W' characters.
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 3);
        label->setBuddy(edit);
        numbers->addWidget(label, row, 0);
        numbers->addWidget(edit, row, 1);
        ++row;
    }
    // The stretch in the empty third row keeps the two number rows at the top beside the General
    // group.
    numbers->setRowStretch(2, 1);
    middle->addLayout(numbers);
    layout->addLayout(middle);

    auto* locations = new QGroupBox(QStringLiteral("File Locations"), this);
    locations->setObjectName(QStringLiteral("FileLocationsGroup"));
    auto* grid = new QGridLayout(locations);
    // Each path field is paired with its picker button. Only the fifth, the inventory file, gets a
    // file icon, because Pick opens a file dialog for it and a folder dialog for the others.
    const std::pair<C, C> paths[] = {{C::MPathEdit, C::RepSpeedBtn1},
                                     {C::TPathEdit, C::RepSpeedBtn2},
                                     {C::WPathEdit, C::RepSpeedBtn3},
                                     {C::OPathEdit, C::RepSpeedBtn4},
                                     {C::DCSInvFile, C::RepSpeedBtn5}};
    row = 0;
    for (const auto& [editControl, buttonControl] : paths) {
        auto* label = new QLabel(Info(editControl).caption, locations);
        auto* edit = new QLineEdit(locations);
        track(edit, editControl);
        edit->setMaxLength(Info(editControl).maxLength);
        label->setBuddy(edit);
        auto* button = new QToolButton(locations);
        track(button, buttonControl);
        button->setIcon(style()->standardIcon(buttonControl == C::RepSpeedBtn5
                                                  ? QStyle::SP_FileDialogStart
                                                  : QStyle::SP_DirOpenIcon));
        const C picker = buttonControl;
        connect(button, &QToolButton::clicked, this, [this, picker] { logic_->Pick(picker); });
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(button, row, 2);
        ++row;
    }
    layout->addWidget(locations);

    auto* music = new QGroupBox(Info(C::MusicSystem).caption, this);
    track(music, C::MusicSystem);
    QStringList musicItems;
    // The items run from 0 to Results98, so each button id is the music system value that
    // SetMusicSystem receives.
    for (int i = 0; i <= Results98; ++i) {
        musicItems << MusicSystemName(i);
    }
    musicButtons_ = AddRadioItems(music, musicItems);
    layout->addWidget(music);

    auto* buttons = new QHBoxLayout;
    for (C c : {C::SaveBtn, C::HelpBtn, C::CloseBtn}) {
        auto* button = new QPushButton(Info(c).caption, this);
        track(button, c);
        // These buttons are not auto-default, so pressing Enter in a field does not press one of
        // them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* convert = new QPushButton(Info(C::CvrtPicBtn).caption, this);
    track(convert, C::CvrtPicBtn);
    convert->setAutoDefault(false);
    buttons->addWidget(convert);
    layout->addLayout(buttons);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    statusBar->setSizeGripEnabled(false);
    statusLabel_ = new QLabel(statusBar);
    statusLabel_->setObjectName(QStringLiteral("StatusLabel"));
    statusBar->addWidget(statusLabel_, 1);
    layout->addWidget(statusBar);

    // textEdited fires for user edits only, not for setText, so showState writing a field never
    // loops back into SetText.
    for (C c : {C::Calls, C::SStnNo, C::TStnNo, C::MPathEdit, C::TPathEdit, C::WPathEdit,
                C::OPathEdit, C::DCSInvFile}) {
        connect(static_cast<QLineEdit*>(control(c)), &QLineEdit::textEdited, this,
                [this, c](const QString& text) { logic_->SetText(c, text); });
    }
    connect(stationButtons_, &QButtonGroup::idClicked, this,
            [this](int id) { logic_->SelectStation(id); });
    connect(musicButtons_, &QButtonGroup::idClicked, this,
            [this](int id) { logic_->SetMusicSystem(id); });
    // Radio items and focusable children report their group's control.
    for (QButtonGroup* group : {stationButtons_, musicButtons_}) {
        for (QAbstractButton* button : group->buttons()) {
            button->installEventFilter(this);
        }
    }
    connect(static_cast<QPushButton*>(control(C::SaveBtn)), &QPushButton::clicked, this,
            [this] { logic_->Save(); });
    connect(static_cast<QPushButton*>(control(C::HelpBtn)), &QPushButton::clicked, this,
            [this] { logic_->Help(C::HelpBtn); });
    // Close goes through reject, like Escape and the window's close box, so the unsaved-changes
    // question is asked on every path.
    connect(static_cast<QPushButton*>(control(C::CloseBtn)), &QPushButton::clicked, this,
            &TTXConfiguration::reject);
    connect(convert, &QPushButton::clicked, this, [this] { logic_->Convert(); });

    // The design's size is the smallest; larger fonts widen the dialog to fit the text. The
    // path fields keep room for a folder's name and no caption is ever cut.
    for (C c : {C::MPathEdit, C::TPathEdit, C::WPathEdit, C::OPathEdit, C::DCSInvFile}) {
        auto* edit = static_cast<QLineEdit*>(control(c));
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
    }
    // For example, if the layout needs 700 by 400, the minimum becomes 700 by 480; the size is
    // then the larger of the hint and the design size in each direction.
    setMinimumSize(minimumSizeHint().expandedTo(QSize(kDesignWidth, kDesignHeight)));
    const QSize hint = sizeHint();
    resize(std::max(hint.width(), kDesignWidth), std::max(hint.height(), kDesignHeight));
}

// Writes the logic's whole state into the widgets. It is safe to call repeatedly: fields that
// already match are left alone.
void TTXConfiguration::showState() {
    const TTXConfigurationLogic& logic = *logic_;
    const StationEntries& e = logic.entries();
    const auto& choices = logic.stationChoices();
    for (int i = 0; i < keys::kStationCount; ++i) {
        // Station buttons have ids 0 to kStationCount-1, so every index here has a button.
        stationButtons_->button(i)->setText(choices[static_cast<std::size_t>(i)]);
    }
    ShowRadioItem(stationButtons_, logic.currentIndex());
    for (C c : {C::Calls, C::SStnNo, C::TStnNo, C::MPathEdit, C::TPathEdit, C::WPathEdit,
                C::OPathEdit, C::DCSInvFile}) {
        auto* edit = static_cast<QLineEdit*>(control(c));
        // text(c) is dereferenced without a check, so each of these eight controls must map to a
        // text field in the entries.
        const QString text = *e.text(c);
        // Only changed text is written back, because setText would move the cursor of a field the
        // user is typing in.
        if (edit->text() != text) {
            edit->setText(text);
        }
    }
    for (C c :
         {C::TRChk, C::InvChk, C::MacroChk, C::LNoteChk, C::SkipOpenAvailChk, C::KeepLogDescChk}) {
        auto* box = static_cast<QCheckBox*>(control(c));
        const QSignalBlocker blocker(box);
        box->setChecked(*e.check(c));
    }
    ShowRadioItem(musicButtons_, e.MusicSystem);
    // Convert stays visible only while the logic reports older settings waiting to be converted.
    control(C::SaveBtn)->setEnabled(logic.saveEnabled());
    control(C::CvrtPicBtn)->setVisible(logic.convertVisible());
    statusLabel_->setText(logic.statusText());
}

// Focusing a group moves focus to its checked item, or to the first item when none is checked. A
// control that was never tracked gets no focus.
void TTXConfiguration::focusControl(ConfigControl c) {
    QWidget* target = control(c);
    if (c == C::StnRadioGroup || c == C::MusicSystem) {
        QButtonGroup* group = c == C::StnRadioGroup ? stationButtons_ : musicButtons_;
        target = group->checkedButton() != nullptr ? group->checkedButton() : group->button(0);
    }
    if (target != nullptr) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

// The logic's Show runs only on the first show; showing the dialog again does not refill the
// choices or reload the station.
void TTXConfiguration::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        logic_->Show();
    }
}

// Focus entering a tracked widget sets the status hint through FocusEntered. F1 opens that
// control's help and is consumed so the widget does not see the key.
bool TTXConfiguration::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            logic_->FocusEntered(controlOf(widget));
        }
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            logic_->Help(controlOf(widget));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// When the logic refuses, for example because the user chose to save and the entries failed the
// checks, the dialog stays open.
void TTXConfiguration::reject() {
    if (logic_->RequestClose()) {
        QDialog::reject();
    }
}

// The inner block destroys the dialog before the station list is read, so the list reflects every
// save made in it. The busy cursor covers only construction and is restored before the modal loop
// starts.
QStringList OpenStationConfiguration(TIniEditor& ini, MergeDisplay& display, QWidget* parent,
                                     HelpHandler help, FileChooser* chooser) {
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TTXConfiguration dialog(ini, display, parent, chooser, std::move(help));
        QApplication::restoreOverrideCursor();
        dialog.exec();
    }
    return BuildStationList(ini);
}

}  // namespace tx
