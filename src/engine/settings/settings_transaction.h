#pragma once
// A group of settings writes (one station's settings, a conversion) made on a copy of the
// settings file and put in place by one atomic replacement: the group is written whole or not
// at all, and a file that cannot be written is found once, at the end, with its reason. The
// copy is changed by TIniEditor itself, so every other line of the file stays byte for byte.

#include <QString>
#include <QTemporaryDir>

#include "settings/ini_editor.h"

namespace tx {

class SettingsTransaction {
  public:
    // Which missing folder the commit makes for the settings file.
    enum class MissingFolder {
        Make,  // the file's folder, wherever it is
        // Only the program's or the configuration folder a file name without a folder is looked
        // for in, as a single write of TIniEditor does: a settings file named by its whole path
        // in a folder that is gone is not written.
        AsSingleWrite,
    };

    explicit SettingsTransaction(const TIniEditor& target,
                                 MissingFolder folder = MissingFolder::Make);

    // The writes of the group, in order. After the first failure the rest do nothing.
    void WriteStr(const QString& section, const QString& key, const QString& value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteInt(const QString& section, const QString& key, int value);
    void EraseSection(const QString& section);

    // Reads see the staged writes.
    const TIniEditor& staged() const { return staged_; }

    // Replaces the settings file with the staged copy. False when anything failed; the file is
    // then unchanged and error() says why.
    bool Commit();
    QString error() const { return error_; }

  private:
    void record(bool ok);

    QString targetPath_;
    QString folderToMake_;  // empty: none
    QTemporaryDir stagingDir_;
    TIniEditor staged_;
    QString error_;
};

}  // namespace tx
