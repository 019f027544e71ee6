/*
 * Main window with two FileViewer panes side by side in a splitter, a button bar above them and a
 * header view below them that serves as a status bar. Menu items and buttons route to handlers
 * that act on the pane holding the focus (activePane), or on both panes for display options. Each
 * pane's statusChanged refreshes the whole status bar and the enabled states of the menu items.
 * Status sections 0–3 describe the left pane, 5–8 the right pane, and section 4 is a spacer sized
 * so that 5–8 begin under the right pane.
 */
#include "view_form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "files/program_files.h"
#include "print_output.h"
#include "view_menus.h"
#include "window_text.h"

namespace tx::skim {

namespace {

// Sections 0–3 belong to the left pane, 4 is the spacer and 5–8 belong to the right pane. Each
// entry in the next two tables is indexed the same way.
constexpr int kStatusSections = 9;
constexpr int kStatusWidths[kStatusSections] = {12, 46, 36, 50, 158, 50, 36, 50, 8};
const char* const kStatusInitial[kStatusSections] = {" ",      "Total:", "Top:",   "Bytes:", " ",
                                                     "Total:", "Top:",   "Bytes:", ""};
// Column limit passed to the model for every printed line, both for whole files and for
// selections.
constexpr int kPrintColumns = 1023;

// The line count stays unset while the pane has not finished counting, so an incomplete count is
// never handed to PaneStatusTexts.
PaneStatus StatusOf(const FileViewer* v) {
    PaneStatus s;
    s.fileName = v->isFileOpen() ? QFileInfo(v->fileName()).fileName() : QString();
    s.note = v->fileNote();
    s.caretLine = v->caretLine();
    s.caretColumn = v->caretColumn();
    if (v->lineCountKnown()) {
        s.lineCount = v->lineCount();
    }
    s.topLine = v->topLine();
    s.fileSize = v->fileSize();
    return s;
}

}  // namespace

TViewForm::TViewForm(const QStringList& parameters, ViewerPrompts* prompts, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("ViewForm"));
    setWindowTitle(QStringLiteral("File Viewer"));
    buildWindow();
    buildMenus();
    // FindDlg is created after the menus. Until it exists, updateMenuItems returns early, because
    // Search1Click reads its text.
    FindDlg = new TFindDlg(this);
    FileAbout = new TFileAbout(this);

    // Window creation proper.
    HelpFile = QStringLiteral("skim32.html");
    // Starts the check mark from the pane's current setting, so the menu and the panes agree
    // before the first toggle.
    menus->TabExpansion1->setChecked(Viewer1->tabExpansion());
    setAcceptDrops(true);
    LeftName.clear();
    RightName.clear();
    // Runs last because switches open files in the panes and change menu check marks, so both must
    // already exist.
    processCommandLine(parameters);
}

TViewForm::~TViewForm() {
    setAcceptDrops(false);
}

void TViewForm::buildWindow() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralWidget"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(37);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 4, 4, 4);
    // Every button calls its handler by member pointer. The returned pointer is stored in the
    // matching member.
    auto button = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon,
                      const QString& text, void (TViewForm::*handler)()) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setText(text);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);  // clicking must not take the focus from the pane
        connect(b, &QToolButton::clicked, this, handler);
        bar->addWidget(b);
        return b;
    };
    SpeedButton1 =
        button("SpeedButton1", QStringLiteral("Open a file in selected window"),
               QStyle::SP_DialogOpenButton, QStringLiteral("Open"), &TViewForm::SpeedButton1Click);
    PrintButton = button("PrintButton", QStringLiteral("Print selected view file"),
                         QStyle::SP_FileDialogDetailedView, QStringLiteral("Print"),
                         &TViewForm::PrintButtonClick);
    SpdBtnLeft = button("SpdBtnLeft", QStringLiteral("Show left pane only"), QStyle::SP_ArrowLeft,
                        QStringLiteral("Left"), &TViewForm::SpdBtnLeftClick);
    SpdBtnCenter = button("SpdBtnCenter", QStringLiteral("Show both viewer panes"),
                          QStyle::SP_TitleBarNormalButton, QStringLiteral("Both"),
                          &TViewForm::SpdBtnCenterClick);
    SpdBtnRight =
        button("SpdBtnRight", QStringLiteral("Show right pane only"), QStyle::SP_ArrowRight,
               QStringLiteral("Right"), &TViewForm::SpdBtnRightClick);
    bar->addStretch();

    OvcSplitter1 = new QSplitter(Qt::Horizontal, central);
    OvcSplitter1->setObjectName(QStringLiteral("OvcSplitter1"));
    OvcSplitter1->setHandleWidth(3);
    OvcSplitter1->setChildrenCollapsible(true);
    Viewer1 = new FileViewer(OvcSplitter1);
    Viewer1->setObjectName(QStringLiteral("Viewer1"));
    Viewer2 = new FileViewer(OvcSplitter1);
    Viewer2->setObjectName(QStringLiteral("Viewer2"));
    // The left section keeps its width when the window is resized, like the splitter position.
    OvcSplitter1->setStretchFactor(0, 0);
    OvcSplitter1->setStretchFactor(1, 1);
    for (FileViewer* v : {Viewer1, Viewer2}) {
        v->setController(&DefaultController);
        v->setMinimumWidth(0);
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        // Both panes report to the same slot, which rebuilds both halves of the status bar
        // whichever pane changed.
        connect(v, &FileViewer::statusChanged, this, &TViewForm::Viewer1ShowStatus);
        connect(v, &FileViewer::message, this,
                [this](const QString& text) { prompts_->information(this, text); });
        // Focus moves to the clicked pane first, so activePane and the clipboard item states refer
        // to it before the popup opens.
        connect(v, &QWidget::customContextMenuRequested, this, [this, v](const QPoint& p) {
            v->setFocus(Qt::MouseFocusReason);
            Clipboard1Click();
            menus->PopupMenu1->popup(v->mapToGlobal(p));
        });
    }
    connect(OvcSplitter1, &QSplitter::splitterMoved, this, &TViewForm::updateStatusSpacer);

    headerModel_ = new QStandardItemModel(0, kStatusSections, this);
    Header1 = new QHeaderView(Qt::Horizontal, central);
    Header1->setObjectName(QStringLiteral("Header1"));
    Header1->setModel(headerModel_);
    Header1->setFixedHeight(25);
    Header1->setSectionsClickable(false);
    Header1->setStretchLastSection(false);
    // A minimum of 0 lets the spacer section shrink to nothing when the left pane is narrow.
    Header1->setMinimumSectionSize(0);
    Header1->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Header1->setSectionResizeMode(QHeaderView::Interactive);
    Header1->setTextElideMode(Qt::ElideNone);
    // The status bar keeps the desktop's default font; its sections widen to their texts.
    QPalette pal = Header1->palette();
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::black);
    Header1->setPalette(pal);
    for (int i = 0; i < kStatusSections; ++i) {
        headerModel_->setHeaderData(i, Qt::Horizontal, QString::fromLatin1(kStatusInitial[i]));
        Header1->resizeSection(i, kStatusWidths[i]);
    }

    layout->addWidget(Panel1);
    layout->addWidget(OvcSplitter1, 1);
    layout->addWidget(Header1);
    setCentralWidget(central);

    // Example: at width 600 with a 3-pixel handle, position 302 gives the left pane 302 and the
    // right pane 295 pixels.
    resize(600, 398);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    setSplitterPosition(302);
}

void TViewForm::buildMenus() {
    menus = new ViewMenus(menuBar(), this);
    // Copy2 and SelectAll2 in the popup menu share the handlers of the main menu's Copy1 and
    // SelectAll1.
    const std::pair<QAction*, void (TViewForm::*)()> commands[] = {
        {menus->Open1, &TViewForm::Open1Click},
        {menus->Print1, &TViewForm::Print1Click},
        {menus->PrintSetup1, &TViewForm::PrintSetup1Click},
        {menus->Exit1, &TViewForm::Exit1Click},
        {menus->Copy1, &TViewForm::Copy1Click},
        {menus->SelectAll1, &TViewForm::SelectAll1Click},
        {menus->Find1, &TViewForm::Find1Click},
        {menus->FindNext1, &TViewForm::FindNext1Click},
        {menus->GotoLine1, &TViewForm::GotoLine1Click},
        {menus->HexMode1, &TViewForm::HexMode1Click},
        {menus->TabExpansion1, &TViewForm::TabExpansion1Click},
        {menus->WordStarCommands1, &TViewForm::WordStarCommands1Click},
        {menus->AutoSplitViewPanes1, &TViewForm::AutoSplitViewPanes1Click},
        {menus->TabSize1, &TViewForm::TabSize1Click},
        {menus->Font1, &TViewForm::Font1Click},
        {menus->Contents1, &TViewForm::Contents1Click},
        {menus->About1, &TViewForm::About1Click},
        {menus->Open2, &TViewForm::Open2Click},
        {menus->CloseFile1, &TViewForm::CloseFile1Click},
        {menus->SelectAll2, &TViewForm::SelectAll1Click},
        {menus->Copy2, &TViewForm::Copy1Click},
    };
    for (const auto& [action, handler] : commands) {
        connect(action, &QAction::triggered, this, handler);
    }
    // Item states are also refreshed just before each menu opens.
    connect(menus->File1, &QMenu::aboutToShow, this, &TViewForm::File1Click);
    connect(menus->Clipboard1, &QMenu::aboutToShow, this, &TViewForm::Clipboard1Click);
    connect(menus->Search1, &QMenu::aboutToShow, this, &TViewForm::Search1Click);
    connect(menus->PopupMenu1, &QMenu::aboutToShow, this, &TViewForm::Clipboard1Click);
    // The items follow the pane that has the focus, also while their menus are closed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus moving to a widget outside this window, such as a dialog, leaves the item states
        // alone.
        if (now != nullptr && isAncestorOf(now)) {
            updateMenuItems();
        }
    });
}

// --- command line ----------------------------------------------------------------------------

void TViewForm::processCommandLine(const QStringList& parameters) {
    // Switches are handled in the order given. A title switch puts its value in upper case before
    // the current title, so "abc" gives "ABC File Viewer". A second title switch prefixes again,
    // and BaseTitle keeps the result. A missing file is reported and skipped, and a pane's caption
    // name is set only when its file opens.
    for (const ViewerSwitch& s : ParseViewerArguments(parameters)) {
        switch (s.kind) {
            case ViewerSwitch::Kind::Title:
                setWindowTitle(s.value.toUpper() + QLatin1Char(' ') + windowTitle());
                BaseTitle = windowTitle();
                break;
            case ViewerSwitch::Kind::LeftFile:
            case ViewerSwitch::Kind::RightFile: {
                const bool left = s.kind == ViewerSwitch::Kind::LeftFile;
                if (!QFileInfo::exists(s.value)) {
                    prompts_->information(this, FileNotFoundMessage(s.value));
                    break;
                }
                if (openInPane(left ? Viewer1 : Viewer2, s.value)) {
                    (left ? LeftName : RightName) = CaptionFileName(s.value);
                }
                break;
            }
            case ViewerSwitch::Kind::LeftPaneOnly:
                menus->AutoSplitViewPanes1->setChecked(false);
                // Only a flag here. The splitter is moved in showEvent, once the window has its
                // final width.
                ShowLeftOnly = true;
                break;
        }
    }
}

bool TViewForm::openInPane(FileViewer* pane, const QString& path) {
    QString error;
    const bool ok = pane->openFile(path, &error);
    // Resets the status sections to their design widths and refits them to the new texts. This
    // happens also when opening fails.
    widenToStatus(true);
    if (!ok) {
        prompts_->information(this, error);
    }
    return ok;
}

// --- window events ---------------------------------------------------------------------------

void TViewForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The automatic even split is applied only on the first show. Later it follows resizes
    // instead.
    if (!shownOnce_) {
        shownOnce_ = true;
        if (menus->AutoSplitViewPanes1->isChecked()) {
            setSplitterPosition(width() / 2);
        }
    }
    if (ShowLeftOnly) {
        // Example: width 600, handle 3. The position 597 equals the clamp limit, so the left pane
        // gets 597 pixels and the right pane 0. The flag is cleared, so this happens only once.
        setSplitterPosition(width() - 3);
        ShowLeftOnly = false;
    }
}

void TViewForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (menus->AutoSplitViewPanes1->isChecked()) {
        setSplitterPosition(width() / 2);
    } else if (splitterPosition() >= width()) {
        setSplitterPosition(width() - 3);
    }
    updateStatusSpacer();
}

int TViewForm::splitterPosition() const {
    QList<int> sizes = OvcSplitter1->sizes();
    // The first size is the left pane's width. 0 is returned if the splitter has no sizes.
    return sizes.isEmpty() ? 0 : sizes.first();
}

void TViewForm::setSplitterPosition(int position) {
    // Example: width 600, handle 3, so total is 597. Position 700 becomes 597 with sizes {597, 0},
    // and position 300 gives {300, 297}.
    const int total = std::max(0, width() - OvcSplitter1->handleWidth());
    position = std::clamp(position, 0, total);
    OvcSplitter1->setSizes({position, total - position});
}

FileViewer* TViewForm::activePane() const {
    // The toolbar buttons take no focus, so clicking one keeps the pane that held the focus. With
    // focus elsewhere, the pane commands do nothing.
    QWidget* focus = focusWidget();
    if (focus == nullptr) {
        return nullptr;
    }
    if (focus == Viewer1 || Viewer1->isAncestorOf(focus)) {
        return Viewer1;
    }
    if (focus == Viewer2 || Viewer2->isAncestorOf(focus)) {
        return Viewer2;
    }
    return nullptr;
}

// --- status and menu states ----------------------------------------------------------------

QString TViewForm::statusText(int section) const {
    return headerModel_->headerData(section, Qt::Horizontal).toString();
}

int TViewForm::statusWidth(int section) const {
    return Header1->sectionSize(section);
}

void TViewForm::Viewer1ShowStatus() {
    const std::array<QString, 4> left = PaneStatusTexts(StatusOf(Viewer1));
    const std::array<QString, 4> right = PaneStatusTexts(StatusOf(Viewer2));
    // Each pane fills four sections: the left pane 0–3 and the right pane 5–8. Section 4 keeps its
    // spacer role.
    for (int i = 0; i < 4; ++i) {
        headerModel_->setHeaderData(i, Qt::Horizontal, left[i]);
        headerModel_->setHeaderData(5 + i, Qt::Horizontal, right[i]);
    }
    // Without reset, sections only widen, so caret moves do not make them jump.
    widenToStatus(false);
    updateStatusSpacer();
    updateMenuItems();
}

void TViewForm::updateMenuItems() {
    if (menus == nullptr || FindDlg == nullptr) {
        return;  // still being built
    }
    File1Click();
    Clipboard1Click();
    Search1Click();
}

int TViewForm::statusTextWidth(int section) const {
    return Header1->sectionSizeHint(section);
}

void TViewForm::fitStatusSections(bool reset) {
    // The design widths suit a small font: a section never stays narrower than its text. It
    // only grows while a file is shown, so the sections do not jump as the caret moves.
    for (int i = 0; i < kStatusSections; ++i) {
        // Section 4 is the spacer. Its width comes from updateStatusSpacer, not from its text.
        if (i == 4) {
            continue;
        }
        // Example: section 1 has design width 46 and its text needs 60, so it becomes 60. If the
        // text later needs 50, it stays 60 without reset, and with reset it becomes max(46, 50) =
        // 50.
        const int base = reset ? kStatusWidths[i] : Header1->sectionSize(i);
        const int wanted = std::max(base, statusTextWidth(i));
        if (wanted != Header1->sectionSize(i)) {
            Header1->resizeSection(i, wanted);
        }
    }
}

int TViewForm::statusBarWidthNeeded() const {
    int left = 0;
    int right = 0;
    // Example with the design widths: left 12+46+36+50 = 144, right 50+36+50+8 = 144. The result
    // is max(288, 288) + 3 = 291.
    for (int i = 0; i < 4; ++i) {
        left += Header1->sectionSize(i);
        right += Header1->sectionSize(5 + i);
    }
    // The right pane's sections begin under the right pane, at the middle when split.
    return std::max(2 * left, left + right) + OvcSplitter1->handleWidth();
}

void TViewForm::widenToStatus(bool reset) {
    fitStatusSections(reset);
    const int needed = statusBarWidthNeeded();
    // A maximized or full-screen window is never resized. The width is capped at the screen's
    // available width, and the height is kept.
    if (needed <= width() || isMaximized() || isFullScreen()) {
        return;
    }
    int available = needed;
    if (QScreen* s = screen()) {
        available = s->availableGeometry().width();
    }
    resize(std::min(needed, available), height());
}

void TViewForm::updateStatusSpacer() {
    // The spacer makes the right pane's sections begin under the right pane.
    int used = 0;
    for (int i = 0; i < 4; ++i) {
        used += Header1->sectionSize(i);
    }
    // Example: splitter at 302 with 144 pixels of left sections gives a spacer of 158. A left pane
    // narrower than its sections gives 0.
    Header1->resizeSection(4, std::max(0, splitterPosition() - used));
}

void TViewForm::File1Click() {
    // The file items are enabled when either pane has lines, whichever pane has the focus.
    menus->updateFileItems(Viewer1->lineCount() > 0 || Viewer2->lineCount() > 0);
}

void TViewForm::Clipboard1Click() {
    FileViewer* pane = activePane();
    // With no pane in focus, the item states stay as they were.
    if (pane == nullptr) {
        return;
    }
    menus->updateClipboardItems(pane->lineCount() > 0, pane->hasSelection());
}

void TViewForm::Search1Click() {
    FileViewer* pane = activePane();
    if (pane == nullptr) {
        return;
    }
    // Find Next needs an earlier search text, so it is enabled only when the dialog's field is not
    // empty.
    menus->updateSearchItems(pane->lineCount() > 0, !FindDlg->searchText().isEmpty());
}

// --- files -----------------------------------------------------------------------------------

void TViewForm::openFileDialog() {
    // The file is chosen before the pane is looked up. If no pane has the focus after the prompt,
    // the chosen path is dropped.
    std::optional<QString> path = prompts_->openFileName(this);
    FileViewer* pane = activePane();
    if (!path || pane == nullptr) {
        return;
    }
    if (openInPane(pane, *path)) {
        if (pane == Viewer1) {
            LeftName = CaptionFileName(*path);
            setWindowTitle(BaseTitle + QStringLiteral(" View 1 - ") + LeftName +
                           QStringLiteral(" View 2 - ") + RightName);
        } else {
            RightName = CaptionFileName(*path);
            setWindowTitle(BaseTitle + QStringLiteral(" Viewer View 1 - ") + LeftName +
                           QStringLiteral(" View 2 - ") + RightName);
        }
    }
    Search1Click();
    Clipboard1Click();
}

void TViewForm::Open1Click() {
    openFileDialog();
}
void TViewForm::Open2Click() {
    openFileDialog();
}
void TViewForm::SpeedButton1Click() {
    openFileDialog();
}

void TViewForm::CloseFile1Click() {
    FileViewer* pane = activePane();
    if (pane == nullptr) {
        return;
    }
    pane->closeFile();
    // The design widths come back, so sections widened for the closed file shrink again.
    fitStatusSections(true);
    updateStatusSpacer();
    if (pane == Viewer1) {
        setWindowTitle(BaseTitle + QStringLiteral(" View 2 - ") + RightName);
    } else {
        setWindowTitle(BaseTitle + QStringLiteral(" View 1 - ") + LeftName);
    }
}

void TViewForm::Exit1Click() {
    close();
}

void TViewForm::dragEnterEvent(QDragEnterEvent* event) {
    // Accepts any drag that carries URLs. The drop then uses only the first URL, and only if it is
    // a local file.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void TViewForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) {
        return;
    }
    event->acceptProposedAction();
    dropFile(urls.first().toLocalFile(), event->position().toPoint());
}

void TViewForm::dropFile(const QString& path, const QPoint& pos) {
    // The whole path is used: cutting it to a fixed length would open another file or none.
    const QRect left(Viewer1->mapTo(this, QPoint(0, 0)), Viewer1->size());
    // The drop point is in window coordinates, like the left pane's rectangle mapped here. The
    // left pane is chosen only when it is visible, has width and contains the point. Otherwise the
    // right pane is used, also when the left one is collapsed.
    const bool onLeft = Viewer1->isVisible() && Viewer1->width() > 0 && left.contains(pos);
    FileViewer* pane = onLeft ? Viewer1 : Viewer2;
    if (openInPane(pane, path)) {
        (onLeft ? LeftName : RightName) = CaptionFileName(path);
        setWindowTitle(BaseTitle + QStringLiteral(" Viewer View 1 - ") + LeftName +
                       QStringLiteral(" View 2 - ") + RightName);
    }
    // The window is then brought forward, so the dropped file is seen.
    if (isMinimized()) {
        showNormal();
    } else {
        raise();
        activateWindow();
    }
}

// --- clipboard ---------------------------------------------------------------------------------

void TViewForm::Copy1Click() {
    if (FileViewer* pane = activePane()) {
        pane->copyToClipboard();
    }
}

void TViewForm::SelectAll1Click() {
    if (FileViewer* pane = activePane()) {
        pane->selectAll();
    }
}

// --- options -----------------------------------------------------------------------------------

void TViewForm::HexMode1Click() {
    // The action flips its own check mark before this runs.
    Viewer1->setHexMode(menus->HexMode1->isChecked());
    Viewer2->setHexMode(menus->HexMode1->isChecked());
}

void TViewForm::TabExpansion1Click() {
    Viewer1->setTabExpansion(menus->TabExpansion1->isChecked());
    Viewer2->setTabExpansion(menus->TabExpansion1->isChecked());
}

void TViewForm::WordStarCommands1Click() {
    DefaultController.setWordStarActive(menus->WordStarCommands1->isChecked());
}

void TViewForm::AutoSplitViewPanes1Click() {
    if (menus->AutoSplitViewPanes1->isChecked()) {
        setSplitterPosition(width() / 2);
        updateStatusSpacer();
    }
}

void TViewForm::TabSize1Click() {
    std::optional<QString> text =
        prompts_->inputText(this, QStringLiteral("Tab Size"), QStringLiteral("Enter Tab Size"),
                            QString::number(Viewer1->tabSize()));
    if (!text) {
        return;
    }
    if (std::optional<qint64> size = ParseInteger(*text)) {
        // The panes keep tab sizes between 1 and 64; other entries are brought into that range.
        int clamped = static_cast<int>(std::clamp<qint64>(*size, 1, 64));
        Viewer1->setTabSize(clamped);
        Viewer2->setTabSize(clamped);
    }
}

void TViewForm::Font1Click() {
    // The left pane's font is the starting choice. The chosen font goes to both panes, so they
    // stay alike.
    if (std::optional<QFont> font = prompts_->chooseFont(this, Viewer1->font())) {
        Viewer1->setViewerFont(*font);
        Viewer2->setViewerFont(*font);
    }
}

void TViewForm::Contents1Click() {
    QString path = ProgramFile(QStringLiteral("help/") + HelpFile);
    prompts_->openHelp(QUrl::fromLocalFile(path));
}

void TViewForm::About1Click() {
    prompts_->runDialog(FileAbout);
}

void TViewForm::SpdBtnLeftClick() {
    // Uses the same clamp as the left-only switch: the left pane takes the whole width and the
    // right pane collapses to 0.
    setSplitterPosition(width() - 3);
    updateStatusSpacer();
}

void TViewForm::SpdBtnCenterClick() {
    setSplitterPosition(width() / 2);
    updateStatusSpacer();
}

void TViewForm::SpdBtnRightClick() {
    // Position 0 collapses the left pane, so the right pane takes all the width.
    setSplitterPosition(0);
    updateStatusSpacer();
}

// --- search ------------------------------------------------------------------------------------

void TViewForm::runSearch(bool fromDialog) {
    FileViewer* pane = activePane();
    if (pane == nullptr) {
        return;
    }
    SearchOptions options;
    options.backward = FindDlg->backward();
    options.matchCase = FindDlg->matchCase();
    // The global option applies only to a search started from the dialog. Find Next continues from
    // the caret even when Global Search is checked.
    options.global = fromDialog && FindDlg->global();
    const QString text = FindDlg->searchText();
    bool encodable = false;
    QByteArray bytes = EncodeCp1252(text, &encodable);
    // Text that cannot be encoded, or is empty, is reported as not found without searching the
    // pane.
    bool found = encodable && !bytes.isEmpty() && pane->search(bytes, options);
    if (!found) {
        prompts_->information(this, SearchNotFoundMessage(text));
    }
}

void TViewForm::Find1Click() {
    if (activePane() == nullptr) {
        return;
    }
    // A cancelled dialog runs no search.
    if (!prompts_->runDialog(FindDlg)) {
        return;
    }
    runSearch(true);
    // Refreshes the search items, so Find Next becomes available once the search text is set.
    Search1Click();
}

void TViewForm::FindNext1Click() {
    runSearch(false);
}

void TViewForm::GotoLine1Click() {
    FileViewer* pane = activePane();
    if (pane == nullptr) {
        return;
    }
    std::optional<QString> text = prompts_->inputText(this, QStringLiteral("Go to Line Number"),
                                                      GoToLinePrompt(pane->lineCount()), QString());
    if (!text) {
        return;
    }
    if (std::optional<qint64> n = ParseInteger(*text)) {
        pane->gotoLine(*n - 1);
    }
}

// --- printing ----------------------------------------------------------------------------------

void TViewForm::PrintButtonClick() {
    Print1Click();
}

void TViewForm::Print1Click() {
    FileViewer* pane = activePane();
    // Empty or closed panes print nothing, and no print dialog is shown.
    if (pane == nullptr || pane->fileSize() <= 0) {
        return;
    }
    std::optional<ViewerPrompts::PrintRange> range =
        prompts_->printDialog(this, &printer_, pane->hasSelection());
    if (!range) {
        return;
    }
    PrinterTextOutput out(&printer_, pane->font());
    // The output could not begin on the printer, so nothing is printed and the user is told.
    if (!out.isOpen()) {
        prompts_->information(this, QStringLiteral("The printer could not be started."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    if (*range == ViewerPrompts::PrintRange::All) {
        // Waits for the full count first, so the loop covers every line and not only those indexed
        // so far.
        pane->waitForLineCount();
        const LineNo count = pane->lineCount();
        // Stops at the first line the printer refuses.
        for (LineNo n = 0; n < count && ok; ++n) {
            ok = out.writeLine(pane->model().printLine(n, kPrintColumns));
        }
    } else if (*range == ViewerPrompts::PrintRange::Selection) {
        pane->model().forEachSelectedPrintLine(
            kPrintColumns, [&](const QString& line) { ok = ok && out.writeLine(line); });
    }
    // Ends the print job before the cursor is restored. The destructor would also end it, but only
    // after the message.
    out.close();
    QApplication::restoreOverrideCursor();
    if (!ok) {
        prompts_->information(this, QStringLiteral("Printing failed."));
    }
}

void TViewForm::PrintSetup1Click() {
    prompts_->printSetup(this, &printer_);
}

}  // namespace tx::skim
