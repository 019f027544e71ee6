/*
 * The constructor does all the setup in a fixed order. It copies the sample tree, then creates the
 * directories named after each "@OUT@/" in the template. Only then does it replace the
 * placeholders, because that search needs them intact, and it writes the settings file. The
 * accessors build paths under the same root. setKey rewrites the settings file in place
 * afterwards. Everything lives in the owned temporary directory and goes away with the object.
 */
#pragma once
// A copy of the bundled demo station in a temporary directory, with a settings file whose paths
// point into it, so a test can merge it, damage it and look at what was written.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "file_helpers.h"

namespace tx::test {

class SampleStation {
  public:
    SampleStation() {
        // TX_SOURCE_DIR is a string literal pasted onto the path, so the sample is read from the
        // source tree, not the build tree.
        const QString sample = QStringLiteral(TX_SOURCE_DIR "/data/sample");
        root_ = dir_.path() + QLatin1Char('/');
        copyTree(sample, root_ + QStringLiteral("sample"));
        // ReadBytes gives an empty string when the template can't be opened; then no directories
        // are made and an empty settings file is written.
        std::string ini = ReadBytes(sample + QStringLiteral("/Tandemix.ini.in"));
        // Every station's work and output directories.
        for (std::size_t at = ini.find("@OUT@/"); at != std::string::npos;
             at = ini.find("@OUT@/", at + 1)) {
            // The directory runs from after "@OUT@/" to the line end, e.g. "@OUT@/WSEL/work" makes
            // root/out/WSEL/work; with no line end, substr clamps and takes the rest of the text.
            const std::size_t end = ini.find_first_of("\r\n", at);
            QDir().mkpath(root_ + QStringLiteral("out/") +
                          QString::fromStdString(ini.substr(at + 6, end - at - 6)));
        }
        replaceAll(ini, "@SAMPLE@", (root_ + QStringLiteral("sample")).toStdString());
        replaceAll(ini, "@OUT@", (root_ + QStringLiteral("out")).toStdString());
        WriteBytes(iniPath(), ini);
    }

    QString root() const { return root_; }
    QString iniPath() const { return root_ + QStringLiteral("Tandemix.ini"); }
    QString sampleDir() const { return root_ + QStringLiteral("sample/"); }
    QString outputDir(const QString& station) const {
        return root_ + QStringLiteral("out/") + station + QStringLiteral("/output/");
    }
    QString workDir(const QString& station) const {
        return root_ + QStringLiteral("out/") + station + QStringLiteral("/work/");
    }

    // Replaces "key=..." of a section in the settings file (the first occurrence after the
    // section heading).
    void setKey(const std::string& section, const std::string& key, const std::string& value) {
        std::string ini = ReadBytes(iniPath());
        const std::size_t at = ini.find("[" + section + "]");
        const std::size_t keyAt = ini.find("\n" + key + "=", at);
        if (at == std::string::npos || keyAt == std::string::npos) {
            return;
        }
        const std::size_t end = ini.find('\n', keyAt + 1);
        std::string line = key + "=" + value;
        // A CR LF file keeps its CR: the replaced span runs from after the "\n" to just before the
        // next "\n", so it includes the old "\r".
        if (end != std::string::npos && end > 0 && ini[end - 1] == '\r') {
            line += '\r';
        }
        // When the key is on the last line with no newline, end is npos and the oversized count
        // makes replace take the rest of the text.
        ini.replace(keyAt + 1, end - keyAt - 1, line);
        WriteBytes(iniPath(), ini);
    }

  private:
    // The search resumes after the inserted text, so a replacement that itself contains from is
    // not expanded again.
    static void replaceAll(std::string& text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }

    // Copies recursively; QFile::copy does not overwrite an existing target, and its failures are
    // not checked.
    static void copyTree(const QString& from, const QString& to) {
        QDir().mkpath(to);
        const QDir source(from);
        for (const QFileInfo& entry :
             source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString target = to + QLatin1Char('/') + entry.fileName();
            if (entry.isDir()) {
                copyTree(entry.filePath(), target);
            } else {
                QFile::copy(entry.filePath(), target);
            }
        }
    }

    // QTemporaryDir removes the directory and its contents when the station object is destroyed.
    QTemporaryDir dir_;
    QString root_;
};

}  // namespace tx::test
