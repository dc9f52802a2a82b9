// The measurement list table, driven offscreen by mouse and key events, and its collations.
#include "views/CustomQTableWidget.h"

#include "common/CommonUtilLook.h"
#include "common/LocalizationUtil.h"
#include "common/TableFormatJob.h"
#include "common/widgets/TableWidgets.h"
#include "graphs/TableContextMenu.h"
#include "support/NullActionCreator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using Cells = QList<std::shared_ptr<App::TableCellData>>;
using Triple = std::tuple<int, int, QString>;

// The cells are shared pointers, and comparing those would compare addresses. Plain triples
// compare by content.
std::vector<Triple> Triples(const Cells& cells)
{
    std::vector<Triple> out;
    for (const auto& cell : cells)
        out.emplace_back(cell->row, cell->column, cell->text);
    return out;
}

// The shown and the raw text are given separately, so that a test can tell which of the two a
// method took.
MeasListCell TextCell(const QString& text, const QString& raw)
{
    MeasListCell cell;
    cell.text = text;
    cell.rawText = raw;
    return cell;
}

// Counts the menus that open and closes each at once, noting whether Line Clear was shown.
struct MenuWatch {
    // The watch has to be destroyed before the menu or along with the test, as it holds a plain
    // pointer to it.
    explicit MenuWatch(TableContextMenu* menu) : menu(menu)
    {
        connection = QObject::connect(menu, &QMenu::aboutToShow, menu, [this] {
            ++shown;
            // Read at the moment of aboutToShow, so the table must have decided on Line Clear
            // before it opens the menu. The entry is found by its position, 4.
            lineClear = this->menu->actions().at(4)->isVisible();
            // aboutToShow comes before the menu is visible, so closing it right here would be too
            // early. The zero timer closes it from the event loop instead, and no test waits for a
            // user.
            QTimer::singleShot(0, this->menu, &QMenu::close);
        });
    }
    // The connected lambda uses this object, while the menu lives on with the table. Without the
    // disconnect a later opening would write to a dead watch.
    ~MenuWatch() { QObject::disconnect(connection); }
    TableContextMenu* menu;
    QMetaObject::Connection connection;
    int shown = 0;
    bool lineClear = false;
};

// Each test gets a new 3 x 4 table, shown on screen, because the mouse helpers take their
// positions from the live layout.
class MeasListTable : public ::testing::Test {
protected:
    static constexpr int Rows = 3;
    static constexpr int Columns = 4;

    void SetUp() override
    {
        // Fixed to English first, as tests compare texts such as "No." and "To Clipboard ".
        ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
        table = std::make_unique<CustomQTableWidget>();
        table->setColumnCount(Columns);
        table->setHorizontalHeaderLabels({"A", "B", "C", "D"});
        Fill(Rows);
        table->resize(640, 360);
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }
    // Cell (1, 2) shows "r1c2" and has the raw text "R1C2". The difference in case tells the two
    // apart in the collation tests.
    void Fill(int rows)
    {
        table->setRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < Columns; ++c)
                table->Model()->SetCell(r, c, TextCell(QStringLiteral("r%1c%2").arg(r).arg(c), QStringLiteral("R%1C%2").arg(r).arg(c)));
        }
    }
    // In viewport coordinates, as the mouse events and the cell menu need them. The cell has to be
    // scrolled into view for a click to reach it.
    QPoint CellCentre(int r, int c) const { return table->visualRect(table->Model()->index(r, c)).center(); }
    void PressCell(int r, int c, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(table->viewport(), button, mods, CellCentre(r, c));
    }
    // The press goes to the header's viewport, five pixels into the section. The position follows
    // the logical column, so it is still right after columns have been moved.
    void PressColumn(int c)
    {
        QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(table->horizontalHeader()->sectionViewportPosition(c) + 5, 5));
    }
    void PressRow(int r)
    {
        QTest::mouseClick(table->verticalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(5, table->verticalHeader()->sectionViewportPosition(r) + 5));
    }
    QAbstractButton* Corner() const { return table->findChild<QAbstractButton*>(); }
    // Does both steps of a collation on the calling thread: the snapshot is taken from the table,
    // then the static builder works from the snapshot alone. This leaves the thread pool out of
    // the tests that only check content.
    Cells Collate(TableCollationSnapshot::Scope scope) const
    {
        return CustomQTableWidget::BuildCollatedCells(table->TakeCollationSnapshot(scope));
    }

    std::unique_ptr<CustomQTableWidget> table;
};

TEST_F(MeasListTable, SizesAndCornerTitle)
{
    for (int r = 0; r < Rows; ++r)
        EXPECT_EQ(table->rowHeight(r), 32);
    // Registering a row must not change its height.
    table->RegisterRow(1);
    EXPECT_EQ(table->RegisteredRows(), QList<int>{1});
    EXPECT_EQ(table->rowHeight(1), 32);
    EXPECT_EQ(table->verticalHeader()->width(), 48);
    EXPECT_GE(table->horizontalHeader()->height(), 32);
    EXPECT_FALSE(table->showGrid());
    EXPECT_EQ(table->focusPolicy(), Qt::NoFocus);
    ASSERT_NE(Corner(), nullptr);
    const auto* title = Corner()->findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "No.");
    // The whole style sheet is compared, so a change to any colour or size of the unselected
    // corner has to be made here as well.
    EXPECT_EQ(Corner()->styleSheet(),
              "background-color: #202020; font-weight: normal; border: 1px solid #505050; font-size: 14px;");
    EXPECT_FALSE(table->IsAllSelected());
}

TEST_F(MeasListTable, CornerTogglesTheWholeSelection)
{
    QTest::mouseClick(Corner(), Qt::LeftButton);
    EXPECT_TRUE(table->IsWholeTableSelected());
    EXPECT_TRUE(table->IsAllSelected());
    // Against the unselected look, only the background and the font weight change.
    EXPECT_EQ(Corner()->styleSheet(),
              "background-color: #303030; font-weight: bold; border: 1px solid #505050; font-size: 14px;");
    QTest::mouseClick(Corner(), Qt::LeftButton);
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    EXPECT_FALSE(table->IsAllSelected());
    EXPECT_TRUE(Corner()->styleSheet().startsWith("background-color: #202020; font-weight: normal;"));

    // Without rows the corner does nothing.
    table->setRowCount(0);
    // There is nothing to select, so the corner must not end up in its selected state.
    QTest::mouseClick(Corner(), Qt::LeftButton);
    EXPECT_FALSE(table->IsAllSelected());
}

TEST_F(MeasListTable, CornerFontFollowsTheChineseFont)
{
    // The font function wants a shared pointer, but qApp is not owned here. The empty deleter
    // keeps the running application from being deleted when the pointer goes.
    CommonUtil::ApplyAppFont(std::shared_ptr<QApplication>(qApp, [](QApplication*) {}), App::Chinese);
    // The font size is written into the style sheet as a number, so it follows a new font only
    // when the style is applied again: 13px for Chinese, 14px for English.
    table->ApplyCornerStyle(true);
    EXPECT_TRUE(Corner()->styleSheet().endsWith("font-size: 13px;")) << Corner()->styleSheet().toStdString();
    // The font belongs to the whole application and is put back for the tests after this one.
    CommonUtil::ApplyAppFont(std::shared_ptr<QApplication>(qApp, [](QApplication*) {}), App::English);
    table->ApplyCornerStyle(true);
    EXPECT_TRUE(Corner()->styleSheet().endsWith("font-size: 14px;"));
}

TEST_F(MeasListTable, RowAndColumnSelectionsExcludeEachOther)
{
    PressRow(0);
    // Control adds row 2 to row 0 instead of replacing it.
    QTest::mouseClick(table->verticalHeader()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(5, table->verticalHeader()->sectionViewportPosition(2) + 5));
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 2);
    PressColumn(1);
    // selectedRows() lists only rows selected across their full width, so the cells in column 1 do
    // not count as rows.
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(table->selectionModel()->selectedColumns().size(), 1);
    PressRow(1);
    EXPECT_TRUE(table->selectionModel()->selectedColumns().isEmpty());
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
}

TEST_F(MeasListTable, RightClickWhereNoCellIsKeepsTheSelection)
{
    table->setRowCount(2);
    PressRow(0);
    // Rows are 32 high, so the last one ends 16 below its centre. 60 below is empty space inside
    // the viewport.
    const QPoint below(CellCentre(1, 0).x(), CellCentre(1, 0).y() + 60);
    MenuWatch watch(table->ContextMenu());
    // The press and the menu request are tried separately: the first must not clear the selection,
    // the second must not open a menu.
    QTest::mousePress(table->viewport(), Qt::RightButton, {}, below);
    QTest::mouseRelease(table->viewport(), Qt::RightButton, {}, below);
    table->ShowMainBodyContextMenu(below);
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(watch.shown, 0);
    // A right-press on a cell goes on to the table as usual.
    QTest::mousePress(table->viewport(), Qt::RightButton, {}, CellCentre(1, 2));
    QTest::mouseRelease(table->viewport(), Qt::RightButton, {}, CellCentre(1, 2));
    // The pressed cell replaces the selection of row 0.
    EXPECT_TRUE(table->IsCellSelected(1, 2));
    EXPECT_FALSE(table->selectionModel()->isRowSelected(0, {}));
}

TEST_F(MeasListTable, NotInteractiveIgnoresInputButScrolls)
{
    // Sixty rows of 32 pixels make 1920, far more than the window's 360, so there is something to
    // scroll.
    Fill(60);
    // This selection is made while input still works. It has to survive everything tried below.
    PressCell(0, 0);
    table->SetInteractive(false);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(table->horizontalHeader()->isEnabled());
    EXPECT_FALSE(table->ContextMenu()->IsMenuEnabled());

    // Click, double click, arrow key, Ctrl+A and corner are each a separate way to change the
    // selection, and each has to be blocked.
    PressCell(1, 1);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, CellCentre(2, 2));
    QTest::keyClick(table.get(), Qt::Key_Down);
    QTest::keyClick(table.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::mouseClick(Corner(), Qt::LeftButton);
    EXPECT_TRUE(table->IsCellSelected(0, 0));
    EXPECT_FALSE(table->IsCellSelected(1, 1));
    EXPECT_FALSE(table->IsAllSelected());

    MenuWatch watch(table->ContextMenu());
    // Cell (0, 0) is selected, so this request would open a menu in an interactive table.
    table->ShowMainBodyContextMenu(CellCentre(0, 0));
    table->ShowRowContextMenu(QPoint(5, 5));
    table->ShowColContextMenu(QPoint(5, 5));
    table->ShowCornerContextMenu(QPoint(5, 5));
    EXPECT_EQ(watch.shown, 0);

    const int before = table->verticalScrollBar()->value();
    const QPoint at = CellCentre(1, 1);
    // An angle of -120 is one notch of a usual wheel, turned down. The event goes to the viewport,
    // where real wheel events arrive as well.
    QWheelEvent wheel(at, table->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(table->viewport(), &wheel);
    EXPECT_GT(table->verticalScrollBar()->value(), before);

    // Switching back restores the input and the extended selection, not only the enabled state.
    table->SetInteractive(true);
    PressCell(1, 1);
    EXPECT_TRUE(table->IsCellSelected(1, 1));
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::ExtendedSelection);
}

// Which menus open, and whether each shows Line Clear.
TEST_F(MeasListTable, ContextMenusAndTheirLineClearRule)
{
    MenuWatch watch(table->ContextMenu());
    // Gives 0 for a menu with Line Clear, 1 for one without. The count is reset first and has to
    // be exactly 1, so the flag left by an earlier menu is never read, and a menu opening twice
    // fails as -1.
    const auto menuOf = [&](const std::function<void()>& request) {
        watch.shown = 0;
        request();
        return watch.shown == 1 ? (watch.lineClear ? 0 : 1) : -1; // -1: no menu
    };
    const QHeaderView* rows = table->verticalHeader();
    const QHeaderView* columns = table->horizontalHeader();
    const QPoint rowOne(5, rows->sectionViewportPosition(1) + 5);
    const QPoint columnTwo(columns->sectionViewportPosition(2) + 5, 5);

    // Cell area: only on a selected cell; Line Clear with whole rows only.
    EXPECT_EQ(menuOf([&] { table->ShowMainBodyContextMenu(CellCentre(0, 0)); }), -1);
    table->selectRow(1);
    // The selection is exactly row 1, so Line Clear is offered.
    EXPECT_EQ(menuOf([&] { table->ShowMainBodyContextMenu(CellCentre(1, 1)); }), 0);
    // One extra cell outside the row is enough: the selection no longer consists of whole rows,
    // and Line Clear goes.
    table->selectionModel()->select(table->Model()->index(0, 0), QItemSelectionModel::Select);
    EXPECT_EQ(menuOf([&] { table->ShowMainBodyContextMenu(CellCentre(1, 1)); }), 1);
    PressCell(2, 3);
    EXPECT_EQ(menuOf([&] { table->ShowMainBodyContextMenu(CellCentre(2, 3)); }), 1);

    // Row header: selects and registers an unselected row, announcing the press.
    QSignalSpy rowPressed(rows, &QHeaderView::sectionPressed);
    // Only cell (2, 3) is selected at this point, so the request itself has to select row 1.
    EXPECT_EQ(menuOf([&] { table->ShowRowContextMenu(rowOne); }), 0);
    EXPECT_TRUE(table->selectionModel()->isRowSelected(1, {}));
    EXPECT_EQ(table->RegisteredRows(), QList<int>{1});
    ASSERT_EQ(rowPressed.count(), 1);
    EXPECT_EQ(rowPressed.at(0).at(0).toInt(), 1);
    // Row 1 stays selected, so the next request changes nothing, but the lone cell removes Line
    // Clear here too.
    table->selectionModel()->select(table->Model()->index(0, 0), QItemSelectionModel::Select);
    EXPECT_EQ(menuOf([&] { table->ShowRowContextMenu(rowOne); }), 1);
    EXPECT_EQ(rowPressed.count(), 1); // already selected: no press

    // Column header: Line Clear only with the whole table selected.
    QSignalSpy columnPressed(columns, &QHeaderView::sectionPressed);
    // Column 2 is not selected yet, so the request selects it and announces one press, as with the
    // rows.
    EXPECT_EQ(menuOf([&] { table->ShowColContextMenu(columnTwo); }), 1);
    EXPECT_TRUE(table->selectionModel()->isColumnSelected(2, {}));
    EXPECT_EQ(columnPressed.count(), 1);
    table->selectAll();
    // Column 2 is already part of the whole selection, which the request must keep for Line Clear
    // to show.
    EXPECT_EQ(menuOf([&] { table->ShowColContextMenu(columnTwo); }), 0);

    // Corner: selects all first, always Line Clear.
    table->clearSelection();
    // The selection was just cleared, so the whole-table selection checked next comes from the
    // request.
    EXPECT_EQ(menuOf([&] { table->ShowCornerContextMenu(QPoint(2, 2)); }), 0);
    EXPECT_TRUE(table->IsWholeTableSelected());

    // No rows: no menu at all.
    table->setRowCount(0);
    // Even the corner, which otherwise opens its menu in any state tried here, stays shut without
    // rows.
    EXPECT_EQ(menuOf([&] { table->ShowCornerContextMenu(QPoint(2, 2)); }), -1);
    EXPECT_EQ(menuOf([&] { table->ShowRowContextMenu(QPoint(5, 5)); }), -1);
}

TEST_F(MeasListTable, MenuSignalsReachTheirEntries)
{
    table->RetranslateContextMenu();
    const QList<QAction*> actions = table->ContextMenu()->actions();
    ASSERT_EQ(actions.size(), 5);
    // The space at the end is part of the text.
    EXPECT_EQ(actions[0]->text(), "To Clipboard ");
    QSignalSpy lineClear(table->ContextMenu(), &TableContextMenu::broadcast_LineClearClicked);
    // Triggers the entry without opening the menu. It is the same position 4 that MenuWatch reads.
    actions[4]->trigger();
    EXPECT_EQ(lineClear.count(), 1);
}

TEST_F(MeasListTable, CollationFollowsTheVisualOrderAndSkipsHiddenColumns)
{
    // Only the visual order changes: D keeps its logical number 3.
    table->horizontalHeader()->moveSection(3, 0); // D first
    table->setColumnHidden(1, true);              // B hidden
    const std::vector<Triple> all = Triples(Collate(TableCollationSnapshot::Scope::AllCells));
    // A cell's column is its visual position plus one, as 0 is for the row numbers; row 0 is for
    // the titles. D moves to 1, A to 2 and C to 4, while hidden B keeps 3, which stays as a gap.
    // The list itself runs in logical order: titles, row numbers, then cells.
    std::vector<Triple> expected = {{0, 0, "No."}, {0, 2, "A"}, {0, 4, "C"}, {0, 1, "D"},
                                    {1, 0, "1"},   {2, 0, "2"}, {3, 0, "3"}};
    for (int r = 0; r < Rows; ++r) {
        // Capital letters: the collation takes the raw texts, not the shown ones.
        expected.emplace_back(r + 1, 2, QStringLiteral("R%1C0").arg(r));
        expected.emplace_back(r + 1, 4, QStringLiteral("R%1C2").arg(r));
        expected.emplace_back(r + 1, 1, QStringLiteral("R%1C3").arg(r));
    }
    EXPECT_EQ(all, expected);
}

TEST_F(MeasListTable, SelectedCellsAndTitles)
{
    // Two cells of one row with a gap: just those two.
    PressCell(1, 0);
    PressCell(1, 3, Qt::LeftButton, Qt::ControlModifier);
    // Row 1 and columns 0 and 3 become row 2 and columns 1 and 4. No row number is included, as
    // the row is not selected as a whole.
    EXPECT_EQ(Triples(Collate(TableCollationSnapshot::Scope::SelectedCells)),
              (std::vector<Triple>{{2, 1, "R1C0"}, {2, 4, "R1C3"}}));
    // Only columns with a selected cell give a title, and the corner title is left out.
    EXPECT_EQ(Triples(Collate(TableCollationSnapshot::Scope::HeaderTitles)),
              (std::vector<Triple>{{0, 1, "A"}, {0, 4, "D"}}));

    // Whole rows: their numbers, and the corner title with the titles.
    PressRow(0);
    QTest::mouseClick(table->verticalHeader()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(5, table->verticalHeader()->sectionViewportPosition(2) + 5));
    // Hiding C does not stop the rows from counting as whole. Its cells and title drop out, and D
    // stays at column 4.
    table->setColumnHidden(2, true);
    // The row numbers come before all cells, not in front of each row's own.
    std::vector<Triple> rows = {{1, 0, "1"}, {3, 0, "3"}};
    for (const int r : {0, 2}) {
        for (const int c : {0, 1, 3})
            rows.emplace_back(r + 1, c + 1, QStringLiteral("R%1C%2").arg(r).arg(c));
    }
    EXPECT_EQ(Triples(Collate(TableCollationSnapshot::Scope::SelectedCells)), rows);
    EXPECT_EQ(Triples(Collate(TableCollationSnapshot::Scope::HeaderTitles)),
              (std::vector<Triple>{{0, 0, "No."}, {0, 1, "A"}, {0, 2, "B"}, {0, 4, "D"}}));

    // An empty selection gives empty lists, without even the corner title.
    table->clearSelection();
    EXPECT_TRUE(Collate(TableCollationSnapshot::Scope::SelectedCells).isEmpty());
    EXPECT_TRUE(Collate(TableCollationSnapshot::Scope::HeaderTitles).isEmpty());
}

TEST_F(MeasListTable, CollationRunsOnThePoolAndEmitsItsList)
{
    // Received on this thread, as the main window receives it.
    QObject receiver;
    Cells cells;
    int lists = 0;
    // The receiver lives on this thread, so a signal sent from the pool is queued to it. The
    // lambda therefore runs here and can write the local variables without a lock.
    QObject::connect(table.get(), &CustomQTableWidget::broadcast_TableCellDataCollationFinished, &receiver,
                     [&](const App::CollatedCells& list) {
                         // The cells are built inside the handler and kept in a local list, which
                         // does not depend on the table.
                         cells = list.Materialize();
                         ++lists;
                     });
    table->CollateAllCells();
    // Waiting this way runs the event loop, without which the queued signal would not arrive. It
    // stops after 20 seconds at the latest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lists > 0; }, 20000));
    EXPECT_EQ(lists, 1);
    // 1 corner, 4 titles, 3 row numbers and 12 cells make 20.
    EXPECT_EQ(cells.size(), 1 + Columns + Rows + Rows * Columns);
    // The list outlives the table.
    table.reset();
    EXPECT_EQ(cells.back()->text, "R2C3");
}

// Result rows make their texts from the result; a cell may still be set on its own.
TEST_F(MeasListTable, ResultRowsMakeTheirTexts)
{
    MeasListCellSource source;
    // The three functions are told apart by their results: "S1:2" for the shown text, "raw S1:2"
    // for the raw one, and "----" for the shown text of a failed row.
    source.text = [](const App::MeasurementResult& r, bool failed, int column) {
        return failed ? QStringLiteral("----") : QStringLiteral("%1:%2").arg(r.serialNumber).arg(column);
    };
    source.rawText = [](const App::MeasurementResult& r, bool, int column) {
        return QStringLiteral("raw %1:%2").arg(r.serialNumber).arg(column);
    };
    source.alignment = [](int, const QString&) { return Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter); };
    table->setRowCount(0);
    table->Model()->SetCellSource(source);
    auto result = std::make_shared<App::MeasurementResult>();
    result->serialNumber = "S1";
    // Column 1 is unmarked and gets no cell. Both rows share these marks.
    auto marks = std::make_shared<std::vector<bool>>(std::vector<bool>{true, false, true, true});
    // The return value is the index of the new row.
    EXPECT_EQ(table->Model()->AppendResultRow(result, false, QColor(138, 199, 215), marks), 0);
    EXPECT_EQ(table->Model()->AppendResultRow(result, true, QColor(255, 208, 60), marks), 1);
    EXPECT_EQ(table->item(0, 2).text(), "S1:2");
    EXPECT_EQ(table->item(0, 2).RawText(), "raw S1:2");
    EXPECT_FALSE(table->item(0, 1)); // not marked: no cell
    EXPECT_EQ(table->item(1, 0).text(), "----");
    const QModelIndex index = table->Model()->index(0, 0);
    EXPECT_EQ(index.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(138, 199, 215));
    EXPECT_EQ(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    // Setting a cell directly works even where the marks left none, and its own text is used
    // instead of the source's.
    table->Model()->SetCell(0, 1, TextCell("own", "own raw"));
    EXPECT_EQ(table->item(0, 1).RawText(), "own raw");

    // A handle follows its cell when rows above it go.
    const CustomQTableWidgetItem second = table->item(1, 0);
    table->removeRow(0);
    EXPECT_EQ(second.row(), 0);
    EXPECT_EQ(second.text(), "----");

    const auto cells = Triples(Collate(TableCollationSnapshot::Scope::AllCells));
    // The row left is the failed one, yet the raw text is complete, because this rawText function
    // ignores the failed flag.
    EXPECT_EQ(cells.back(), Triple(1, 4, "raw S1:3"));
    // The list ends with the row's columns 1 to 4, so the third from the end is column 2, the
    // unmarked one.
    EXPECT_EQ(cells[cells.size() - 3], Triple(1, 2, "")); // a cell without texts collates empty
}

// The texts of collated cells share their storage: a changed text, or one kept longer than its
// list, leaves every other cell as it was.
TEST_F(MeasListTable, CollatedTextsStayApartWhenChangedOrKept)
{
    MeasListCellSource source;
    source.rawText = [](const App::MeasurementResult& r, bool, int column) {
        // Column 1 gives an empty text, so that one lies between filled ones.
        return column == 1 ? QString() : QStringLiteral("%1-%2").arg(r.serialNumber).arg(column);
    };
    table->setRowCount(0);
    table->Model()->SetCellSource(source);
    const auto marks = std::make_shared<std::vector<bool>>(4, true);
    for (int row = 0; row < 40; ++row) {
        auto result = std::make_shared<App::MeasurementResult>();
        result->serialNumber = QString::number(row);
        table->Model()->AppendResultRow(result, false, QColor(192, 192, 192), marks);
    }
    QString kept;
    {
        // The block ends the life of the list, so that the kept text is checked after its list has
        // gone.
        CustomQTableWidget::CellList cells = Collate(TableCollationSnapshot::Scope::AllCells);
        ASSERT_EQ(cells.size(), 5 + 40 * 5);
        // The corner and 4 titles, the 40 row numbers, then the rows' cells.
        EXPECT_EQ(cells[5]->text, "1");
        // 5 titles and 40 row numbers come first, so index 45 is row 0's first cell. 45 to 48 are
        // row 0, and 49 begins row 1.
        App::TableCellData& first = *cells[45];
        ASSERT_EQ(first.text, "0-0");
        // The text grows from three to six characters. Written in place, it could run into the
        // texts of its neighbours, which are checked next.
        first.text.append(QStringLiteral("XYZ"));
        first.text[0] = u'#';
        EXPECT_EQ(first.text, "#-0XYZ");
        EXPECT_TRUE(cells[46]->text.isEmpty());
        EXPECT_EQ(cells[47]->text, "0-2");
        EXPECT_EQ(cells[48]->text, "0-3");
        EXPECT_EQ(cells[49]->text, "1-0");
        EXPECT_EQ(cells.back()->text, "39-3");
        kept = cells[48]->text;
    }
    EXPECT_EQ(kept, "0-3");
    // Changing the kept text must work too, now that it has outlived its list.
    kept.append(u'!');
    EXPECT_EQ(kept, "0-3!");
}

// A collated 2 x 2 table, formatted plainly and transposed: 3 lines of 3 fields each.
TEST_F(MeasListTable, CollatedTableFormatsIntoLines)
{
    // Cutting the 3 x 4 table to two rows and hiding C and D leaves 2 x 2 cells, or 3 x 3 fields
    // with the titles and row numbers.
    table->setRowCount(2);
    table->setColumnHidden(2, true);
    table->setColumnHidden(3, true);
    struct Sink : NullActionCreator {
        void SystemCompletedCsvFormat(QString text) override { csv = text; }
        void SystemCompletedTabSeparatedFormat(QString text) override { tab = text; }
        QString csv, tab;
    };
    auto sink = std::make_shared<Sink>();
    // The formatters hand their text to the action creator through this task. They are called
    // directly here, so the sink is filled when they return.
    CommonUtil::AsyncTask task(sink);
    const Cells cells = Collate(TableCollationSnapshot::Scope::AllCells);
    CommonUtil::FormatCellsAsCsv(cells, false, task);
    CommonUtil::FormatCellsAsTabSeparated(cells, true, task);
    // Lines are separated by a newline, with none after the last.
    EXPECT_EQ(sink->csv, "No.,A,B\n1,R0C0,R0C1\n2,R1C0,R1C1");
    // Transposed, the row numbers become the first line and each title starts a line of its own.
    EXPECT_EQ(sink->tab, "No.\t1\t2\nA\tR0C0\tR1C0\nB\tR0C1\tR1C1");
}

} // namespace
