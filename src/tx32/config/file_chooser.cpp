#include "file_chooser.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tx {

std::optional<QString> DialogFileChooser::openFile(const QString& title, const QString& filter) {
    const QString file = QFileDialog::getOpenFileName(parent_, title, QString(), filter);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return file;
}

std::optional<QString> DialogFileChooser::chooseDirectory(const QString& title,
                                                          const QString& startDirectory) {
    const QString start = QFileInfo(startDirectory).isDir() ? startDirectory : QString();
    const QString dir = QFileDialog::getExistingDirectory(parent_, title, start);
    if (dir.isEmpty()) {
        return std::nullopt;
    }
    return dir;
}

}  // namespace tx
