#include "bench/FullList.h"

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
namespace {

std::shared_ptr<App::MeasurementResult> Result(int seed)
{
    auto r = std::make_shared<App::MeasurementResult>();
    r->instrumentName = QStringLiteral("VQ-7700");
    r->serialNumber = QStringLiteral("10001234");
    r->fwVersion = QStringLiteral("1.02");
    r->statusText = QStringLiteral("OK00");
    r->timeStamp = App::TimeStamp(std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(
        17'000'000'000'000'000 + seed * 10'000'000LL));
    for (std::size_t i = 0; i < r->colorValues.size(); ++i)
        r->colorValues[i] = {123.456789 * (1.0 + 0.01 * seed) / (1.0 + static_cast<double>(i)), true};
    r->spectrum.resize(401);
    for (std::size_t i = 0; i < 401; ++i)
        r->spectrum[i] = 0.0125 * (1.0 + std::sin(0.01 * static_cast<double>(i) + seed));
    r->info.cmfName = QStringLiteral("CIE1931");
    r->info.speedModeText = QStringLiteral("NORMAL");
    r->info.syncModeText = QStringLiteral("NO SYNC");
    r->info.averagingCount = 1;
    r->info.integrationTimeUsec = 100000;
    r->measTimeUsec = 1500000 + seed;
    r->completed = true;
    return r;
}

} // namespace

CustomQTableWidget& Table()
{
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
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace FullList
