// The current-data panel of the main window: colour spaces, the CMF, the three rows from the list
// cells, the peak label and the selection in the list and the chromaticity diagram.
#include "graphs/ChromaGraph.h"
#include "graphs/SpectrumGraph.h"
#include "graphs/TrendGraph.h"
#include "views/support/MainWindowFixture.h"
#include "support/BoundedWidgetWait.h"
#include "support/QtPrinters.h"
#include "views/support/MainWindowRowsSupport.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using MainWindowTest::AllColumns;
using MainWindowTest::MainWindowFixture;
using MainWindowTest::MeasuredResult;
using Access = MainWindowTestAccess;
using App::CmfStandard;
using App::ColorSpace;

// Drives the real main window controller and compares what the panel's labels, the list's cells,
// the chromaticity diagram and the recorded actions then show. The helpers turn the widgets into
// plain texts and row numbers, so a test acts through the controller or a mouse press and then
// reads the result back. A row and its diagram point share one index, which lets a selection be
// followed from one to the other. Tests call Forget before the step they examine, since actions
// left from the preparation would otherwise count as its result.
class MainWindowCurrentData : public MainWindowFixture {
protected:
    CustomQTableWidget* Table() const { return ui->m_tblMeasList; }
    QStringList Names() const
    {
        return {ui->m_lblCurrentData1->text(), ui->m_lblCurrentData2->text(), ui->m_lblCurrentData3->text()};
    }
    QStringList Values() const
    {
        return {ui->m_lblCurrentDataValue1->text(), ui->m_lblCurrentDataValue2->text(),
                ui->m_lblCurrentDataValue3->text()};
    }
    QStringList Units() const
    {
        return {ui->m_lblCurrentDataUnit1->text(), ui->m_lblCurrentDataUnit2->text(), ui->m_lblCurrentDataUnit3->text()};
    }
    // The id names a kind of value, not a position: GetListColumn turns it into the column of the
    // layout in force. Expected texts come from the list itself, so the layout must hold a column
    // for the id.
    QString Cell(int row, int id) const { return Table()->item(row, controller->GetListColumn(id)).text(); }
    // Rows with the Lv values 100, 101, 102 ..., each with its chromaticity point.
    void AddRows(int count)
    {
        // The layout goes in before the first row, so that each row has a cell for every id the
        // tests look up. Adding a row also selects it and refreshes the panel: after three rows,
        // row 2 is current.
        Access::SetColumns(*controller, AllColumns());
        for (int i = 0; i < count; ++i) {
            const auto result = MeasuredResult(i);
            controller->AddMeasRow(result);
            // One point for each row keeps the diagram's indexes equal to the row numbers; row 2
            // gets x = 0.3 + 0.01 * 2 = 0.32. The selection tests compare SelectedIndex with the
            // row on this basis.
            ui->m_chromaGraph->AddPoint(App::ChromaPointData{0.3 + 0.01 * i, 0.33, 0.2, 0.47, 0.0, 0.0, true}, nullptr);
        }
    }
    // Keeps the recorded order and repeats and drops the other types, so a test can look for one
    // kind of action while unrelated ones are sent too.
    std::vector<ActionType> TypesOf(std::initializer_list<ActionType> wanted) const
    {
        std::vector<ActionType> types;
        for (const ActionType type : actions->Types())
            if (std::find(wanted.begin(), wanted.end(), type) != wanted.end())
                types.push_back(type);
        return types;
    }
    // Searches from the newest record backwards, so earlier actions of the same type do not
    // matter. If there is none, the test is marked failed but runs on with a default record, whose
    // payload converts to default values.
    RecordingActionCreator::Record Last(ActionType type) const
    {
        const auto records = actions->Records();
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            if (it->type == type)
                return *it;
        ADD_FAILURE() << "no action " << static_cast<int>(type);
        return {};
    }
    // A press on a row header, with the keys held.
    void PressRowHeader(int row, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QHeaderView* header = Table()->verticalHeader();
        // The point is in viewport coordinates, which take scrolling into account, and lies in the
        // middle of the section: one that starts at 30 and is 20 high is pressed at 40. Near an
        // edge the header could take the press as a resize.
        const QPoint at(header->width() / 2, header->sectionViewportPosition(row) + header->sectionSize(row) / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, keys, at);
        // The keys are let go before Deliver, so that neither the queued work nor a later plain
        // press still finds Ctrl or Shift held.
        ReleaseKeys(header->viewport());
        Deliver();
    }
    // The application keeps the keys of the last input event: a plain move lets them go.
    static void ReleaseKeys(QWidget* widget) { QTest::mouseMove(widget, QPoint(1, 1)); }
    // Qt counts a row here only if all its cells are selected, so a partly selected row is missing
    // from the result. The rows are sorted because the selection model promises no order; the
    // order of picking is read from RegisteredRows instead.
    QList<int> SelectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : Table()->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    void SetUp() override
    {
        view->resize(1280, 900);
        view->show();
        // Mouse presses and section positions need a window that is laid out and on screen. A
        // fatal failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        controller->SetUiState(MainWindowViewController::StateReady);
        // Comes last, so that the actions caused by showing the window and changing its state are
        // gone. Some tests expect a count of zero without calling Forget themselves.
        Forget();
    }
};

TEST_F(MainWindowCurrentData, EachColourSpaceGivesItsValuesAndDiagram)
{
    // LvXy is the colour space shown at the start, so it stands last: each selection in the table
    // is then a real change and returns true. The diagram goes 0, 1, 0, 0, 2, 0, which also checks
    // the way back from the other two kinds.
    const struct {
        ColorSpace colorSpace;
        const char* tab;
        QStringList names;
        QStringList units;
        int diagram;
    } cases[] = {
        {ColorSpace::XYZ, "m_btnXyzDataTab", {"X", "Y", "Z"}, {"", "", ""}, 0},
        {ColorSpace::LvUv, "m_btnUvDataTab", {"Lv", "u'", "v'"}, {"cd/m²", "", ""}, 1},
        {ColorSpace::TcpDuv, "m_btnTcpDuvDataTab", {"Lv", "Tcp", "duv"}, {"cd/m²", "K", ""}, 0},
        {ColorSpace::DominantWavelengthPurity, "m_btnLdPeDataTab", {"Lv", "λd", "Pe"},
         {"cd/m²", "nm", "%"}, 0},
        {ColorSpace::Lab, "m_btnLabDataTab", {"L*", "a*", "b*"}, {"", "", ""}, 2},
        {ColorSpace::LvXy, "m_btnLvxyDataTab", {"Lv", "x", "y"}, {"cd/m²", "", ""}, 0},
    };
    AddRows(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.colorSpace));
        EXPECT_TRUE(controller->SelectColorSpaceTab(c.colorSpace));
        EXPECT_EQ(controller->CurrentColorSpace(), c.colorSpace);
        const auto* tab = view->findChild<QAbstractButton*>(c.tab);
        ASSERT_NE(tab, nullptr);
        EXPECT_TRUE(tab->isChecked());
        // Looks at all six tabs each time, so a tab left checked from the case before is noticed
        // as well as a missing check on the new one.
        for (QAbstractButton* other : {static_cast<QAbstractButton*>(ui->m_btnXyzDataTab),
                                       static_cast<QAbstractButton*>(ui->m_btnLvxyDataTab),
                                       static_cast<QAbstractButton*>(ui->m_btnUvDataTab),
                                       static_cast<QAbstractButton*>(ui->m_btnTcpDuvDataTab),
                                       static_cast<QAbstractButton*>(ui->m_btnLdPeDataTab),
                                       static_cast<QAbstractButton*>(ui->m_btnLabDataTab)})
            EXPECT_EQ(other->isChecked(), other == tab) << other->objectName().toStdString();
        EXPECT_EQ(ui->m_chromaGraph->Settings().diagramKind, c.diagram);

        // Selecting it does not refresh the rows; the callers do.
        controller->UpdateCurrentData(0, c.colorSpace, CmfStandard::Cie1931_2, false, true);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(Units(), c.units);
    }
    // Neither 6 nor -1 is one of the six colour spaces. The call has to refuse them and leave the
    // last valid choice, LvXy, in place.
    EXPECT_FALSE(controller->SelectColorSpaceTab(static_cast<ColorSpace>(6)));
    EXPECT_FALSE(controller->SelectColorSpaceTab(static_cast<ColorSpace>(-1)));
    EXPECT_EQ(controller->CurrentColorSpace(), ColorSpace::LvXy);
}

TEST_F(MainWindowCurrentData, SelectingTheShownColourSpaceAgainTouchesNoGraph)
{
    // A diagram still being rendered, or a repaint still queued, would change the images by
    // itself. Both have to be finished before the keys are taken.
    BoundedWait::ChromaRenderEnd(*ui->m_chromaGraph);
    QCoreApplication::processEvents();
    // A cache key changes when the image is replaced or painted on, so an equal key later means
    // that nothing was redrawn, even if a redraw would have given the same picture.
    const qint64 trend = ui->m_trendGraph->Pixmap().cacheKey();
    const qint64 diagram = ui->m_chromaGraph->Background().cacheKey();

    EXPECT_FALSE(controller->SelectColorSpaceTab(ColorSpace::LvXy));
    EXPECT_FALSE(ui->m_chromaGraph->IsRendering());
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->m_trendGraph->Pixmap().cacheKey(), trend);
    EXPECT_EQ(ui->m_chromaGraph->Background().cacheKey(), diagram);
    EXPECT_EQ(actions->Count(), 0u);

    // A new one redraws both, so the probe sees a change.
    EXPECT_TRUE(controller->SelectColorSpaceTab(ColorSpace::LvUv));
    BoundedWait::ChromaRenderEnd(*ui->m_chromaGraph);
    Deliver();
    EXPECT_NE(ui->m_trendGraph->Pixmap().cacheKey(), trend);
    EXPECT_NE(ui->m_chromaGraph->Background().cacheKey(), diagram);
}

TEST_F(MainWindowCurrentData, LuminanceFollowsTheCmfAndTheInstrument)
{
    // Only the 1931 observer lets the instrument and the unit flag choose the name and unit. The
    // other four give Y with no unit, and their rows mix the flags to show that these make no
    // difference.
    const struct {
        CmfStandard cmf;
        bool illuminance;
        bool metric;
        QString caption;
        QString name;
        QString unit;
    } cases[] = {
        {CmfStandard::Cie1931_2, false, true, "Lv,x,y", "Lv", "cd/m²"},
        {CmfStandard::Cie1931_2, false, false, "Lv,x,y", "Lv", "fL"},
        {CmfStandard::Cie1931_2, true, true, "Ev,x,y", "Ev", "lx"},
        {CmfStandard::Cie1931_2, true, false, "Ev,x,y", "Ev", "fcd"},
        {CmfStandard::Cie1964_10, false, true, "Y,x,y", "Y", ""},
        {CmfStandard::Cie170_2_2, true, true, "Y,x,y", "Y", ""},
        {CmfStandard::Cie170_2_10, false, false, "Y,x,y", "Y", ""},
        {CmfStandard::User, true, false, "Y,x,y", "Y", ""},
    };
    for (const auto& c : cases) {
        // Gives each case its own number: the flags add at most 2 + 1 = 3, so they cannot run into
        // the CMF's tens.
        SCOPED_TRACE(static_cast<int>(c.cmf) * 10 + c.illuminance * 2 + c.metric);
        // Both flags are set before SetCmf, because its refresh is what brings them into the
        // caption and the rows.
        Access::SetIlluminanceMode(*controller, c.illuminance);
        Access::SetLuminanceUnitFlag(*controller, c.metric);
        // From another index, so that the caption is set anew.
        controller->SetCmf(c.cmf == CmfStandard::User ? CmfStandard::Cie1931_2 : CmfStandard::User);
        // True because the call before it left another CMF in force. The list is empty here, so
        // the name and unit have to follow without a row.
        EXPECT_TRUE(controller->SetCmf(c.cmf));
        EXPECT_EQ(ui->m_btnLvxyDataTab->text(), c.caption);
        EXPECT_EQ(Names().front(), c.name);
        EXPECT_EQ(Units().front(), c.unit);
    }
}

TEST_F(MainWindowCurrentData, RelativeYBesideUvReadsWithATrailingBlank)
{
    Access::SetColumns(*controller, AllColumns());
    auto result = MeasuredResult();
    // An absolute luminance other than 100, so the change to a relative value is visible: the same
    // row reads 250.0 at first and 100.0 under the CIE 170-2 CMF.
    result->colorValues[static_cast<std::size_t>(App::ColorValueIndex::Lv)].value = 250.0;
    controller->AddMeasRow(result);
    EXPECT_EQ(Values().front(), "250.0");
    // The tab is chosen first because selecting it leaves the rows alone, while SetCmf refreshes
    // them for the tab in force. In the opposite order the rows would still show x and y.
    ASSERT_TRUE(controller->SelectColorSpaceTab(ColorSpace::LvUv));
    ASSERT_TRUE(controller->SetCmf(CmfStandard::Cie170_2_10));
    EXPECT_EQ(Names(), (QStringList{"Y ", "u'", "v'"}));
    EXPECT_EQ(Units(), (QStringList{"", "", ""}));
    EXPECT_EQ(Values(), (QStringList{"100.0", "0.1978", "0.4683"}));
    // With x and y the label stays "Y".
    ASSERT_TRUE(controller->SelectColorSpaceTab(ColorSpace::LvXy));
    // This refresh is needed for the same reason: after the tab selection alone the labels would
    // still be those of u' and v'.
    controller->UpdateCurrentData(0, ColorSpace::LvXy, CmfStandard::Cie170_2_10, false, true);
    EXPECT_EQ(Names(), (QStringList{"Y", "x", "y"}));
}

// The smallest luminances are the value rounded to the readout's three decimals, as in the list.
TEST_F(MainWindowCurrentData, TheSmallestLuminancesReadAsTheirRoundedValue)
{
    // Halves go away from zero, so 0.0005 reads 0.001 and -0.0005 reads -0.001, while 0.000499
    // stays 0.000. A negative value that rounds to zero loses its sign: -0.0003 reads 0.000.
    const struct {
        double lv;
        const char* shown;
    } cases[] = {
        {0.0002, "0.000"},  {-0.0002, "0.000"}, {0.00020001, "0.000"}, {0.0003, "0.000"},
        {-0.0003, "0.000"}, {0.000499, "0.000"}, {0.0005, "0.001"},   {-0.0005, "-0.001"},
        {0.001, "0.001"},   {-0.001, "-0.001"}, {0.0011, "0.001"},    {0.0015, "0.002"},
    };
    Access::SetColumns(*controller, AllColumns());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lv);
        auto result = MeasuredResult();
        result->colorValues[static_cast<std::size_t>(App::ColorValueIndex::Lv)].value = c.lv;
        const int row = controller->AddMeasRow(result);
        // Adding the row has already refreshed the panel and reported it. Dropping that report
        // makes sure the payload read below belongs to the explicit update.
        Forget();
        controller->UpdateCurrentData(row, ColorSpace::LvXy, CmfStandard::Cie1931_2, false, true);
        EXPECT_EQ(Names().front(), "Lv");
        EXPECT_EQ(Values().front(), c.shown);
        // The luminance column has id 3. The label, the cell and the reported payload must carry
        // the same text, so a rounding that differs in one of them fails here.
        EXPECT_EQ(Cell(row, 3), c.shown);
        const auto payload = Last(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA).payload.value<App::CurrentDataPayload>();
        EXPECT_EQ(payload.values[0], c.shown);
    }
}

TEST_F(MainWindowCurrentData, SetCmfSendsOnlyForAChange)
{
    const QString caption = ui->m_btnLvxyDataTab->text();
    // The 1931 observer is in force from the start, so this asks for no change: no action goes out
    // and the caption stays.
    EXPECT_FALSE(controller->SetCmf(CmfStandard::Cie1931_2));
    EXPECT_EQ(actions->Count(), 0u);
    EXPECT_EQ(ui->m_btnLvxyDataTab->text(), caption);

    // L*a*b* shown: the tab is gone for CIE170-2, so the colour space is asked to be reset.
    ASSERT_TRUE(controller->SelectColorSpaceTab(ColorSpace::Lab));
    Forget();
    EXPECT_TRUE(controller->SetCmf(CmfStandard::Cie170_2_2));
    EXPECT_EQ(controller->CurrentCmf(), CmfStandard::Cie170_2_2);
    for (QWidget* tab : {ui->m_btnXyzDataTab, ui->m_btnLvxyDataTab, ui->m_btnUvDataTab})
        EXPECT_TRUE(tab->isEnabled()) << tab->objectName().toStdString();
    for (QWidget* tab : {ui->m_btnTcpDuvDataTab, ui->m_btnLdPeDataTab, ui->m_btnLabDataTab})
        EXPECT_FALSE(tab->isEnabled()) << tab->objectName().toStdString();
    // The exact list also fixes the order, reset before clear, and shows that no refresh of the
    // rows is reported while the shown colour space is being given up.
    EXPECT_EQ(actions->Types(), (std::vector<ActionType>{ActionType::SYSTEM_MAIN_WINDOW_RESET_COLOR_SPACE_SELECTION,
                                                         ActionType::SYSTEM_MAIN_WINDOW_REQUESTED_CLEAR_LIST}));
    // The payload names the colour space to fall back to, one whose tab is still enabled.
    EXPECT_EQ(actions->Records().front().payload.value<ColorSpace>(), ColorSpace::LvXy);

    // Back to a standard observer: the rows refresh, then the list is asked to be cleared.
    Forget();
    EXPECT_TRUE(controller->SetCmf(CmfStandard::Cie1964_10));
    for (QWidget* tab : {ui->m_btnTcpDuvDataTab, ui->m_btnLdPeDataTab, ui->m_btnLabDataTab})
        EXPECT_TRUE(tab->isEnabled()) << tab->objectName().toStdString();
    const auto types = actions->Types();
    ASSERT_FALSE(types.empty());
    // The request to clear has to be the last action, after the refresh. The number of refreshes
    // is left open, with at least one required.
    EXPECT_EQ(types.back(), ActionType::SYSTEM_MAIN_WINDOW_REQUESTED_CLEAR_LIST);
    EXPECT_EQ(std::count(types.begin(), types.end(), ActionType::SYSTEM_MAIN_WINDOW_RESET_COLOR_SPACE_SELECTION), 0);
    EXPECT_GE(std::count(types.begin(), types.end(), ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA), 1);
    // The earlier reset was only a request and nothing here carries it out, so L*a*b* is still the
    // controller's colour space and its labels return.
    EXPECT_EQ(Names(), (QStringList{"L*", "a*", "b*"}));
}

TEST_F(MainWindowCurrentData, ValuesAreTheCellsOfTheRow)
{
    AddRows(2);
    // The ids are those of the cells behind the three rows, in display order: LvUv reads cells 3,
    // 6 and 7. The four colour spaces that begin with luminance share id 3.
    const struct {
        ColorSpace colorSpace;
        int ids[3];
    } cases[] = {
        {ColorSpace::XYZ, {0, 1, 2}},        {ColorSpace::LvXy, {3, 4, 5}},
        {ColorSpace::LvUv, {3, 6, 7}},       {ColorSpace::TcpDuv, {3, 8, 9}},
        {ColorSpace::DominantWavelengthPurity, {3, 10, 11}}, {ColorSpace::Lab, {12, 13, 14}},
    };
    for (const auto& c : cases) {
        for (int row = 0; row < 2; ++row) {
            SCOPED_TRACE(static_cast<int>(c.colorSpace) * 10 + row);
            Forget();
            controller->UpdateCurrentData(row, c.colorSpace, CmfStandard::Cie1931_2, false, true);
            const QStringList expected{Cell(row, c.ids[0]), Cell(row, c.ids[1]), Cell(row, c.ids[2])};
            EXPECT_EQ(Values(), expected);
            // Without this, a label and a cell that are both empty would count as a match.
            EXPECT_FALSE(expected.contains(QString()));
            // One refresh, one report of the nine texts in the panel's order.
            ASSERT_EQ(actions->Types(), std::vector<ActionType>{ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA});
            const auto payload = actions->Records().front().payload.value<App::CurrentDataPayload>();
            EXPECT_EQ((QStringList{payload.names[0], payload.names[1], payload.names[2]}), Names());
            EXPECT_EQ((QStringList{payload.values[0], payload.values[1], payload.values[2]}), expected);
            EXPECT_EQ((QStringList{payload.units[0], payload.units[1], payload.units[2]}), Units());
        }
    }
    EXPECT_EQ(Values()[0], "100.00"); // L* of row 1

    // No row, or one past the end: the values reset, the labels still follow the colour space.
    for (const int row : {-1, 2}) {
        // Two rows were added, so 2 is the first index past the end and has to behave like -1.
        controller->UpdateCurrentData(row, ColorSpace::TcpDuv, CmfStandard::Cie1931_2, false, true);
        EXPECT_EQ(Values(), (QStringList{"----", "----", "----"}));
        EXPECT_EQ(Names(), (QStringList{"Lv", "Tcp", "duv"}));
        const auto payload = Last(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA).payload.value<App::CurrentDataPayload>();
        EXPECT_EQ(payload.values[1], "----");
        // Only the values turn into dashes; the unit K stays, in the report as on the panel.
        EXPECT_EQ(payload.units[1], "K");
    }

    // A value whose column the layout lacks shows an empty text.
    TableHeaderList headers = AllColumns();
    // Id 5 is the y value, the third one of LvXy. The changed layout goes in before the new row,
    // so that row is built without the cell.
    std::erase_if(headers.items, [](const TableHeaderItem& item) { return item.id == 5; });
    Access::SetColumns(*controller, headers);
    const int row = controller->AddMeasRow(MeasuredResult(2));
    // Adding the row refreshes the panel with the controller's own colour space. That is still
    // LvXy, because the direct updates above showed others without selecting them.
    EXPECT_EQ(Values(), (QStringList{"102.0", "0.3147", ""}));
    // Puts dashes in place first, so the empty text below must come from the update. Empty means
    // that the column is missing, dashes that there is no row.
    controller->ResetCurrentDataValues();
    EXPECT_EQ(Values(), (QStringList{"----", "----", "----"}));
    controller->UpdateCurrentData(row, ColorSpace::LvXy, CmfStandard::Cie1931_2, false, true);
    EXPECT_EQ(Values()[2], "");
}

TEST_F(MainWindowCurrentData, RowHeaderPressesKeepTheTablesListOfRows)
{
    AddRows(4);
    Forget();
    PressRowHeader(1);
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    EXPECT_EQ(Table()->RegisteredRows(), QList<int>{1});
    EXPECT_EQ(controller->SelectedRow(), 1);
    EXPECT_EQ(Values()[0], "101.0");
    EXPECT_EQ(ui->m_chromaGraph->SelectedIndex(), 1);
    EXPECT_EQ(Last(ActionType::USER_MAIN_WINDOW_SELECTED_DATA_LIST).payload.toInt(), 1);

    // Ctrl adds rows in the order picked; the pressed row is current.
    PressRowHeader(3, Qt::ControlModifier);
    PressRowHeader(0, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (QList<int>{0, 1, 3}));
    // The order of picking is kept, 1, 3, 0, while the selection read above is sorted. The test
    // needs both, since the order decides which row is current after one is taken out.
    EXPECT_EQ(Table()->RegisteredRows(), (QList<int>{1, 3, 0}));
    EXPECT_EQ(controller->SelectedRow(), 0);
    EXPECT_EQ(Values()[0], "100.0");

    // Ctrl on a selected row takes it out; the last picked row left becomes current.
    PressRowHeader(0, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (QList<int>{1, 3}));
    EXPECT_EQ(Table()->RegisteredRows(), (QList<int>{1, 3}));
    // With 0 removed the list is 1, 3, so its last entry, row 3, takes over and the panel changes
    // from 100.0 to 103.0.
    EXPECT_EQ(controller->SelectedRow(), 3);
    EXPECT_EQ(Values()[0], "103.0");
    EXPECT_EQ(Last(ActionType::USER_MAIN_WINDOW_SELECTED_DATA_LIST).payload.toInt(), 3);

    // The select-all flag goes with the next plain or Ctrl press.
    Table()->SetAllSelected(true);
    PressRowHeader(2, Qt::ControlModifier);
    EXPECT_FALSE(Table()->IsAllSelected());
    // Clearing the flag leaves the earlier picks alone: row 2 is added behind 1 and 3.
    EXPECT_EQ(Table()->RegisteredRows(), (QList<int>{1, 3, 2}));

    // Shift selects a range and empties the list; the last selected row is current.
    PressRowHeader(0);
    PressRowHeader(2, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), (QList<int>{0, 1, 2}));
    EXPECT_TRUE(Table()->RegisteredRows().isEmpty());
    // The last row is taken from the selection model in the model's own order. Qt does not promise
    // a sorted result, so the test does not expect row 2 by number.
    const int last = Table()->selectionModel()->selectedRows().constLast().row();
    EXPECT_EQ(controller->SelectedRow(), last);

    // A plain press on one of several selected rows keeps only it.
    PressRowHeader(1);
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    // The range had emptied the list, so the plain press must enter its row anew as well as reduce
    // the selection to it.
    EXPECT_EQ(Table()->RegisteredRows(), QList<int>{1});
    EXPECT_EQ(controller->SelectedRow(), 1);

    // Ctrl on the only selected row leaves none: the display resets.
    Forget();
    PressRowHeader(1, Qt::ControlModifier);
    EXPECT_TRUE(SelectedRows().isEmpty());
    EXPECT_TRUE(Table()->RegisteredRows().isEmpty());
    EXPECT_EQ(controller->SelectedRow(), -1);
    EXPECT_EQ(Values(), (QStringList{"----", "----", "----"}));
    EXPECT_EQ(ui->m_chromaGraph->SelectedIndex(), -1);
    // With no row left there is none to report, so the user's selection action is not sent. Other
    // types are left out of this check, as the change of selection may send its own.
    EXPECT_TRUE(TypesOf({ActionType::USER_MAIN_WINDOW_SELECTED_DATA_LIST}).empty());
}

TEST_F(MainWindowCurrentData, APointPressSelectsItsRowOrOnlyLogs)
{
    AddRows(3);
    // Row 1's peak is expected in the label further down, so showing the peak is switched on
    // before the selection.
    ui->m_chkShowPeak->setChecked(true);
    Forget();
    // The rows are 0 to 2, so these are the indexes just past both ends. Row 2, selected when it
    // was added, has to stay current.
    for (const int beyond : {3, -1}) {
        controller->ChromaPointSelected(beyond);
        EXPECT_EQ(actions->Count(), 0u);
        EXPECT_EQ(controller->SelectedRow(), 2);
        EXPECT_EQ(SelectedRows(), QList<int>{2});
    }
    // The log entry is written for an index without a row too, so a refused press still leaves a
    // trace.
    EXPECT_EQ(LogTexts("UserActionLog"), (QStringList{"MainWindow user pressed chromaPoint Selected:3",
                                                      "MainWindow user pressed chromaPoint Selected:-1"}));

    controller->ChromaPointSelected(1);
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    EXPECT_EQ(Table()->RegisteredRows(), QList<int>{1});
    EXPECT_EQ(controller->SelectedRow(), 1);
    EXPECT_EQ(Values()[0], "101.0");
    EXPECT_EQ(ui->m_lblPeakValue->text(), "555.50[nm]");
    EXPECT_EQ(actions->Types().back(), ActionType::USER_MAIN_WINDOW_SELECTED_DATA_LIST);
    EXPECT_EQ(actions->Records().back().payload.toInt(), 1);
}

TEST_F(MainWindowCurrentData, APressOnAPartlySelectedRowClearsTheDisplay)
{
    AddRows(2);
    Table()->selectAll();
    // The flag is cleared so that the two rows count as an ordinary selection and not as the
    // result of a select-all.
    Table()->SetAllSelected(false);
    controller->RowHeaderSelected(1);
    App::SpectrumGraphData spectrum;
    // From 380 to 780 in steps of 1 there are 780 - 380 + 1 = 401 values. The graph is filled only
    // so that its being emptied can be seen later.
    spectrum.values.assign(401, 1.0);
    spectrum.startWavelength = 380;
    spectrum.endWavelength = 780;
    spectrum.wavelengthStep = 1;
    ui->m_spectrumGraph->SetSpectrum(spectrum);
    // The diagram and the panel have to show row 1 first, otherwise the empty display at the end
    // would prove nothing.
    ASSERT_EQ(ui->m_chromaGraph->SelectedIndex(), 1);
    ASSERT_EQ(Values()[0], "101.0");

    // Ctrl takes one cell of row 0 out: row 1 stays whole, so only the cell press clears.
    const QRect cell = Table()->visualRect(Table()->Model()->index(0, 1));
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    ReleaseKeys(Table()->viewport());
    Deliver();
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    // Row 1 is still wholly selected, yet no row is current: the press on a cell of row 0 decides,
    // not what remains selected.
    EXPECT_EQ(controller->SelectedRow(), -1);
    EXPECT_EQ(Values(), (QStringList{"----", "----", "----"}));
    EXPECT_TRUE(ui->m_spectrumGraph->Data().values.empty());
    EXPECT_EQ(ui->m_chromaGraph->SelectedIndex(), -1);
    EXPECT_EQ(ui->m_lblPeakValue->text(), "---.--[nm]");
}

TEST_F(MainWindowCurrentData, SelectAllMakesTheLastRowCurrentAndAnEmptySelectionResets)
{
    AddRows(3);
    // Adding rows leaves the last one current. Moving to row 0 first makes the return to row 2 an
    // effect of selecting all.
    controller->RowHeaderSelected(0);
    Forget();
    // Set before selectAll, so the change of selection that follows already finds the flag on.
    Table()->SetAllSelected(true);
    Table()->selectAll();
    EXPECT_EQ(controller->SelectedRow(), 2);
    const auto selectedRows = Last(ActionType::SYSTEM_MAIN_WINDOW_TABLE_MEAS_LIST_UPDATED_SELECTED_ROWS);
    // The payload holds one index for each cell, not for each row: 3 rows of 443 columns are 1329
    // indexes.
    EXPECT_EQ(selectedRows.payload.value<QList<QModelIndex>>().size(), 3 * 443);

    Table()->clearSelection();
    // An empty selection also withdraws the select-all flag and the table's list of rows, so
    // neither carries over to the next press.
    EXPECT_FALSE(Table()->IsAllSelected());
    EXPECT_TRUE(Table()->RegisteredRows().isEmpty());
    EXPECT_EQ(controller->SelectedRow(), -1);
    EXPECT_EQ(Values(), (QStringList{"----", "----", "----"}));
    EXPECT_TRUE(Last(ActionType::SYSTEM_MAIN_WINDOW_TABLE_MEAS_LIST_UPDATED_SELECTED_ROWS)
                    .payload.value<QList<QModelIndex>>()
                    .isEmpty());
}

TEST_F(MainWindowCurrentData, PeakLabelShowsTheWavelengthInRange)
{
    // Both ends belong to the range: 380 and 780 are shown, while 379.99 already gives dashes.
    const struct {
        double wavelength;
        const char* text;
    } cases[] = {
        {555.5, "555.50[nm]"}, {380.0, "380.00[nm]"}, {780.0, "780.00[nm]"},
        {790.0, "---.--[nm]"}, {379.99, "---.--[nm]"},
    };
    for (const auto& c : cases) {
        controller->SetPeakWavelength(c.wavelength);
        EXPECT_EQ(ui->m_lblPeakValue->text(), c.text) << c.wavelength;
    }

    // The peak of a selected row comes from its peak cell, empty when the layout has none.
    TableHeaderList headers = AllColumns();
    // Id 16 is the peak column. This shorter layout is only prepared here; row 0 is first checked
    // with the full one.
    std::erase_if(headers.items, [](const TableHeaderItem& item) { return item.id == 16; });
    AddRows(1);
    ui->m_chkShowPeak->setChecked(true);
    controller->RowHeaderSelected(0);
    EXPECT_EQ(ui->m_lblPeakValue->text(), "555.50[nm]");
    Access::SetColumns(*controller, headers);
    controller->AddMeasRow(MeasuredResult());
    controller->RowHeaderSelected(1);
    // A missing peak cell gives an empty number before the unit, unlike a wavelength out of range,
    // which gives dashes.
    EXPECT_EQ(ui->m_lblPeakValue->text(), "[nm]");
}

} // namespace
