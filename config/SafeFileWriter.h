#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Checked file writes for files that must never be lost or left half written.
//
// A file is replaced through its ".tmp" sibling: the new content is written to the sibling, then
// the real file is replaced atomically (written to a hidden file in the same folder, then renamed
// over it), so a full disk, a crash or a failed step leaves the previous file as it was. Every
// function reports failure by its result and, when asked, what failed and why.
namespace SafeFileWriter {

// The largest file ReadWhole takes: a settings file with dozens of colour-matching functions
// holds well under 2 MiB.
inline constexpr qint64 MaxReadSize = 8 * 1024 * 1024;

struct Error {
    enum Kind { None, Open, Write, Replace, Read, Remove };
    Kind kind = None;
    QString text;  // names the step and the path, with the system's reason
};

// path + ".tmp".
QString TempPath(const QString& path);

// Makes the file anew, mode 0600, and writes the bytes; false unless every byte reached the file.
// Not atomic: meant for the ".tmp" sibling itself. The file is created exclusively and without
// following links: a leftover of this user's (a file, a link, a FIFO) is removed first, anything
// else at the path (a folder, a device, an entry of another user) fails the open and is left as
// it is. A failed write removes what it made.
bool WriteWhole(const QString& path, const QByteArray& bytes, Error* error = nullptr);

// Replaces the file by the bytes atomically; on false the previous file is untouched.
bool ReplaceAtomically(const QString& path, const QByteArray& bytes, Error* error = nullptr);

// Reads a regular file whole. Refuses folders, devices, FIFOs (without waiting on one) and files
// above MaxReadSize; the opened file is checked, and never more than MaxReadSize + 1 bytes read.
bool ReadWhole(const QString& path, QByteArray& bytes, Error* error = nullptr);

// The ".tmp" rule in one call: writes the sibling (WriteWhole), checks that it holds the bytes,
// replaces the file atomically and removes the sibling. On false the previous file is untouched
// and no sibling this call made is left.
bool WriteThroughTemp(const QString& path, const QByteArray& bytes, Error* error = nullptr);

// Where a save goes to a path the user chose: refuses a path that is a symbolic link another
// user owns (a save would replace the file it points to, under the name that user planted).
// True when the path may be written; else false with an Open error naming it.
bool CheckSaveTarget(const QString& path, Error* error = nullptr);

// The ".tmp" rule for a file written in pieces: OpenTemp makes the sibling anew as WriteWhole
// does and opens it for writing; once the sibling is complete and closed, ReplaceWithTemp checks that it
// holds `size` bytes and puts it in the file's place in one step (a symbolic link's target is
// replaced, with the file's permissions kept). On false the previous file is untouched and the
// sibling removed.
bool OpenTemp(QFile& file, const QString& path, Error* error = nullptr);
bool ReplaceWithTemp(const QString& path, qint64 size, Error* error = nullptr);

} // namespace SafeFileWriter
