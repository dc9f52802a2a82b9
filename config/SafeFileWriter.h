#pragma once

#include <QByteArray>
#include <QString>

// Checked file writes for files that must never be lost or left half written.
//
// A file is replaced through its ".tmp" sibling: the new content is written to the sibling, then
// the real file is replaced atomically (written to a hidden file in the same folder, then renamed
// over it), so a full disk, a crash or a failed step leaves the previous file as it was. Every
// function reports failure by its result and, when asked, what failed and why.
namespace SafeFileWriter {

inline constexpr qint64 MaxReadSize = 64 * 1024 * 1024;

struct Error {
    enum Kind { None, Open, Write, Replace, Read, Remove };
    Kind kind = None;
    QString text;  // names the step and the path, with the system's reason
};

// path + ".tmp".
QString TempPath(const QString& path);

// Creates or truncates the file and writes the bytes; false unless every byte reached the file.
// Not atomic: meant for the ".tmp" sibling itself.
bool WriteWhole(const QString& path, const QByteArray& bytes, Error* error = nullptr);

// Replaces the file by the bytes atomically; on false the previous file is untouched.
bool ReplaceAtomically(const QString& path, const QByteArray& bytes, Error* error = nullptr);

// Reads a regular file whole. Refuses folders, devices and files above MaxReadSize.
bool ReadWhole(const QString& path, QByteArray& bytes, Error* error = nullptr);

// The ".tmp" rule in one call: writes the sibling, checks that it holds the bytes, replaces the
// file atomically and removes the sibling. On false the previous file is untouched.
bool WriteThroughTemp(const QString& path, const QByteArray& bytes, Error* error = nullptr);

} // namespace SafeFileWriter
