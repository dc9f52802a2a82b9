/*
 * Declares a small state machine that is driven by process and answers with one signal. Actions
 * enter through process, which hands them to the step selected by the substate; the last step
 * reads the language from the shared application data.
 */
#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/records/ApplicationData.h"
#include "app/records/Language.h"
#include "operations/SubstateRunner.h"

#include <QObject>

#include <memory>
#include <span>

// Use case 26: asks for the manual in the current UI language and pops at once.
class OP_OpenManual : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, private BaseState {
    Q_OBJECT

public:
    OP_OpenManual(std::shared_ptr<App::ApplicationData> applicationData,
                  std::shared_ptr<IActionCreator> actionCreator);
    ~OP_OpenManual() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_OpenManual(App::Language language);

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_OpenManual>;
    static std::span<const Substate> Substates();

    bool do_SubState_00_Start(ActionPtr& action);
    bool do_SubState_01_ManualOpened(ActionPtr& action);

    std::shared_ptr<App::ApplicationData> applicationData;
    // Index into the table from Substates(), kept between calls to process; a start action sets it
    // to 0.
    int substate = 0;
};
