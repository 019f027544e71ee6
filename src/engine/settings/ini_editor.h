#pragma once
// The settings file component: private-profile rules (case-insensitive section and key names,
// in-place rewrite, empty value deletes the key, empty key and value delete the section,
// 2047-character texts, 16383-byte section listings). The file is read once and held in memory;
// every read checks that the file on disk is still the one held (and reads it again when it
// changed), and every write rewrites the file at once.

#include <QString>
#include <QStringList>
#include <memory>

namespace tx {

// Where a settings file name without a folder is looked for: beside the program, in the user's
// configuration directory ($XDG_CONFIG_HOME, else ~/.config), or nowhere (the name is a path).
enum class TFileLocation { ApplicationPath = 0, UserConfigDirectory = 1, PathInFileName = 2 };

class TIniEditor {
  public:
    TIniEditor() = default;
    TIniEditor(TFileLocation location, const QString& fileName);

    TFileLocation fileLocation() const { return location_; }
    // Recomputes the directory prefix on every assignment.
    void setFileLocation(TFileLocation location);
    QString fileName() const { return fileName_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    static QString Version() { return QStringLiteral("2.01 - 04/07/2011"); }

    // The file these operations use, resolved from the prefix and FileName.
    QString fullPath() const;

    QString ReadStr(const QString& section, const QString& key, const QString& def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    int ReadInt(const QString& section, const QString& key, int def) const;
    double ReadReal(const QString& section, const QString& key, double def) const;
    QChar ReadChar(const QString& section, const QString& key, QChar def) const;
    void ReadSection(const QString& section, QStringList& keys) const;
    bool SectionExists(const QString& section) const;

    // Writes return false when the file could not be changed (read-only, unreadable, disk
    // full, ...); lastWriteError() then says why. A write that changes nothing succeeds.
    bool WriteStr(const QString& section, const QString& key, const QString& value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool WriteInt(const QString& section, const QString& key, int value);
    bool WriteReal(const QString& section, const QString& key, double value);
    bool WriteChar(const QString& section, const QString& key, QChar value);
    bool EraseEntry(const QString& section, const QString& key);
    bool EraseSection(const QString& section);
    QString lastWriteError() const { return lastWriteError_; }

    // Reads made while one of these lives see the file as the first of them found it: one look
    // at the disk for a group of reads that belong together (a station's settings), and never
    // part of an old and part of a new file. Writes still go through at once.
    class HeldReads {
      public:
        explicit HeldReads(const TIniEditor& ini) : ini_(ini) { ++ini_.hold_.depth; }
        ~HeldReads() {
            if (--ini_.hold_.depth == 0) {
                ini_.hold_.checked = false;
            }
        }
        HeldReads(const HeldReads&) = delete;
        HeldReads& operator=(const HeldReads&) = delete;

      private:
        const TIniEditor& ini_;
    };

    // Directories standing in for the platform's: the program's own directory, and the user's
    // configuration directory ($XDG_CONFIG_HOME, default ~/.config). Both end in '/'.
    static QString applicationDirectory();
    static QString configurationDirectory();

  private:
    struct Snapshot;
    // The file as held in memory, checked against the disk first.
    const Snapshot& current() const;

    TFileLocation location_ = TFileLocation::ApplicationPath;
    QString fileName_;
    QString prefix_;
    QString lastWriteError_;
    // Shared by copies of the editor; replaced, never changed, when the file changes.
    mutable std::shared_ptr<const Snapshot> snapshot_;
    // The HeldReads of this editor (a copy starts without any).
    struct ReadHold {
        ReadHold() = default;
        ReadHold(const ReadHold&) {}
        ReadHold& operator=(const ReadHold&) { return *this; }
        int depth = 0;
        bool checked = false;  // the file was looked at since the first HeldReads
    };
    mutable ReadHold hold_;
};

}  // namespace tx
