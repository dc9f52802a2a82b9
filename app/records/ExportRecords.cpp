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
    for (const CellSource::Run& run : source->Runs(false, std::numeric_limits<qsizetype>::max())) {
        source->ForEachCell(run, false, [&](int row, int column, const QString& text) {
            made.append(std::make_shared<TableCellData>(TableCellData{row, column, text}));
        });
    }
    return made;
}

TextFileStream::TextFileStream(const QString& path) : path(path)
{
    if (path.isEmpty() || !SafeFileWriter::OpenTemp(file, path)) {
        failed = true;
        return;
    }
    opened = true;
    Write("\xEF\xBB\xBF", ByteOrderMarkLength);
}

TextFileStream::~TextFileStream()
{
    if (file.isOpen())
        file.close();
    if (opened && !committed)
        QFile::remove(SafeFileWriter::TempPath(path));
}

void TextFileStream::Write(const char* bytes, qsizetype length)
{
    std::lock_guard lock(mutex);
    if (failed || length <= 0)
        return;
    if (file.write(bytes, length) != length)
        failed = true;
    else
        written += length;
}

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

bool TextFileStream::Commit(qint64 length)
{
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return !writing; });
    if (committed || failed || length < ByteOrderMarkLength || length > written)
        return false;
    if (length < written && !file.resize(length))
        return false;
    if (!file.flush())
        return false;
    file.close();
    if (file.error() != QFileDevice::NoError)
        return false;
    // The sibling is gone (moved or removed) whatever the outcome.
    committed = true;
    return SafeFileWriter::ReplaceWithTemp(path, length);
}

bool ExportText::IsEmpty() const
{
    return stream ? length <= ByteOrderMarkLength : text.isEmpty();
}

} // namespace App
