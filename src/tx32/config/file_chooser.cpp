/*
 * Backs the file and folder pickers with the standard Qt dialogs. Each call first turns the
 * field's text into a start folder with StartFolderFor. It then opens the modal dialog over
 * parent_ and returns nothing when the dialog comes back empty, which is how a cancel shows.
 */
#include "file_chooser.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tx {

QString StartFolderFor(const QString& current) {
    if (current.trimmed().isEmpty()) {
        return {};
    }
    QFileInfo info(current);
    QString folder = info.isDir() ? current : info.absolutePath();
    // Climbs one level per pass until a folder exists; e.g. "/srv/music/a.log" with only "/srv"
    // existing starts at "/srv/music", then moves to "/srv" and returns it.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        // A root's absolutePath is itself, so reaching it without finding a folder ends the climb
        // with an empty result.
        if (up == folder) {
            return {};
        }
        folder = up;
    }
    return folder;
}

std::optional<QString> DialogFileChooser::openFile(const QString& title, const QString& filter,
                                                   const QString& current) {
    const QString file =
        QFileDialog::getOpenFileName(parent_, title, StartFolderFor(current), filter);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return file;
}

std::optional<QString> DialogFileChooser::chooseDirectory(const QString& title,
                                                          const QString& startDirectory) {
    const QString dir =
        QFileDialog::getExistingDirectory(parent_, title, StartFolderFor(startDirectory));
    if (dir.isEmpty()) {
        return std::nullopt;
    }
    return dir;
}

}  // namespace tx
