/*
 * Builds two fixed-size dialogs: the find dialog and the about box. Each widget is created, given
 * an object name equal to its member's name, and placed in a layout in one expression. The find
 * dialog keeps no copy of its settings; its accessors read the widgets at call time. The about box
 * paints its title with a drop shadow and sets its version label each time it is shown.
 */
#include "find_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tx::skim {

namespace {

// Returns the same pointer it was given, so a widget can be created, named and stored in its
// member in a single statement.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The title drawn twice, blue under aqua with a small offset, for a shadow effect.
class ShadowTitle : public QWidget {
  public:
    explicit ShadowTitle(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("TitleLabel"));
        setMinimumHeight(44);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QFont f(QStringLiteral("Arial"), 20);
        f.setBold(true);
        f.setItalic(true);
        p.setFont(f);
        const QString title = QStringLiteral("File Viewer");
        // Leaves 3 pixels free at the right and bottom, so the copy drawn 3 pixels down and to the
        // right still fits inside the widget.
        QRect r = rect().adjusted(0, 0, -3, -3);
        p.setPen(Qt::blue);
        // The offset blue copy is drawn first, so the aqua copy drawn after it covers it, and only
        // the shifted edge shows as a shadow.
        p.drawText(r.translated(3, 3), Qt::AlignCenter, title);
        p.setPen(QColor(0, 255, 255));
        p.drawText(r, Qt::AlignCenter, title);
    }
};

}  // namespace

TFindDlg::TFindDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindDlg"));
    setWindowTitle(QStringLiteral("Find"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Set on the dialog, so every child widget that sets no font of its own inherits this bold
    // font.
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    f.setBold(true);
    setFont(f);

    GroupBox1 = Named(new QGroupBox(QStringLiteral("&Search Text"), this), "GroupBox1");
    Edit1 = Named(new QLineEdit(GroupBox1), "Edit1");
    auto* textLayout = new QVBoxLayout(GroupBox1);
    textLayout->addWidget(Edit1);

    GroupBox2 = Named(new QGroupBox(QStringLiteral("Search &Options"), this), "GroupBox2");
    RadioButton1 =
        Named(new QRadioButton(QStringLiteral("Search &Forward"), GroupBox2), "RadioButton1");
    RadioButton2 =
        Named(new QRadioButton(QStringLiteral("Search &Backward"), GroupBox2), "RadioButton2");
    CheckBox1 = Named(new QCheckBox(QStringLiteral("&Match Case"), GroupBox2), "CheckBox1");
    CheckBox2 = Named(new QCheckBox(QStringLiteral("&Global Search"), GroupBox2), "CheckBox2");
    // Both radio buttons share GroupBox2 as parent, so they exclude each other. Forward starts
    // checked, so exactly one direction is always chosen and backward() starts false.
    RadioButton1->setChecked(true);
    auto* options = new QGridLayout(GroupBox2);
    options->addWidget(RadioButton1, 0, 0);
    options->addWidget(CheckBox1, 0, 1);
    options->addWidget(RadioButton2, 1, 0);
    options->addWidget(CheckBox2, 1, 1);

    BitBtn1 = Named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn2 = Named(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn2");
    // As the default button, OK is pressed by Enter in the search text field, accepting the
    // dialog.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(buttons);
    setFixedSize(311, 209);
}

// Reads the widget when called, so this returns whatever the field last held, also after the
// dialog was cancelled.
QString TFindDlg::searchText() const {
    return Edit1->text();
}
bool TFindDlg::backward() const {
    return RadioButton2->isChecked();
}
bool TFindDlg::matchCase() const {
    return CheckBox1->isChecked();
}
bool TFindDlg::global() const {
    return CheckBox2->isChecked();
}

TFileAbout::TFileAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FileAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* title = new ShadowTitle(this);
    VersionLabel = Named(new QLabel(this), "VersionLabel");
    VersionLabel->setAlignment(Qt::AlignCenter);
    auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(VersionLabel);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    setFixedSize(323, 178);
}

QString TFileAbout::versionText() const {
    return VersionLabel->text();
}

// The label is filled just before the base handler shows the box, so versionText() returns an
// empty string until the box has been shown once.
void TFileAbout::showEvent(QShowEvent* event) {
    VersionLabel->setText(QStringLiteral("Version 1.6"));
    QDialog::showEvent(event);
}

}  // namespace tx::skim
