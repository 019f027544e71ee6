/*
 * Stages a group of writes on a copy of the settings file kept in a temporary folder, and puts
 * that copy in place at commit. The constructor decides which missing folder the save may make,
 * copies any existing file, and points a TIniEditor at the copy. Each write goes through record,
 * which keeps only the first error; once an error is set, every later write and the commit do
 * nothing. Commit reads the staged bytes, skips the save when the original already holds the same
 * bytes, and otherwise hands them to SaveFileAtomically with the folder to make.
 */
#include "settings_transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string_view>

#include "settings/atomic_save.h"

namespace tx {

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

SettingsTransaction::SettingsTransaction(const TIniEditor& target, MissingFolder folder)
    : targetPath_(target.fullPath()) {
    const QFileInfo info(targetPath_);
    if (folder == MissingFolder::Make) {
        // With Make, the target's own folder may be created, whatever location mode the editor
        // uses.
        folderToMake_ = info.absolutePath();
    } else if (target.fileLocation() != TFileLocation::PathInFileName) {
        const QString home = target.fileLocation() == TFileLocation::ApplicationPath
                                 ? TIniEditor::applicationDirectory()
                                 : TIniEditor::configurationDirectory();
        // With AsSingleWrite, the program or configuration folder is offered only when the target
        // lies under it. A name given by its whole path (PathInFileName) gets no folder to make.
        if (targetPath_.startsWith(home)) {
            folderToMake_ = home;
        }
    }
    if (targetPath_.isEmpty()) {
        error_ = QStringLiteral("no settings file name");
        return;
    }
    if (!stagingDir_.isValid()) {
        error_ = QStringLiteral("no temporary folder for the settings: %1")
                     .arg(stagingDir_.errorString());
        return;
    }
    const QString copy = stagingDir_.filePath(QStringLiteral("Tandemix.ini"));
    // For a target that does not exist yet, no copy is made, so the staged editor starts from a
    // missing file.
    if (info.exists()) {
        if (!info.isFile()) {
            error_ = QStringLiteral("%1 is not a regular file").arg(Native(targetPath_));
            return;
        }
        if (!QFile::copy(targetPath_, copy)) {
            error_ = QStringLiteral("%1 cannot be read").arg(Native(targetPath_));
            return;
        }
        // The copy must be writable whatever the original's permissions.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    // PathInFileName makes the staged editor use the copy's path exactly as given.
    staged_ = TIniEditor(TFileLocation::PathInFileName, copy);
}

void SettingsTransaction::record(bool ok) {
    // The failing write's reason is taken right after that call, before any later write can
    // replace it.
    if (!ok && error_.isEmpty()) {
        error_ = staged_.lastWriteError();
    }
}

void SettingsTransaction::WriteStr(const QString& section, const QString& key,
                                   const QString& value) {
    if (error_.isEmpty()) {
        record(staged_.WriteStr(section, key, value));
    }
}

void SettingsTransaction::WriteBool(const QString& section, const QString& key, bool value) {
    if (error_.isEmpty()) {
        record(staged_.WriteBool(section, key, value));
    }
}

void SettingsTransaction::WriteInt(const QString& section, const QString& key, int value) {
    if (error_.isEmpty()) {
        record(staged_.WriteInt(section, key, value));
    }
}

void SettingsTransaction::EraseSection(const QString& section) {
    if (error_.isEmpty()) {
        record(staged_.EraseSection(section));
    }
}

bool SettingsTransaction::Commit() {
    if (!error_.isEmpty()) {
        return false;
    }
    const QString copy = staged_.fullPath();
    if (!QFileInfo::exists(copy)) {
        return true;  // the group deleted keys of a file that does not exist: nothing to do
    }
    QFile stagedFile(copy);
    if (!stagedFile.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("%1: %2").arg(Native(copy), stagedFile.errorString());
        return false;
    }
    const QByteArray bytes = stagedFile.readAll();
    stagedFile.close();

    const QFileInfo target(targetPath_);
    if (target.exists()) {
        // A read-only target is refused here, before any save, so the error names the settings
        // file itself.
        if (IsWriteProtected(target)) {
            error_ = QStringLiteral("%1 is read-only").arg(Native(targetPath_));
            return false;
        }
        QFile original(targetPath_);
        // If the original cannot be opened, the code falls through to the save. When the bytes are
        // equal, nothing is written, so the file is left untouched.
        if (original.open(QIODevice::ReadOnly) && original.readAll() == bytes) {
            return true;  // nothing changed
        }
    }
    // The configuration directory may not exist yet on a fresh account.
    error_ = SaveFileAtomically(targetPath_, std::string_view(bytes.constData(), bytes.size()),
                                folderToMake_);
    // SaveFileAtomically reports failure as a message, so an empty error_ means the replacement
    // succeeded.
    return error_.isEmpty();
}

}  // namespace tx
