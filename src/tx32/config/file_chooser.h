#pragma once
// The file and directory choices of the configuration and manual merge dialogs go through this
// interface, so tests answer them from a script (tests/support/scripted_file_chooser.h) and the
// windows use the standard dialogs.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tx {

// The folder a file or directory dialog opens in for a field holding `current`: the folder
// itself, or the file's folder, or the nearest folder above that exists; empty for an empty
// field (the dialog's own choice).
QString StartFolderFor(const QString& current);

class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // An existing file; nothing when the user cancels. filter uses the ";;"-separated form of
    // the file dialogs ("Logs (*.LOG);;All Files (*)"). The dialog starts in the folder of
    // `current` (the field's value) when there is one.
    virtual std::optional<QString> openFile(const QString& title, const QString& filter,
                                            const QString& current = {}) = 0;
    // A directory, starting at startDirectory when it exists; nothing when the user cancels.
    virtual std::optional<QString> chooseDirectory(const QString& title,
                                                   const QString& startDirectory) = 0;
};

// The standard file dialogs, modal over parent.
class DialogFileChooser : public FileChooser {
  public:
    explicit DialogFileChooser(QWidget* parent) : parent_(parent) {}
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& current = {}) override;
    std::optional<QString> chooseDirectory(const QString& title,
                                           const QString& startDirectory) override;

  private:
    QWidget* parent_;
};

// Opens a help topic by context number; the windows are given one so tests can capture it.
using HelpHandler = std::function<void(int context)>;

}  // namespace tx
