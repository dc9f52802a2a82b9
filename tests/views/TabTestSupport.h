#pragma once

// A tab controller of the instrument-utility dialog on its view, with a recording action creator,
// the debug log captured and a bare store whose signals reach the tab's slots queued, as the view
// controller connects them.
#include "app/StoreSignals.h"
#include "app/records/MetaTypes.h"
#include "common/LocalizationUtil.h"
#include "support/LogCapture.h"
#include "support/RecordingActionCreator.h"
#include "views/DialogTestSupport.h"
#include "views/InstrumentUtilityView.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace TabTest {

template <typename Controller>
class Fixture : public ::testing::Test {
protected:
    Fixture()
    {
        App::RegisterMetaTypes();
        EXPECT_TRUE(LoadLocalizationResource(qApp, App::English));
        view = std::make_shared<InstrumentUtilityView>(&mainWindow);
        controller = std::make_unique<Controller>(view, creator);
        controller->ConnectUi();
        log.Clear();
    }
    ~Fixture() override
    {
        view->hide();
        DialogTest::ExpectNoQtWarnings();
    }

    std::vector<ActionType> Sent() const { return creator->Types(); }

    LogCapture log;
    DialogTest::QtWarnings warnings;
    QWidget mainWindow;
    std::shared_ptr<StoreSignals> store = std::make_shared<StoreSignals>();
    std::shared_ptr<RecordingActionCreator> creator = std::make_shared<RecordingActionCreator>();
    std::shared_ptr<InstrumentUtilityView> view;
    std::unique_ptr<Controller> controller;
};

} // namespace TabTest
