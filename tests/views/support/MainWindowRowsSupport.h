#pragma once

// What the tests of the main window's current data and list rows need beside the fixture: results
// with known values, and the list's columns and formats set on the controller as the list slots
// set them.
#include "app/records/MeasRecords.h"
#include "ui_MainWindowView.h"
#include "views/CustomQTableWidget.h"
#include "views/MainWindowView.h"
#include "views/MainWindowViewController.h"

#include <QDateTime>

#include <climits>
#include <memory>

struct MainWindowTestAccess
{
    // The table's columns for the header list, built as the first header list builds them: one
    // column per default column in default-position order, the user's hidden columns hidden.
    static void SetColumns(MainWindowViewController& c, const TableHeaderList& headers)
    {
        CustomQTableWidget* table = c.Form()->m_tblMeasList;
        c.m_headerList = headers;
        table->setColumnCount(static_cast<int>(headers.items2.size()));
        table->setHorizontalHeaderLabels(headers.GetSortedNames());
        c.m_itemColumns.clear();
        int column = 0;
        for (const auto& [position, id] : headers.GetIdsByPosition())
            c.m_itemColumns[id] = column++;
        for (const auto& [position, id] : headers.GetCurrentIdsByPosition())
            table->setColumnHidden(c.GetListColumn(id), position == -1);
    }
    static void SetNumberFormat(MainWindowViewController& c, App::DisplayNumberFormat format)
    {
        c.m_numberFormat = format;
    }
    static void SetLuminanceUnitFlag(MainWindowViewController& c, bool flag) { c.m_luminanceUnitFlag = flag; }
    static void SetMaxListRows(MainWindowViewController& c, int rows) { c.m_maxListRows = rows; }
    static void SetIlluminanceMode(MainWindowViewController& c, bool on) { c.m_isIlluminanceMode = on; }
    static void SetDateFormat(MainWindowViewController& c, const QString& format) { c.m_dateFormat = format; }
    static void SetListFont(MainWindowViewController& c, const QFont& font) { c.m_listFont = font; }
    // The conditions the status rows show, as the settings slots store them.
    static App::MeasConditions& Conditions(MainWindowViewController& c)
    {
        return c.m_measureSettingModel.appMeasConditions.measSettings;
    }
    static void SetExternalSync(MainWindowViewController& c, bool scanSupported, double frequency)
    {
        c.m_isExtSyncFreqScanSupported = scanSupported;
        c.m_extSyncFrequency = frequency;
    }
    static int TimeDisplayKind(const MainWindowViewController& c) { return c.m_timeDisplayKind; }
    static double LastTimeMsec(const MainWindowViewController& c) { return c.m_lastTimeMsec; }
};

namespace MainWindowTest {

// Every list column, at its default position.
inline TableHeaderList AllColumns()
{
    TableHeaderList headers;
    headers.ResetColumns();
    return headers;
}

// 2024-12-31 13:45:30 local time.
inline App::TimeStamp LocalStamp(const QDateTime& when)
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    return App::TimeStamp(Ticks(when.toMSecsSinceEpoch() * 10000));
}

// A successful measurement with a value in every field (seed shifts the colour values).
inline std::shared_ptr<App::MeasurementResult> MeasuredResult(double seed = 0.0)
{
    auto r = std::make_shared<App::MeasurementResult>();
    r->instrumentName = QStringLiteral("VQ-7700");
    r->serialNumber = QStringLiteral("10001234");
    r->fwVersion = QStringLiteral("1.02");
    r->timeStamp = LocalStamp(QDateTime(QDate(2024, 12, 31), QTime(13, 45, 30)));
    r->statusText = QStringLiteral("OK00");
    r->statusFlags = {{QString::fromLatin1(App::StatusFlagWarmUp), true},
                      {QString::fromLatin1(App::StatusFlagTemperature), false}};
    auto set = [&r](App::ColorValueIndex index, double value) {
        r->colorValues[static_cast<std::size_t>(index)] = {value, true};
    };
    using I = App::ColorValueIndex;
    set(I::X, 123.4567 + seed);
    set(I::Y, 100.0 + seed);
    set(I::Z, 50.25 + seed);
    set(I::Lv, 100.0 + seed);
    set(I::LvOtherUnit, 29.19 + seed);
    set(I::SmallX, 0.3127 + seed / 1000.0);
    set(I::SmallY, 0.329);
    set(I::UPrime, 0.1978);
    set(I::VPrime, 0.4683);
    set(I::Tcp, 6504.3);
    set(I::Duv, 0.0032);
    set(I::DominantWavelength, 480.26);
    set(I::ExcitationPurity, 12.34);
    set(I::LStar, 100.0);
    set(I::AStar, -0.52);
    set(I::BStar, 1.234);
    set(I::Le, 0.5);
    set(I::Ee, 2.0);
    set(I::PeakWavelength, 555.5);
    r->spectrum.assign(401, 0.0);
    for (std::size_t i = 0; i < r->spectrum.size(); ++i)
        r->spectrum[i] = 0.0125 * (1.0 + static_cast<double>(i) / 400.0);
    r->peakWavelength = 555.5;
    App::MeasResultInfo& info = r->info;
    info.syncModeText = QStringLiteral("NO SYNC");
    info.frameModeText = QStringLiteral("DOUBLE");
    info.speedModeText = QStringLiteral("NORMAL");
    info.darklessModeText = QStringLiteral("STANDARD");
    info.builtInNdFilterText = QStringLiteral("AUTO");
    info.cmfName = QStringLiteral("CIE1931 (2°)");
    info.angleText = QStringLiteral("1°");
    info.whitePointY = 100.0;
    info.whitePointx = 0.3127;
    info.whitePointy = 0.329;
    info.ndFilterText = QStringLiteral("NONE");
    info.closeUpLensText = QStringLiteral("----");
    info.attachmentText = QStringLiteral("ILLUMINANCE");
    info.averagingCount = 10;
    info.integrationTimeUsec = 100000;
    info.userCalCh = 5;
    info.negativeValueText = QStringLiteral("ON");
    r->measTimeUsec = 1500000;
    r->completed = true;
    return r;
}

// A measurement that failed with the given reply.
inline std::shared_ptr<App::MeasurementResult> FailedResult(const QString& status = QStringLiteral("ER10"))
{
    auto r = MeasuredResult();
    r->completed = false;
    r->failed = true;
    r->statusText = status;
    return r;
}

} // namespace MainWindowTest
