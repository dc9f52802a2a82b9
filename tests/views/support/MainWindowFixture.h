#pragma once

// The main window as the program drives it, offscreen: the real view with a USB event source the
// test feeds, its controller on a recording action creator, and a store built as start-up builds
// it, whose signals the test emits and delivers. The debug log is on and captured.
#include "app/StoreFixture.h"
#include "common/LocalizationUtil.h"
#include "platform/usbnotify/UsbDeviceEvents.h"
#include "support/LogCapture.h"
#include "support/RecordingActionCreator.h"
#include "ui_MainWindowView.h"
#include "views/DialogTestSupport.h"
#include "views/MainWindowView.h"
#include "views/MainWindowViewController.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace MainWindowTest {

// Feeds the rule of the platform sources by hand.
class FakeUsbSource : public platform::UsbDeviceEventSource {
public:
    void Feed(const char* action, const char* path) { Report(QString::fromUtf8(action), QString::fromUtf8(path)); }
};

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture()
    {
        EXPECT_TRUE(LoadLocalizationResource(qApp, App::English));
        auto fake = std::make_unique<FakeUsbSource>();
        usb = fake.get();
        view = std::make_shared<MainWindowView>(nullptr, std::move(fake));
        controller = std::make_shared<MainWindowViewController>(view, objects.store, actions, nullptr);
        ui = view->ui;
    }
    ~MainWindowFixture() override
    {
        controller.reset();
        view.reset();
    }

    MainApplication& Store() const { return *objects.store; }
    // Shows the window and makes it the active one, so that its widgets can take the focus.
    void ShowActive()
    {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
    // Delivers the store's queued signals (and what they post in turn).
    static void Deliver() { DialogTest::Deliver(); }
    // Emits a store signal and delivers it, e.g. Emit(&StoreSignals::broadcast_ShowMainWindow).
    template <typename Signal, typename... Args>
    void Emit(Signal signal, Args&&... args)
    {
        (Store().*signal)(std::forward<Args>(args)...);
        Deliver();
    }
    // Forgets the actions and log lines so far.
    void Forget()
    {
        actions->Clear();
        log.Clear();
    }
    // The texts of the log lines of one category name, in order.
    QStringList LogTexts(const QString& category) const
    {
        QStringList texts;
        for (const LogCapture::Line& line : log.Lines())
            if (line.category == category)
                texts << line.text;
        return texts;
    }

    LogCapture log;
    StoreObjects objects;
    std::shared_ptr<RecordingActionCreator> actions = std::make_shared<RecordingActionCreator>();
    FakeUsbSource* usb = nullptr;
    std::shared_ptr<MainWindowView> view;
    std::shared_ptr<MainWindowViewController> controller;
    Ui::MainWindowView* ui = nullptr;
};

} // namespace MainWindowTest
