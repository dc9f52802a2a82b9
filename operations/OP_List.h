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
#include "operations/SubstateRunner.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// Use case 12 (stack 0): lays the main window's list out from the saved column settings. It
// rebuilds the column set, names the luminance columns after the attachment, sends the headers,
// then the results with the number and date formats, each time waiting for the window's answer,
// and then the layout of the list area. Entered with the luminance-unit action it only refreshes
// the luminance values. A lost or returning instrument ends it with that action.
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
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_List>;
    static std::span<const Substate> Substates();

    bool do_Substate_00_Start(ActionPtr& action);
    bool do_Substate_01_01_ReadListInformation(ActionPtr& action);
    bool do_Substate_01_03_CheckIlluminanceAdapterState(ActionPtr& action);
    bool do_Substate_01_05_DisplayTitle(ActionPtr& action);
    bool do_Substate_01_06_SetTitleWidth(ActionPtr& action);
    bool do_Substate_01_10_UpdatingListDataAndDateFormat(ActionPtr& action);
    bool do_Substate_01_07_SetListDisplay(ActionPtr& action);
    bool do_Substate_01_08_SetListDisplayToEntireArea(ActionPtr& action);
    bool do_Substate_01_09_SetListDisplayToHalfArea(ActionPtr& action);

    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
};
