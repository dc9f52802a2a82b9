#pragma once

#include "app/records/DeviceRecords.h"
#include "device/IDataProfileUtil.h"
#include "device/ServiceBases.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

// Reads the data profile item by item. A missing or mistyped item is logged as a warning (the
// reader's own line, then the item's line) and only that item's flag stays false; values read
// before the failing step stay in the record. The record is filled in place: hand over a fresh one.
// Keeps no state; usable from any one thread at a time.
class DataProfileUtil : public QObject, public BaseUtil<DebugLogger>, public IDataProfileUtil {
    Q_OBJECT

public:
    explicit DataProfileUtil(QObject* parent = nullptr);

    bool ParseDataProfile(const QString& text, App::DataProfile& profile) override;

    // "[" or "(" , a number, ",", a number, "]" or ")"; the numbers are read in the C locale.
    // The inclusion flags and the bounds are written as they are read; pitch is not touched.
    static bool ParseIntervalRange(const QString& text, App::IntervalRange& range);

private:
    bool GetNameIdList(const QJsonObject& root, const QString& key, App::ProfileOptionList& list) const;
    bool GetMemoryChannelInfo(const QJsonObject& root, App::ProfileIntRange& info) const;
    bool GetTargetColorChannelInfo(const QJsonObject& root, App::ProfileIntRange& info) const;
    bool GetUserCalibChannelInfo(const QJsonObject& root, App::UserCalibrationChannelInfo& info) const;
    bool GetCloseupChannelInfo(const QJsonObject& root, App::CoefficientChannelInfo& info) const;
    bool GetNdFilterChannelInfo(const QJsonObject& root, App::CoefficientChannelInfo& info) const;
    bool GetPreMeasurement(const QJsonObject& root, App::ProfilePreMeasurement& info) const;
    bool GetSpeedModeList(const QJsonObject& root, App::ProfileSpeedModes& list) const;
    bool GetSyncModeList(const QJsonObject& root, App::ProfileSyncModes& list) const;
    bool GetSyncFrequencyList(const QJsonObject& root, App::ProfileSyncFrequency& info) const;
    bool GetIntegrationTimeList(const QJsonObject& root, App::ProfileIntegrationTime& info) const;
    bool GetVerticalSyncSignal(const QJsonObject& root, App::ProfileRange& info) const;
    bool GetEmissionFrequency(const QJsonObject& root, App::ProfileRange& info) const;
    bool GetExternalVoltage(const QJsonObject& root, App::ProfileRange& info) const;
    bool GetWaveLengthInfo(const QJsonObject& root, App::ProfileRange& info) const;
    bool GetDisplayBacklightList(const QJsonObject& root, App::ProfileOptionList& list) const;
    bool GetDisplayBacklightAtMeasList(const QJsonObject& root, App::ProfileOptionList& list) const;
    bool GetDateValue(const QJsonObject& root, App::DataProfile& profile) const;
    bool GetRs232cBaudrateList(const QJsonObject& root, App::ProfileBaudRates& list) const;
    bool GetSupportedFeatures(const QJsonObject& root, App::SupportedFeatures& features) const;
};
