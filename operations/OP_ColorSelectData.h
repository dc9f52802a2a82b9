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

// Use case 7. Placeholder: keeps its constructor arguments and declares its reports;
// it does not act on any action yet.
class OP_ColorSelectData : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_ColorSelectData(std::shared_ptr<App::ApplicationData> applicationData,
                       std::shared_ptr<IActionCreator> actionCreator);
    ~OP_ColorSelectData() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_OpenColorSelectData();
    void broadcast_CloseColorSelectData();
    void broadcast_RequestCurrentData();
    void broadcast_CurrentDataUpdated(const App::CurrentDataPayload& displayValues);

private:
    std::shared_ptr<App::ApplicationData> applicationData;
};
