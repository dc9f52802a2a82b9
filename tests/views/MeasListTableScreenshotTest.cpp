// The measurement list table photographed in the three languages, with the style sheet: the
// catalogue's column titles, result rows in their status colours, a selected row and the corner.
#include "views/CustomQTableWidget.h"

#include "app/records/ListItemCatalog.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "views/DialogTestSupport.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds row i of the picture. Row 2 gets the status "ER10", the others "OK00", "OK01" and so on.
std::shared_ptr<App::MeasurementResult> ShotResult(int i)
{
    auto r = std::make_shared<App::MeasurementResult>();
    r->serialNumber = QStringLiteral("1000123%1").arg(i);
    r->statusText = i == 2 ? QStringLiteral("ER10") : QStringLiteral("OK0%1").arg(i);
    // The values fall with the column and rise with the row, so each row looks different. For i =
    // 1 they are 117, 58.5, 39 and so on.
    for (std::size_t k = 0; k < r->colorValues.size(); ++k)
        r->colorValues[k] = {(100.0 + 17.0 * i) / (1.0 + static_cast<double>(k)), true};
    r->info.syncModeText = QStringLiteral("NO SYNC");
    r->completed = true;
    return r;
}

TEST(MeasListTableScreenshots, ThreeLanguages)
{
    // Taken in turn by i % 3, so the five rows get colours 0, 1, 2, 0, 1 and the "ER10" row gets
    // the last one.
    const QColor colours[] = {QColor(192, 192, 192), QColor(138, 199, 215), QColor(255, 208, 60)};
    const QString folder = DialogTest::ScreenshotFolder("meas-list-table");
    for (const auto& shot : DialogTest::shotLanguages) {
        // Set before the table and its titles are made, so that both come out in this language.
        ASSERT_TRUE(DialogTest::UseShotLanguage(shot.language));
        CustomQTableWidget table;
        TableHeaderList headers;
        headers.ResetColumns();
        table.setColumnCount(headers.size());
        table.setHorizontalHeaderLabels(headers.GetSortedNames());
        for (const auto& [position, width] : headers.GetWidthsByPosition()) {
            if (width > 0)
                table.setColumnWidth(position, width);
        }
        // moveSection counts visual positions: the column shown at 418 goes to 3 and those between
        // shift right by one. Logical numbers stay, so the cell source and headerData(16) below
        // still mean the same columns.
        table.horizontalHeader()->moveSection(418, 3); // a condition column among the values
        MeasListCellSource source;
        // Columns 0 to 16 index colorValues directly and show four decimals, such as "58.5000" for
        // row 1, column 1. Higher columns have no entry there and go through the export
        // formatting.
        source.text = [](const App::MeasurementResult& r, bool, int column) {
            if (column <= 16)
                return QString::number(r.colorValues[static_cast<std::size_t>(column)].value, 'f', 4);
            return CommonUtil::FormatExportValue(r, column, true, false, QStringLiteral("yyyy/MM/dd"));
        };
        source.alignment = [](int column, const QString&) {
            return column <= 16 ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
        };
        table.Model()->SetCellSource(source);
        // One flag for each column, shared by the five rows. All are true, so no cell is left out.
        const auto marks = std::make_shared<std::vector<bool>>(ListItemCatalog::ColumnCount, true);
        for (int i = 0; i < 5; ++i)
            table.Model()->AppendResultRow(ShotResult(i), false, colours[i % 3], marks);
        table.resize(900, 260);
        table.show();
        // The table must be on screen before it is grabbed, or its layout may not be settled.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
        table.selectRow(1);
        table.ApplyCornerStyle(true);
        QCoreApplication::processEvents();

        // The corner button is the first button in the table, and its title is a label placed on
        // it.
        const auto* title = table.findChild<QAbstractButton*>()->findChild<QLabel*>();
        EXPECT_EQ(title->text(), MAIN_LBL_MODEL_NO);
        // Translated titles differ in length, so the fit is checked in each language.
        EXPECT_TRUE(DialogTest::LabelFits(title)) << shot.name;
        EXPECT_EQ(table.model()->headerData(16, Qt::Horizontal).toString(), MAIN_LBL_MODEL_PEAK_WAVELENGTH);
        EXPECT_TRUE(table.grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(shot.name))));
    }
    ASSERT_TRUE(DialogTest::UseShotLanguage(App::English));
}

} // namespace
