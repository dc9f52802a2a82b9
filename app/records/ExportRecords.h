#pragma once

// What the list's exports hand on: the collated cells (held, or made while they are formatted) and
// the formatted text (held, or streamed into the ".tmp" sibling of the file it is saved as).

#include "app/records/MeasRecords.h"
#include "app/records/Utf8Text.h"
#include "config/SafeFileWriter.h"

#include <QFile>
#include <QList>
#include <QMetaType>
#include <QString>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace App {

// Cells that are made when they are formatted, so that a long collation is never held whole. The
// cells come in runs, in the order of the text: all cells of a run lie on one line of the text.
class CellSource {
public:
    struct Run {
        std::uint32_t line = 0; // the line key shared by the run's cells
        qsizetype count = 0;    // never 0
        int first = 0;          // the source's own description of the run
        int last = 0;
        int column = 0;
        bool head = false;
    };
    using Visit = std::function<void(int row, int column, const QString& text)>;

    virtual ~CellSource() = default;
    // The runs of the text in order; byColumn makes a line of each column. A run holds at most
    // `longest` cells unless a line of a row does.
    virtual std::vector<Run> Runs(bool byColumn, qsizetype longest) const = 0;
    // Visits the cells of a run in order. Any thread, several at once.
    virtual void ForEachCell(const Run& run, bool byColumn, const Visit& visit) const = 0;
    // The same with the cells' texts in UTF-8, appended to `text` one after another (no call per
    // cell); `ends` gets where each cell's text ends. By default the texts of ForEachCell, encoded.
    virtual void AppendCellTexts(const Run& run, bool byColumn, Utf8Text& text, std::vector<qsizetype>& ends) const
    {
        ForEachCell(run, byColumn, [&](int, int, const QString& cell) {
            text.Append(QStringView(cell));
            ends.push_back(text.size());
        });
    }
};

// The cells of a collation: a list, or a source that makes them.
class CollatedCells {
public:
    CollatedCells() = default;
    CollatedCells(QList<std::shared_ptr<TableCellData>> cells) : cells(std::move(cells)) {} // NOLINT: implicit
    explicit CollatedCells(std::shared_ptr<const CellSource> source) : source(std::move(source)) {}

    // Empty when the cells come from a source.
    const QList<std::shared_ptr<TableCellData>>& List() const { return cells; }
    const std::shared_ptr<const CellSource>& Source() const { return source; }
    // Every cell, made now for a source (in the order of the text).
    QList<std::shared_ptr<TableCellData>> Materialize() const;
    void clear() { *this = {}; }

    // The tag of the request these cells answer (MeasListTableData::requestTag); 0 untagged.
    std::uint64_t RequestTag() const { return requestTag; }
    void SetRequestTag(std::uint64_t tag) { requestTag = tag; }

private:
    QList<std::shared_ptr<TableCellData>> cells;
    std::shared_ptr<const CellSource> source;
    std::uint64_t requestTag = 0;
};

// The tags of the list's collation requests. Each request gets a fresh tag, which its job hands
// back with the cells. A request given up before its cells came is abandoned: those cells are
// nobody's. Store thread only.
class CollationTags {
public:
    std::uint64_t Issue() { return ++last; }
    void Abandon(std::uint64_t tag)
    {
        if (tag != 0)
            abandoned.push_back(tag);
    }
    // True, once, for the cells of an abandoned request.
    bool TakeAbandoned(std::uint64_t tag)
    {
        const auto found = std::find(abandoned.begin(), abandoned.end(), tag);
        if (tag == 0 || found == abandoned.end())
            return false;
        abandoned.erase(found);
        return true;
    }

private:
    std::uint64_t last = 0;
    std::vector<std::uint64_t> abandoned;
};

// The ".tmp" sibling of a file, written in pieces by one thread (the writer) and then put in the
// file's place, or removed, by another. The writer marks its end with Finish; Commit waits for it.
// Without a commit the sibling is removed when the stream goes.
class TextFileStream {
public:
    // Opens the sibling and writes the UTF-8 byte-order mark; a failure is kept for Commit.
    explicit TextFileStream(const QString& path);
    ~TextFileStream();
    TextFileStream(const TextFileStream&) = delete;
    TextFileStream& operator=(const TextFileStream&) = delete;

    // The writer's side.
    void Write(const char* bytes, qsizetype length);
    void Finish();
    qint64 Written() const; // the byte-order mark included

    // Replaces the file by the first `length` bytes written (the byte-order mark included); false
    // when anything failed, the file then as it was, with what failed and why in `error`.
    bool Commit(qint64 length, SafeFileWriter::Error* error = nullptr);
    const QString& Path() const { return path; }

private:
    const QString path;
    SafeFileWriter::TempFile temp;
    SafeFileWriter::Error failure; // the first failure, kept for Commit
    mutable std::mutex mutex;
    std::condition_variable finished;
    bool writing = true;
    bool failed = false;
    bool committed = false;
    qint64 written = 0;
};

// A formatted export text: held, or the first `length` bytes of a stream.
class ExportText {
public:
    ExportText() = default;
    ExportText(QString text) : text(std::move(text)) {} // NOLINT: implicit
    ExportText(std::shared_ptr<TextFileStream> stream, qint64 length) : stream(std::move(stream)), length(length) {}

    bool IsStreamed() const { return stream != nullptr; }
    // No text at all (the byte-order mark of a stream does not count).
    bool IsEmpty() const;
    // The held text; empty for a stream.
    const QString& Text() const { return text; }
    const std::shared_ptr<TextFileStream>& Stream() const { return stream; }
    qint64 Length() const { return length; }
    void clear() { *this = {}; }

private:
    QString text;
    std::shared_ptr<TextFileStream> stream;
    qint64 length = 0;
};

} // namespace App

Q_DECLARE_METATYPE(App::CollatedCells)
Q_DECLARE_METATYPE(App::ExportText)
