// The list's exports made as they are formatted (the cells made from a snapshot of the table, the
// CSV text streamed into the file's ".tmp" sibling) against the whole texts a plain formatter makes
// from the collated cells: every scope, selection, hidden and moved column, both orientations and
// three languages give the same bytes, and the reports point at the same places.
#include "views/CustomQTableWidget.h"

#include "common/LocalizationUtil.h"
#include "common/TableFormatJob.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "config/SafeFileWriter.h"

#include "support/NullActionCreator.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Scope = TableCollationSnapshot::Scope;

// The plain formatter: the cells sorted by line and place, each followed by its separator or line
// end. Also the length of the text after each cell.
struct WholeText {
    QString text;
    // Indexed by the cell's position in sorted order, with one entry for each cell. Cells "a", "b"
    // in one row and "c" in the next give "a,b\nc" and the lengths 2, 4, 5.
    std::vector<qsizetype> after;
};

// Builds the expected text in one simple pass, sharing no code with the formatters under test.
// Neighbours in the sorted list get exactly one separator however far apart their columns are, and
// the last cell gets nothing after it. The pointers it sorts are borrowed from the list.
WholeText Reference(const CommonUtil::CellList& list, bool csv, bool byColumn)
{
    std::vector<const App::TableCellData*> cells;
    for (const auto& cell : list)
        cells.push_back(cell.get());
    const auto key = [&](const App::TableCellData* c) {
        const auto line = static_cast<std::uint32_t>(byColumn ? c->column : c->row);
        const auto place = static_cast<std::uint32_t>(byColumn ? c->row : c->column);
        return (std::uint64_t{line} << 32) | place;
    };
    std::sort(cells.begin(), cells.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
    WholeText whole;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        QString field = cells[i]->text;
        // Done before any quoting and for both formats, so a line feed inside a cell cannot look
        // like the end of a line.
        field.replace(u'\n', u' ');
        // Only a comma brings quoting, and quotes are doubled only then: say "1" stays as it is,
        // while say "a,b" becomes "say ""a,b""". Doubling has to come before the outer quotes are
        // added, or those would be doubled too.
        if (csv && field.contains(u',')) {
            field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            field = u'"' + field + u'"';
        }
        whole.text += field;
        if (i + 1 < cells.size())
            whole.text += (key(cells[i + 1]) >> 32) == (key(cells[i]) >> 32) ? QChar(csv ? u',' : u'\t') : QChar(u'\n');
        whole.after.push_back(whole.text.size());
    }
    return whole;
}

QByteArray FileBytes(const QString& text)
{
    // Three bytes of UTF-8 byte order mark come first, so even an empty text makes a file of three
    // bytes.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

// Records what the formatters send. Reports and completion counts add up over successive runs on
// the same sink, while a completed text replaces the one before it.
class Sink : public NullActionCreator {
public:
    void SystemUpdateStatusCsvFormat(std::shared_ptr<App::FormatProgressStatus> s) override { csv.push_back(s); }
    void SystemUpdateStatusTabSeparatedFormat(std::shared_ptr<App::FormatProgressStatus> s) override
    {
        tab.push_back(s);
    }
    void SystemCompletedCsvFormat(QString text) override { csvText = text, ++csvDone; }
    void SystemCompletedTabSeparatedFormat(QString text) override { tabText = text, ++tabDone; }
    std::vector<std::shared_ptr<App::FormatProgressStatus>> csv, tab;
    QString csvText, tabText;
    int csvDone = 0, tabDone = 0;
};

// Texts with every character the CSV rule treats: commas, quotes, line feeds, tabs, and text
// beyond ASCII.
QString RawText(int row, int column)
{
    // The sum shifts the kinds by one column from row to row, so each kind meets different
    // neighbours and line ends. Row 3, column 2 gives 5, an empty text; row 2, column 5 gives 7
    // and so the number 2005.
    switch ((row + column) % 9) {
    case 0: return QStringLiteral("%1,%2").arg(row).arg(column);
    case 1: return QStringLiteral("say \"%1\"").arg(row);
    case 2: return QStringLiteral("say \"a,b\"");
    case 3: return QStringLiteral("two\nlines %1").arg(column);
    case 4: return QStringLiteral("tab\there\r");
    case 5: return QString();
    case 6: return QStringLiteral("測定 %1,値").arg(row);
    default: return QString::number(row * 1000 + column);
    }
}

class ListExportStream : public ::testing::TestWithParam<App::Language> {
protected:
    static constexpr int Columns = 11;

    void SetUp() override
    {
        // Comes before the labels are made, because MAIN_LBL_READY is read for them in the
        // language under test.
        ASSERT_TRUE(LoadLocalizationResource(qApp, GetParam()));
        table = std::make_unique<CustomQTableWidget>();
        table->setColumnCount(Columns);
        QStringList labels;
        // Column 2 puts a line feed and column 5 a comma into the header labels, the characters
        // that the CSV rule treats in cells.
        for (int c = 0; c < Columns; ++c)
            labels << (c == 2 ? QStringLiteral("Two\nlines") : c == 5 ? QStringLiteral("λd,nm") : MAIN_LBL_READY + QString::number(c));
        table->setHorizontalHeaderLabels(labels);
        MeasListCellSource source;
        // The cell text depends on the row, but the callback is given only the result. Fill
        // therefore stores the row number in measTimeUsec, and this reads it back.
        source.rawText = [](const App::MeasurementResult& result, bool, int column) {
            return RawText(static_cast<int>(result.measTimeUsec), column);
        };
        table->Model()->SetCellSource(source);
        table->resize(640, 360);
    }

    // Appends completed results whose measTimeUsec is their row number, then overwrites one cell.
    // It needs at least one row, since that cell lies in row rows / 2: 2300 for 4600 rows, 150 for
    // 300.
    void Fill(int rows)
    {
        // One vector is shared by all the rows, so the column switched off below is off in each of
        // them.
        const auto marks = std::make_shared<std::vector<bool>>(Columns, true);
        (*marks)[7] = false; // a column without a result cell: empty texts
        for (int r = 0; r < rows; ++r) {
            auto result = std::make_shared<App::MeasurementResult>();
            result->measTimeUsec = r;
            result->completed = true;
            table->Model()->AppendResultRow(result, false, QColor(192, 192, 192), marks);
        }
        // A row whose cells are set one by one, as a failed measurement's are.
        MeasListCell cell;
        cell.text = QStringLiteral("----");
        // Holds a comma and quotes while the shown text is plain dashes, so it matters which of
        // the two texts an export takes.
        cell.rawText = QStringLiteral("Err, \"20\"");
        table->Model()->SetCell(rows / 2, 3, cell);
    }

    // Moves go by visual position, so the second one moves logical column 0, which the first has
    // pushed to position 1. The order becomes 6, 1, 2, 3, 4, 5, 7, 8, 0, 9, 10, with 4 and 9
    // hidden. The moves build on each other, so a second call would give another order.
    void HideAndMove()
    {
        table->setColumnHidden(4, true);
        table->setColumnHidden(9, true);
        table->horizontalHeader()->moveSection(6, 0);
        table->horizontalHeader()->moveSection(1, 8);
    }

    // Adds to the current selection, so ranges can be combined; callers clear it between cases.
    // Both corners are included, and columns are logical, unaffected by moved sections.
    void Select(int top, int left, int bottom, int right)
    {
        table->selectionModel()->select(
            QItemSelection(table->Model()->index(top, left), table->Model()->index(bottom, right)),
            QItemSelectionModel::Select);
    }

    // Every export of the scope's cells, made as formatted, against the plain formatter.
    void ExpectSameTexts(Scope scope, const char* what)
    {
        // Both forms of the cells come from this one snapshot, so a difference cannot be due to a
        // change in the table.
        const TableCollationSnapshot snapshot = table->TakeCollationSnapshot(scope);
        const CommonUtil::CellList collated = CustomQTableWidget::BuildCollatedCells(snapshot);
        const App::CollatedCells made = CustomQTableWidget::CollatedCellsOf(snapshot);
        for (const bool byColumn : {false, true}) {
            SCOPED_TRACE(testing::Message() << what << (byColumn ? ", by column" : ", by row"));
            const WholeText csv = Reference(collated, true, byColumn);
            const WholeText tab = Reference(collated, false, byColumn);

            // A fresh sink for each orientation keeps the report counts below from including the
            // other one's.
            auto sink = std::make_shared<Sink>();
            CommonUtil::AsyncTask task(sink);
            const QString path = folder.filePath(QStringLiteral("list.csv"));
            auto stream = std::make_shared<App::TextFileStream>(path);
            CommonUtil::FormatCellsAsCsv(made, byColumn, task, stream);
            ASSERT_EQ(sink->csvDone, 1);
            // With a stream the text goes to the file, so the completion call carries none.
            EXPECT_TRUE(sink->csvText.isEmpty());
            // Written() covers the whole stream, so this is a full save. The path is the same on
            // each pass, so later passes replace an existing file.
            ASSERT_TRUE(CommonUtil::WriteTextFile(App::ExportText(stream, stream->Written()), path));
            QFile file(path);
            // Opened without text mode, so line ends are compared byte for byte.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), FileBytes(csv.text));
            EXPECT_FALSE(QFile::exists(SafeFileWriter::TempPath(path)));
            // Each report stands for the text up to and including what follows its cell.
            for (const auto& report : sink->csv) {
                // processedCount is the zero-based index of the reported cell, not a number of
                // cells, and it is used as an index below.
                ASSERT_LT(report->processedCount, static_cast<int>(csv.after.size()));
                EXPECT_EQ(report->totalCount, static_cast<int>(csv.after.size()));
                EXPECT_TRUE(report->text.isEmpty());
                // Counted in file bytes, not characters, and including the byte order mark: after
                // "測定" it would be 3 + 6 = 9.
                EXPECT_EQ(report->streamedBytes,
                          FileBytes(csv.text.first(csv.after[static_cast<std::size_t>(report->processedCount)])).size());
            }

            // The same cells held in memory, and the tab-separated text.
            CommonUtil::FormatCellsAsCsv(made, byColumn, task);
            // Neither call has a stream, so the texts arrive in the completion calls. The CSV run
            // adds its reports to those in sink->csv, which is why the loop above comes first.
            CommonUtil::FormatCellsAsTabSeparated(made, byColumn, task);
            EXPECT_EQ(sink->csvText, csv.text);
            EXPECT_EQ(sink->tabText, tab.text);
            // Tab-separated reports come at cell 0 and then at each interval, even if that is the
            // last cell. With one cell more than the interval there are two, where CSV gives one.
            std::size_t expectedReports = 0;
            for (std::size_t i = 0; i < tab.after.size(); i += CommonUtil::FormatProgressInterval)
                ++expectedReports;
            ASSERT_EQ(sink->tab.size(), expectedReports);
            for (const auto& report : sink->tab)
                EXPECT_EQ(report->text, tab.text.first(tab.after[static_cast<std::size_t>(report->processedCount)]));
            std::size_t csvReports = 0; // not for the very last cell
            for (std::size_t i = 0; i + 1 < csv.after.size(); i += CommonUtil::FormatProgressInterval)
                ++csvReports;
            // Twice, for the streamed run and the one in memory.
            EXPECT_EQ(sink->csv.size(), 2 * csvReports);
        }
    }

    // The fixture is made anew for each test and language, so files of one run never meet those of
    // another.
    QTemporaryDir folder;
    std::unique_ptr<CustomQTableWidget> table;
};

// Long enough for several chunks, two reports and, by column, lines cut into blocks of rows.
TEST_P(ListExportStream, AllCellsGiveTheBytesOfTheWholeText)
{
    // 4600 rows of 11 columns are 50600 table cells.
    Fill(4600);
    ExpectSameTexts(Scope::AllCells, "all cells");
    HideAndMove();
    ExpectSameTexts(Scope::AllCells, "all cells, columns hidden and moved");
}

// Runs each selection with the columns in their first order and again after HideAndMove. The
// ranges name the same logical columns both times, so some then include hidden ones.
TEST_P(ListExportStream, SelectionsGiveTheBytesOfTheWholeText)
{
    Fill(300);
    struct Case {
        const char* what;
        std::vector<std::array<int, 4>> ranges; // top, left, bottom, right
    };
    // Covers lines of unequal length, rows left out between ranges, gaps within a row, and the
    // last row, 299.
    const std::vector<Case> cases = {
        {"whole rows apart", {{3, 0, 5, Columns - 1}, {40, 0, 40, Columns - 1}, {299, 0, 299, Columns - 1}}},
        {"two cells of a row with a gap", {{7, 1, 7, 1}, {7, 8, 7, 8}}},
        {"a block and a whole row", {{10, 2, 60, 5}, {100, 0, 100, Columns - 1}}},
        {"one column", {{0, 3, 299, 3}}},
        {"everything", {{0, 0, 299, Columns - 1}}},
    };
    for (const bool moved : {false, true}) {
        // Called once, before the second round, because its moves would pile up.
        if (moved)
            HideAndMove();
        for (const Case& c : cases) {
            table->clearSelection();
            for (const auto& [top, left, bottom, right] : c.ranges)
                Select(top, left, bottom, right);
            ExpectSameTexts(Scope::SelectedCells, c.what);
        }
    }
}

// Formats everything but saves only up to the second report, as the byte count in that report
// allows. The file then ends with the separator or line end after the reported cell.
TEST_P(ListExportStream, APartialSaveEndsAfterTheReportedCell)
{
    Fill(4600);
    const TableCollationSnapshot snapshot = table->TakeCollationSnapshot(Scope::AllCells);
    const WholeText csv = Reference(CustomQTableWidget::BuildCollatedCells(snapshot), true, false);
    auto sink = std::make_shared<Sink>();
    CommonUtil::AsyncTask task(sink);
    const QString path = folder.filePath(QStringLiteral("part.csv"));
    {
        // Gives the save an existing file to replace. The inner scope closes it, so its content is
        // on disk before the export starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    auto stream = std::make_shared<App::TextFileStream>(path);
    CommonUtil::FormatCellsAsCsv(CustomQTableWidget::CollatedCellsOf(snapshot), false, task, stream);
    // The count depends on the number of cells and on FormatProgressInterval; changing either may
    // call for another number of rows.
    ASSERT_EQ(sink->csv.size(), 2u);
    const auto& second = sink->csv.back();
    // The stream already holds the later cells too; the length passed here is what cuts them off.
    ASSERT_TRUE(CommonUtil::WriteTextFile(App::ExportText(stream, second->streamedBytes), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), FileBytes(csv.text.first(csv.after[static_cast<std::size_t>(second->processedCount)])));
}

// Formats into a stream that is never saved to its own path, then checks that the old file is
// untouched and the sibling is gone.
TEST_P(ListExportStream, AnUnsavedStreamLeavesTheFileAndNoSibling)
{
    Fill(20);
    const QString path = folder.filePath(QStringLiteral("kept.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    auto sink = std::make_shared<Sink>();
    CommonUtil::AsyncTask task(sink);
    {
        // The scope ends the stream's life, and the sibling goes with it. A task that kept a copy
        // of the pointer would make the check after the scope fail.
        auto stream = std::make_shared<App::TextFileStream>(path);
        CommonUtil::FormatCellsAsCsv(CustomQTableWidget::CollatedCellsOf(table->TakeCollationSnapshot(Scope::AllCells)),
                                     false, task, stream);
        EXPECT_TRUE(QFile::exists(SafeFileWriter::TempPath(path)));
        // Another file than the stream's is not written.
        EXPECT_FALSE(CommonUtil::WriteTextFile(App::ExportText(stream, stream->Written()), path + QStringLiteral("2")));
    }
    EXPECT_FALSE(QFile::exists(SafeFileWriter::TempPath(path)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("previous"));
    // A folder that cannot hold the sibling: the save fails, nothing is left.
    const QString missing = folder.filePath(QStringLiteral("no/such/folder/list.csv"));
    // Finished directly, with no formatting run, so the failure comes from the path alone.
    auto broken = std::make_shared<App::TextFileStream>(missing);
    broken->Finish();
    EXPECT_FALSE(CommonUtil::WriteTextFile(App::ExportText(broken, 3), missing));
    EXPECT_FALSE(QFile::exists(missing));
}

// Each of the four tests runs once per language, twelve runs in all.
INSTANTIATE_TEST_SUITE_P(Languages, ListExportStream,
                         ::testing::Values(App::English, App::Japanese, App::Chinese),
                         [](const auto& info) {
                             // The names must be unique within the suite. A fourth language needs
                             // its own branch, since the last one catches whatever is not English
                             // or Japanese.
                             return std::string(info.param == App::English    ? "English"
                                                : info.param == App::Japanese ? "Japanese"
                                                                              : "Chinese");
                         });

} // namespace
