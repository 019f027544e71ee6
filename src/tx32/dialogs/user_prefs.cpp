/*
 * Keeps the five stored run options in an editor object, shows them as check boxes in a fixed-size
 * dialog, and writes them back in one transaction. kOptions ties each Option index to its settings
 * key, widget name, caption and tooltip, while kWriteOrder fixes the order of writes.
 * OpenPreferences loads the editor, runs the dialog, lets finish save or ask, then rereads the
 * options from the file. The dialog only changes the editor; the file is touched only through
 * save.
 */
#include "user_prefs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "help_router.h"
#include "records/ansi_text.h"
#include "settings/settings_schema.h"
#include "settings/settings_transaction.h"

namespace tx {

namespace {

// The help topic number passed to OpenHelpTopic by the Help button.
constexpr int kHelpContext = 155;

struct OptionInfo {
    keys::OptionFlag key;
    const char* objectName;
    const char* caption;  // the captions begin with a blank
    const char* hint;
};

// In the order of UserPrefsEditor::Option.
constexpr OptionInfo kOptions[UserPrefsEditor::OptionCount] = {
    {keys::SaveSettings, "DispChkBox", " Save/Restore Display Settings",
     "Display size will be restored on program launch"},
    {keys::Debug, "DebugChkBox", " Run in Debug Mode",
     "Sets debug mode for additional troubleshooting information"},
    {keys::TLSpecial, "TLSChkBox", " Special Traffic Log Handling",
     "Source traffic logs are read line by line"},
    {keys::MLSpecial, "MLSChkBox", " Special Music Log Handling",
     "Music logs are read line by line"},
    {keys::MoreInfo, "MoreChkBox", " Extended Reporting",
     "More information is placed in the station merge error files"},
};

// The order in which the options are written: the display setting first, then the program
// defaults as the settings file lists them.
constexpr UserPrefsEditor::Option kWriteOrder[] = {
    UserPrefsEditor::SaveSettings, UserPrefsEditor::TLSpecial, UserPrefsEditor::MLSpecial,
    UserPrefsEditor::Debug, UserPrefsEditor::MoreInfo};

}  // namespace

void UserPrefsEditor::load(const TIniEditor& ini) {
    for (int i = 0; i < OptionCount; ++i) {
        const keys::OptionFlag& key = kOptions[i].key;
        values_[i] = ini.ReadBool(key.section, key.name, key.defaultValue);
    }
    // Cleared so freshly loaded values leave Save disabled and never trigger the unsaved-changes
    // prompt.
    changed_ = false;
}

void UserPrefsEditor::setValue(Option option, bool on) {
    values_[option] = on;
    changed_ = true;
}

bool UserPrefsEditor::save(TIniEditor& ini, QString* error) const {
    // One atomic save: every option is written, or the file stays as it was.
    SettingsTransaction group(ini);
    // Writes follow kWriteOrder, not Option order: SaveSettings, TLSpecial, MLSpecial, Debug,
    // MoreInfo; kOptions is still indexed by Option.
    for (const Option option : kWriteOrder) {
        const keys::OptionFlag& key = kOptions[option].key;
        group.WriteBool(key.section, key.name, values_[option]);
    }
    if (group.Commit()) {
        return true;
    }
    if (error != nullptr) {
        *error = group.error();
    }
    return false;
}

bool UserPrefsEditor::finish(bool saveClicked, TIniEditor& ini, MergeDisplay& display) const {
    // Three cases: Save clicked writes at once with no prompt; closed without changes returns
    // false and leaves the file alone; closed with changes asks first.
    if (!saveClicked) {
        if (!changed_) {
            return false;
        }
        const MessageAnswer answer = display.showMessage(
            MessageKind::Confirmation, "You have not saved your changes.  Save them?",
            MessageButtons::YesNo);
        // Any answer but Yes, including a dismissed box, drops the changes and the file keeps its
        // values.
        if (answer != MessageAnswer::Yes) {
            return false;
        }
    }
    QString error;
    if (save(ini, &error)) {
        return true;
    }
    // Stop at the first failure and say it once; the options in memory stay as the file has them.
    display.showMessage(MessageKind::Error,
                        toAnsi(QStringLiteral("Your preferences could not be saved in %1.\r\n%2")
                                   .arg(ini.fullPath(), error)),
                        MessageButtons::Ok);
    return false;
}

TfrmTXUserPrefs::TfrmTXUserPrefs(UserPrefsEditor& editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {
    setObjectName(QStringLiteral("TfrmTXUserPrefs"));
    setWindowTitle(QStringLiteral("Tandemix User Preferences"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    // boxes_ is filled by Option index, so each box takes its caption, object name and tooltip
    // from the kOptions entry of the same index.
    for (int i = 0; i < UserPrefsEditor::OptionCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kOptions[i].caption), this);
        box->setObjectName(QLatin1String(kOptions[i].objectName));
        box->setToolTip(QString::fromLatin1(kOptions[i].hint));
        // The option is captured by value, so each lambda updates its own slot.
        const auto option = static_cast<UserPrefsEditor::Option>(i);
        // clicked, not toggled: only the user's clicks count as changes.
        connect(box, &QCheckBox::clicked, this, [this, option](bool checked) {
            editor_.setValue(option, checked);
            // After every click all boxes are re-synced from the editor and Save becomes enabled.
            refresh();
        });
        boxes_[i] = box;
    }

    auto* uiGroup = new QGroupBox(QStringLiteral(" User Interface Options "), this);
    uiGroup->setObjectName(QStringLiteral("UIGroupBox"));
    auto* uiLayout = new QVBoxLayout(uiGroup);
    // Only SaveSettings goes in the User Interface group; the other four are shown in Program
    // Defaults in the order Debug, TLSpecial, MLSpecial, MoreInfo.
    uiLayout->addWidget(boxes_[UserPrefsEditor::SaveSettings]);

    auto* defaultsGroup = new QGroupBox(QStringLiteral(" Program Defaults "), this);
    defaultsGroup->setObjectName(QStringLiteral("DefaultsGroupBox"));
    auto* defaultsLayout = new QVBoxLayout(defaultsGroup);
    for (const auto option : {UserPrefsEditor::Debug, UserPrefsEditor::TLSpecial,
                              UserPrefsEditor::MLSpecial, UserPrefsEditor::MoreInfo}) {
        defaultsLayout->addWidget(boxes_[option]);
    }

    saveButton_ = new QPushButton(QStringLiteral("&Save"), this);
    saveButton_->setObjectName(QStringLiteral("SaveBtn"));
    auto* closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("CloseBtn"));
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    helpButton->setObjectName(QStringLiteral("HelpBtn"));
    for (QPushButton* button : {saveButton_, closeButton, helpButton}) {
        // With auto-default off no button turns into the default just by having focus, so Enter
        // does not press Save or Close that way.
        button->setAutoDefault(false);
    }
    // Save and Close only set the dialog result; the actual writing happens in finish after exec
    // returns.
    connect(saveButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, [] { OpenHelpTopic(kHelpContext); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    buttons->addWidget(closeButton);
    buttons->addWidget(helpButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(uiGroup);
    layout->addWidget(defaultsGroup);
    layout->addStretch();
    layout->addLayout(buttons);

    // Called before sizing so the boxes show the loaded values and Save starts disabled, changed_
    // being false after load.
    refresh();
    const QSize hint = sizeHint();
    // At least 435 by 300, larger when the layout needs more, then fixed so the dialog cannot be
    // resized.
    setFixedSize(std::max(435, hint.width()), std::max(300, hint.height()));
    boxes_[UserPrefsEditor::SaveSettings]->setFocus();
}

void TfrmTXUserPrefs::refresh() {
    for (int i = 0; i < UserPrefsEditor::OptionCount; ++i) {
        boxes_[i]->setChecked(editor_.value(static_cast<UserPrefsEditor::Option>(i)));
    }
    saveButton_->setEnabled(editor_.changed());
}

void OpenPreferences(TIniEditor& ini, MergeDisplay& display, RunOptions& options, QWidget* parent) {
    UserPrefsEditor editor;
    editor.load(ini);
    {
        // The dialog lives only in this block and is destroyed before the options are reread.
        TfrmTXUserPrefs dialog(editor, parent);
        const bool saveClicked = dialog.exec() == QDialog::Accepted;
        editor.finish(saveClicked, ini, display);
    }
    // Reread even when nothing was saved, so the caller's options are always replaced by the
    // stored values.
    options = ReadStoredRunOptions(ini);
}

RunOptions ReadStoredRunOptions(const TIniEditor& ini) {
    RunOptions options;
    // The four flags are cleared first, so the result does not depend on RunOptions' own defaults
    // for any flag ReadRunOptions leaves untouched.
    options.Debug = false;
    options.TLSpecial = false;
    options.MLSpecial = false;
    options.MoreInfo = false;
    ReadRunOptions(ini, options);
    return options;
}

}  // namespace tx
