#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"

#include <QObject>

#include <memory>

// Use case 7 (stack 2): the large current-data window. Opens with the main window's first
// current data, mirrors every update and closes when the user turns to another dialog or the
// instrument is lost or returns. Actions it does not expect are ignored silently: it sees every
// action beside the idle operation.
class OP_ColorSelectData : public QObject,
                           public IUserOperation<DebugLogger, DefaultPerfMeasurer>,
                           private BaseState {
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
    void Close();

    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
};
