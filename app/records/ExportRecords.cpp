/*
 * Makes held cells out of a cell source, and carries export text through a temporary file that
 * replaces the target on commit. The constructor opens the file and writes the byte-order mark,
 * one thread then calls Write repeatedly and Finish once, and another calls Commit, which blocks
 * until Finish. The mutex guards the flags, the byte count and the first failure, which Commit
 * reports.
 */
#include "app/records/ExportRecords.h"

#include "config/SafeFileWriter.h"

#include <limits>

namespace App {

namespace {

constexpr qint64 ByteOrderMarkLength = 3;

} // namespace

QList<std::shared_ptr<TableCellData>> CollatedCells::Materialize() const
{
    if (!source)
        return cells;
    QList<std::shared_ptr<TableCellData>> made;
    // No run limit is needed, because the whole result is held anyway.
    for (const CellSource::Run& run : source->Runs(false, std::numeric_limits<qsizetype>::max())) {
        source->ForEachCell(run, false, [&](int row, int column, const QString& text) {
            made.append(std::make_shared<TableCellData>(TableCellData{row, column, text}));
        });
    }
    return made;
}

TextFileStream::TextFileStream(const QString& path) : path(path)
{
    if (path.isEmpty()) {
        failed = true;
        failure = {SafeFileWriter::Error::Open, QStringLiteral("no file name")};
        return;
    }
    if (!temp.Open(path, &failure)) {
        failed = true;
        return;
    }
    Write("\xEF\xBB\xBF", ByteOrderMarkLength);
}

TextFileStream::~TextFileStream() = default; // the temporary file goes unless committed

void TextFileStream::Write(const char* bytes, qsizetype length)
{
    std::lock_guard lock(mutex);
    // After a failure later pieces are dropped, so `written` counts an unbroken run of whole
    // pieces.
    if (failed || length <= 0)
        return;
    QFile& file = temp.File();
    if (file.write(bytes, length) != length) {
        failed = true;
        failure = {SafeFileWriter::Error::Write, temp.WriteFailure()};
    } else {
        written += length;
    }
}

// Needed after failed writes too, or Commit waits forever. The flag changes under the lock so that
// the waiting thread cannot miss it.
void TextFileStream::Finish()
{
    {
        std::lock_guard lock(mutex);
        writing = false;
    }
    finished.notify_all();
}

qint64 TextFileStream::Written() const
{
    std::lock_guard lock(mutex);
    return written;
}

bool TextFileStream::Commit(qint64 length, SafeFileWriter::Error* error)
{
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return !writing; });
    const auto fail = [&](const SafeFileWriter::Error& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (committed)
        return fail({SafeFileWriter::Error::Replace, QStringLiteral("cannot replace %1: saved already").arg(path)});
    if (failed)
        return fail(failure);
    // With 103 bytes written, length 100 cuts the last three off, while 120 or 2 is refused.
    if (length < ByteOrderMarkLength || length > written)
        return fail({SafeFileWriter::Error::Write, QStringLiteral("cannot write %1: the text is incomplete").arg(path)});
    QFile& file = temp.File();
    if ((length < written && !file.resize(length)) || !file.flush() || file.error() != QFileDevice::NoError)
        return fail({SafeFileWriter::Error::Write, temp.WriteFailure()});
    // The sibling is gone (moved or removed) whatever the outcome.
    committed = true;
    return temp.Commit(length, error);
}

bool ExportText::IsEmpty() const
{
    return stream ? length <= ByteOrderMarkLength : text.isEmpty();
}

} // namespace App
