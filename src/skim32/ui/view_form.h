#pragma once

#include <QMainWindow>
#include <QPrinter>
#include <QStringList>
#include <memory>

#include "file_viewer.h"
#include "find_dialog.h"
#include "key_commands.h"
#include "view_menus.h"
#include "viewer_prompts.h"

class QHeaderView;
class QSplitter;
class QStandardItemModel;
class QToolButton;

namespace tx::skim {

// The viewer's main window: two file panes side by side under a tool bar, a status bar of nine
// sections below, the menus (built by ViewMenus), dropping files, and the command line.
//
// The handlers carry the names of the window's design (Open1Click, Search1Click, ...) so the
// window maps one to one onto its description. "The active pane" is the pane that has (or, while
// a menu is open, last had) the input focus inside this window; commands that act on it do
// nothing without one.
class TViewForm : public QMainWindow {
    Q_OBJECT

  public:
    // `parameters` are the command-line parameters without the program name. `prompts` answers
    // every modal question; it must outlive the window.
    TViewForm(const QStringList& parameters, ViewerPrompts* prompts, QWidget* parent = nullptr);
    ~TViewForm() override;

    FileViewer* Viewer1;
    FileViewer* Viewer2;
    QWidget* Panel1;
    QSplitter* OvcSplitter1;
    QHeaderView* Header1;
    QToolButton* SpeedButton1;
    QToolButton* PrintButton;
    QToolButton* SpdBtnLeft;
    QToolButton* SpdBtnCenter;
    QToolButton* SpdBtnRight;

    ViewMenus* menus = nullptr;

    TFindDlg* FindDlg = nullptr;
    TFileAbout* FileAbout;

    const QString& baseTitle() const { return BaseTitle; }
    const QString& leftName() const { return LeftName; }
    const QString& rightName() const { return RightName; }
    const QString& helpFile() const { return HelpFile; }
    QString statusText(int section) const;
    int statusWidth(int section) const;
    // Width a status section needs to show its whole text in the status bar's font.
    int statusTextWidth(int section) const;
    int splitterPosition() const;
    void setSplitterPosition(int position);
    FileViewer* activePane() const;
    QPrinter* printer() { return &printer_; }
    const KeyController& controller() const { return DefaultController; }

    // Opens a dropped file as if it had been dropped at `pos` (window coordinates).
    void dropFile(const QString& path, const QPoint& pos);

  public slots:
    void File1Click();
    void Clipboard1Click();
    void Search1Click();
    void Open1Click();
    void Open2Click();
    void CloseFile1Click();
    void Exit1Click();
    void Copy1Click();
    void SelectAll1Click();
    void HexMode1Click();
    void TabExpansion1Click();
    void WordStarCommands1Click();
    void AutoSplitViewPanes1Click();
    void TabSize1Click();
    void Font1Click();
    void Contents1Click();
    void About1Click();
    void SpeedButton1Click();
    void PrintButtonClick();
    void SpdBtnLeftClick();
    void SpdBtnCenterClick();
    void SpdBtnRightClick();
    void Find1Click();
    void FindNext1Click();
    void GotoLine1Click();
    void Print1Click();
    void PrintSetup1Click();
    void Viewer1ShowStatus();
    void updateStatusSpacer();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildWindow();
    void fitStatusSections(bool reset);
    int statusBarWidthNeeded() const;
    // Fits the status sections to their texts (back to the design widths first with `reset`)
    // and widens the window, within the screen, when the status bar needs more than its width.
    void widenToStatus(bool reset);
    void buildMenus();
    // Brings every menu item's enabled state up to date for the active pane, so that an item's
    // shortcut works before its menu has ever been opened.
    void updateMenuItems();
    void processCommandLine(const QStringList& parameters);
    bool openInPane(FileViewer* pane, const QString& path);
    void openFileDialog();
    void runSearch(bool fromDialog);

    ViewerPrompts* prompts_;
    KeyController DefaultController;
    QStandardItemModel* headerModel_;
    QPrinter printer_;
    QString BaseTitle;
    QString LeftName;
    QString RightName;
    QString HelpFile;
    bool ShowLeftOnly = false;
    bool shownOnce_ = false;
};

}  // namespace tx::skim
