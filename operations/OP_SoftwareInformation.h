#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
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

// Use case 25. Placeholder: keeps its constructor arguments and declares its reports;
// it does not act on any action yet.
class OP_SoftwareInformation : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    explicit OP_SoftwareInformation(std::shared_ptr<IActionCreator> actionCreator);
    ~OP_SoftwareInformation() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_OpenAbout();
    void broadcast_CloseAbout();
};
