#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/Language.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Use case 12. Stand-in until the operation is built: pops itself on its start, so that the use
// case below goes on with a new continue action. Declares its reports.
class OP_List : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_List(std::shared_ptr<App::ApplicationData> applicationData,
            std::shared_ptr<IActionCreator> actionCreator);
    ~OP_List() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_UpdateListHeaders(const TableHeaderList& headerList);
    void broadcast_ShowListOnly();
    void broadcast_ShowListSpectrum();
    void broadcast_ShowListTrend();
    void broadcast_UpdatedListLvValues(const std::list<std::shared_ptr<App::MeasurementResult>>& resultList);
    void broadcast_UpdateListDataAndDateFormat(
                                               const std::list<std::shared_ptr<App::MeasurementResult>>& resultList,
                                               App::DisplayNumberFormat displayFormat,
                                               App::DateFormat dateFormat);

private:
    std::shared_ptr<App::ApplicationData> applicationData;
};
