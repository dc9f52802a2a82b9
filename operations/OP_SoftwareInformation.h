#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "operations/SubstateRunner.h"

#include <QObject>

#include <memory>
#include <span>

// Use case 25: keeps the About dialog open until Close; loss or return of the instrument closes
// it and is handed to the use case below.
class OP_SoftwareInformation : public QObject,
                               public IUserOperation<DebugLogger, DefaultPerfMeasurer>,
                               private BaseState {
    Q_OBJECT

public:
    explicit OP_SoftwareInformation(std::shared_ptr<IActionCreator> actionCreator);
    ~OP_SoftwareInformation() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_OpenAbout();
    void broadcast_CloseAbout();

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_SoftwareInformation>;
    static std::span<const Substate> Substates();

    bool do_Substate_00_Start(ActionPtr& action);
    bool do_Substate_01_AboutOpen(ActionPtr& action);
    bool do_Substate_02_AboutClosed(ActionPtr& action);

    int substate = 0;
};
