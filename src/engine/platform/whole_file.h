#pragma once
// Reads a whole input file (a log, the inventory) into memory with as few system calls as the
// platform allows: every call into the system costs, and a day's merge reads three files.

#include <QByteArray>
#include <QString>

#ifndef Q_OS_UNIX
#include <QFile>
#endif

namespace tx {

enum class WholeFileRead {
    Read,
    CannotOpen,   // missing, no permission, or not a regular file
    ReadFailed,   // opened, but a read failed
    OutOfMemory,  // the file does not fit in memory
};

// Whether the buffer becomes a day-sized array the caller keeps: see huge_pages.h.
enum class BufferUse { Passing, DaySized };

// An input file opened for reading. Only a regular file (or a link to one) is opened: a
// directory, FIFO or device is not an input file, and is not opened in a way that could wait
// for a writer.
class InputFile {
  public:
    explicit InputFile(const QString& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const;
    // Reads the file from where it stands to its end into data, replacing what data held; a
    // file that grows meanwhile is read to its new end. After ReadFailed data holds what was
    // read before the failure; after CannotOpen or OutOfMemory it is empty.
    WholeFileRead readAll(QByteArray& data, BufferUse use = BufferUse::Passing);

    // The system's error number of the failed open or read (0 when none was given, e.g. for a
    // file that is not a regular file), and its text for a message.
    int error() const { return error_; }
    QString errorText() const;

  private:
    int error_ = 0;
#ifdef Q_OS_UNIX
    int descriptor_ = -1;
    qint64 size_ = 0;
#else
    QFile file_;
#endif
};

// Opens and reads the file at path whole: InputFile(path).readAll(data, use).
WholeFileRead ReadRegularFile(const QString& path, QByteArray& data,
                              BufferUse use = BufferUse::Passing);

}  // namespace tx
