#pragma once

#include <QByteArray>
#include <QString>

// Checked file writes for files that must never be lost or left half written.
//
// A file is replaced through its ".tmp" sibling: the new content is written to the sibling, then
// the real file is replaced atomically (write to a hidden file in the same folder, then rename),
// so a full disk, a crash or a failed step leaves the previous file as it was. Every function
// reports failure by its result and, when asked, a reason that names the path.
namespace SafeFileWriter {

inline constexpr qint64 MaxReadSize = 64 * 1024 * 1024;

// path + ".tmp".
QString TempPath(const QString& path);

// Creates or truncates the file and writes the bytes; false unless every byte reached the file.
// Not atomic: meant for the ".tmp" sibling itself.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Replaces the file by the bytes atomically; on false the previous file is untouched.
bool ReplaceAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Reads a regular file whole. Refuses folders, devices and files above MaxReadSize.
bool ReadWhole(const QString& path, QByteArray& bytes, QString* error = nullptr);

// The ".tmp" rule in one call: writes the sibling, checks that it holds the bytes, replaces the
// file atomically and removes the sibling. On false the previous file is untouched.
bool WriteThroughTemp(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace SafeFileWriter
