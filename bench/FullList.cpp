/*
 * Builds the two large fixtures for the list benchmarks and reads the process's memory figures
 * from /proc. Both rotate 64 shared results through the rows, so row 64 holds the same object as
 * row 0 and each result serves 625 of the 40,000 rows. One fixture fills the table model directly,
 * the other goes through the window controller's slots. To measure a peak, call ResetPeak, run the
 * work, then read VmHWM with StatusKb.
 */
#include "bench/FullList.h"
#include "bench/FullListResult.h"

#include "app/records/ListItemCatalog.h"
#include "common/LocalizationUtil.h"
#include "common/TableTextUtil.h"
#include "tests/support/RecordingActionCreator.h"
#include "views/MainWindowView.h"
#include "views/MainWindowViewController.h"

#include <QApplication>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace FullList {

CustomQTableWidget& Table()
{
    // The lambda runs on the first call only, so qApp must exist by then. The widget is not
    // deleted here, so no static destructor touches it after the QApplication has gone.
    static CustomQTableWidget* table = [] {
        LoadLocalizationResource(qApp, App::English);
        auto* t = new CustomQTableWidget;
        TableHeaderList headers;
        headers.ResetColumns();
        t->setColumnCount(headers.size());
        t->setHorizontalHeaderLabels(headers.GetSortedNames());
        MeasListCellSource source;
        source.rawText = [](const App::MeasurementResult& result, bool, int column) {
            return CommonUtil::FormatExportValue(result, column, true, false, QStringLiteral("yyyy/MM/dd"));
        };
        source.rawUtf8 = [](App::Utf8Text& out, const App::MeasurementResult& result, bool, int column) {
            CommonUtil::AppendExportValue(out, result, column, true, false, QStringLiteral("yyyy/MM/dd"));
        };
        t->Model()->SetCellSource(source);
        const auto marks = std::make_shared<std::vector<bool>>(ListItemCatalog::ColumnCount, true);
        std::vector<std::shared_ptr<App::MeasurementResult>> results;
        for (int i = 0; i < 64; ++i)
            results.push_back(Result(i));
        for (int row = 0; row < Rows; ++row)
            t->Model()->AppendResultRow(results[static_cast<std::size_t>(row % 64)], false, QColor(192, 192, 192),
                                        marks);
        return t;
    }();
    return *table;
}

MainWindowList& Window()
{
    static MainWindowList* window = [] {
        LoadLocalizationResource(qApp, App::English);
        auto* w = new MainWindowList;
        w->actions = std::make_shared<RecordingActionCreator>();
        w->view = std::make_shared<MainWindowView>(nullptr);
        w->controller = std::make_shared<MainWindowViewController>(w->view, nullptr, w->actions, nullptr);
        TableHeaderList headers;
        headers.ResetColumns();
        w->controller->receive_UpdateListHeaders(headers);
        App::MainWindowUIData batch;
        std::vector<std::shared_ptr<App::MeasurementResult>> results;
        for (int i = 0; i < 64; ++i)
            results.push_back(Result(i));
        for (int row = 0; row < Rows; ++row)
            batch.results.push_back(results[static_cast<std::size_t>(row % 64)]);
        w->controller->receive_MeasurementDataUpdated(batch);
        // Drops any actions recorded during the filling, so a benchmark starts with an empty
        // record.
        w->actions->Clear();
        return w;
    }();
    return *window;
}

long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        // The key, colon included, must start the line. stol skips the blanks and stops at the
        // unit: "VmRSS:  1234 kB" gives 1234.
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

void ResetPeak()
{
    // The temporary stream closes at the end of the statement, so the write is flushed before the
    // function returns.
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace FullList
