#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Checked file writes for files that must never be lost or left half written.
//
// A file is replaced through its ".tmp" sibling: the new content is written to the sibling, checked,
// then renamed over the file (TempFile), so a full disk, a crash or a failed step leaves the
// previous file as it was. Every function reports failure by its result and, when asked, what
// failed and why.
namespace SafeFileWriter {

// The largest file ReadWhole takes, and so the largest settings file written (JsonFile): a user
// colour-matching function takes 30 to 43 KB of it.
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

// Replaces the file by the bytes atomically, through a temporary file of a random name
// (TempFile, Name::Random); on false the previous file is untouched.
bool ReplaceAtomically(const QString& path, const QByteArray& bytes, Error* error = nullptr);

// Opens a regular file for reading into `file`, checking what was opened: folders, devices and
// FIFOs (without waiting on one) are refused.
bool OpenRegularFile(const QString& path, QFile& file, Error* error = nullptr);

// Reads a regular file whole. Refuses folders, devices, FIFOs (without waiting on one) and files
// above MaxReadSize; the opened file is checked, and never more than MaxReadSize + 1 bytes read.
bool ReadWhole(const QString& path, QByteArray& bytes, Error* error = nullptr);

// The ".tmp" rule in one call: writes the sibling (TempFile), checks that it holds the bytes and
// puts it in the file's place. On false the previous file is untouched and no sibling this call
// made is left.
bool WriteThroughTemp(const QString& path, const QByteArray& bytes, Error* error = nullptr);

// Where a save goes to a path the user chose: refuses a path that is a symbolic link another
// user owns (a save would replace the file it points to, under the name that user planted).
// True when the path may be written; else false with an Open error naming it.
bool CheckSaveTarget(const QString& path, Error* error = nullptr);

// Makes SIGXFSZ harmless for the process: a write past the file-size limit then fails as on a
// full disk instead of ending the program. Every save calls it; the program does at start.
void IgnoreFileSizeSignal();

// The one route by which a file is replaced: written to a private temporary file next to the
// name, then renamed over the name in one step.
//
// The name is decided once, at Open, one folder at a time, and the commit renames within the
// folders opened then: a folder renamed or swapped for a link since is never followed. A symbolic
// link of this user in a folder no other user can change is followed (the file it points to is
// replaced, its mode kept); any other link on the way is refused, and one planted while the file
// is written is replaced as a name, never written through. The temporary file is checked to be
// the one written right before the rename and the final name right after it. The temporary file is the ".tmp" sibling, made anew (mode 0600, exclusively, without
// following links; a leftover of this user's is removed first); where another user's entry holds
// that name, or with Name::Random, a random name of the same folder is taken instead. The final
// file keeps the mode of the file it replaces where that is a regular file of this user's own,
// else (new, or another user's) takes 0666 less the umask.
class TempFile {
public:
    enum class Name { Sibling, Random };

    TempFile() = default;
    ~TempFile(); // discards what was not committed
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Opens the temporary file for `path`, for writing (unbuffered) and reading back.
    bool Open(const QString& path, Error* error = nullptr, Name name = Name::Sibling);
    QFile& File() { return file; }
    // Where the temporary file is; empty when none is open.
    const QString& TempPath() const { return tempPath; }
    // Puts the temporary file, which must hold `size` bytes, in the place of the file; on false
    // the previous file is untouched. The temporary file is gone either way.
    bool Commit(qint64 size, Error* error = nullptr);
    // What a failed write to File() met, naming the temporary file and the system's reason.
    QString WriteFailure();
    // Removes the temporary file.
    void Discard();

private:
    QString path;
    QString tempPath;
    QByteArray tempName;
    int folder = -1;       // holds the temporary file
    int targetFolder = -1; // holds targetName, the file replaced
    QByteArray targetName;
    int fd = -1;
    QFile file;
};

} // namespace SafeFileWriter
