// The Application Setting dialog with the real operation on a store thread of its own: open,
// choose another date format, Apply, Close; the dialog is hidden and the format is saved.
#include "app/IActionCreator.h"
#include "app/StoreSignals.h"
#include "operations/OP_ApplicationSettings.h"
#include "operations/support/OperationHarness.h"
#include "views/ApplicationSettingView.h"
#include "views/ApplicationSettingViewController.h"
#include "views/DialogTestSupport.h"
#include "support/BoundedQtWait.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Hands every action to a sink, on the thread that sent it.
class ForwardingActionCreator final : public IActionCreator {
public:
    // The sink runs inside the calling method. The view controller and the operation share one
    // creator here, so the sink is called from the GUI thread and from the store thread and must
    // guard what it touches.
    explicit ForwardingActionCreator(std::function<void(ActionType, QVariant)> sink) : sink(std::move(sink)) {}
// The method list expands each action into an override through one of these two macros: without a
// payload the sink gets an invalid QVariant, with one the value wrapped by fromValue.
#define LUMIVO_FORWARD_NONE(method, type) \
    void method() override { sink(ActionType::type, QVariant()); }
#define LUMIVO_FORWARD_WITH(method, payload, type) \
    void method(payload value) override { sink(ActionType::type, QVariant::fromValue(std::move(value))); }
    LUMIVO_ACTION_CREATOR_METHODS(LUMIVO_FORWARD_NONE, LUMIVO_FORWARD_WITH)
#undef LUMIVO_FORWARD_NONE
#undef LUMIVO_FORWARD_WITH

private:
    std::function<void(ActionType, QVariant)> sink;
};

// Runs the GUI thread's events until the condition holds or the upper bound has passed.
bool RunUntil(const std::function<bool()>& condition, int boundMs = 20000)
{
    const QDeadlineTimer deadline(boundMs);
    // The condition is tested before the deadline: one that already holds returns true without
    // running an event, and after the last batch of events it is tested once more before false.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    DialogTest::Deliver();
}

TEST(ApplicationSettingEndToEnd, ChosenDateFormatIsAppliedSavedAndTheDialogCloses)
{
    OperationHarness h;
    h.data->appSetupInfo.calcSettings.cmfList = {App::CmfEntry{}};
    h.data->appSetupInfo.calcSettings.whitePointList = {App::WhitePointEntry{}};
    // The dialog opens with year first, so choosing month first below is a real change and enables
    // Apply.
    h.data->appSetupInfo.dateFormat = App::DateFormat::YearMonthDay;

    QThread storeThread;
    std::mutex mutex;
    std::vector<ActionType> sent;
    // Set on the store thread and read by the GUI thread's wait, hence atomic; the vector has the
    // mutex for the same reason.
    std::atomic<bool> popped = false;
    // The creator must exist before the operation that takes it, so the sink reaches the operation
    // through this pointer, filled in before the thread starts.
    OP_ApplicationSettings* opPointer = nullptr;
    const auto sink = [&](ActionType type, QVariant payload) {
        {
            const std::lock_guard lock(mutex);
            sent.push_back(type);
        }
        OP_ApplicationSettings* op = opPointer;
        if (type == ActionType::SYSTEM_POP_USE_CASE) {
            popped = true;
        } else if (type == ActionType::SYSTEM_PUSH_USE_CASE) {
            // The pushed use case (the list's redraw) ends at once.
            QMetaObject::invokeMethod(op, [op] { OperationHarness::Resume(*op); }, Qt::QueuedConnection);
        } else {
            // Queued, so the operation handles the action on its own thread after the sender's
            // call has returned. The payload is captured by value because it must outlive that
            // call.
            QMetaObject::invokeMethod(
                op, [op, type, payload] { OperationHarness::Send(*op, type, payload); }, Qt::QueuedConnection);
        }
    };
    auto creator = std::make_shared<ForwardingActionCreator>(sink);
    OP_ApplicationSettings op(h.data, creator, h.measConditionsConfig, h.appSetupConfig);
    opPointer = &op;

    auto store = std::make_shared<StoreSignals>();
    // The store stays on the GUI thread. Once the operation has moved away, these automatic
    // connections become queued and the view is touched on the GUI thread alone.
    QObject::connect(&op, &OP_ApplicationSettings::broadcast_OpenApplicationSettings, store.get(),
                     &StoreSignals::broadcast_OpenApplicationSettings);
    QObject::connect(&op, &OP_ApplicationSettings::broadcast_CloseApplicationSettings, store.get(),
                     &StoreSignals::broadcast_CloseApplicationSettings);
    QObject::connect(&op, &OP_ApplicationSettings::broadcast_ApplicationSettingsApplied, store.get(),
                     &StoreSignals::broadcast_ApplicationSettingsApplied);
    QObject::connect(&op, &OP_ApplicationSettings::broadcast_EnableApplicationSettingUI, store.get(),
                     &StoreSignals::broadcast_EnableApplicationSettingUI);
    int applied = 0;
    QObject::connect(store.get(), &StoreSignals::broadcast_ApplicationSettingsApplied, [&] { ++applied; });
    bool askedUser = false;
    // With the store as context the lambda runs on the GUI thread, so a plain bool is enough.
    QObject::connect(&op, &OP_ApplicationSettings::broadcast_WaitingForUserResponse, store.get(),
                     [&] { askedUser = true; });

    QWidget mainWindow;
    // Declared after its parent, so it is destroyed first; otherwise the parent would delete a
    // widget the shared pointer still owns.
    auto view = std::make_shared<ApplicationSettingView>(&mainWindow);
    ApplicationSettingViewController controller(view, store, creator);

    op.moveToThread(&storeThread);
    storeThread.start();

    bool walked = false;
    std::function<void()> whenOpen;
    // Opening takes several queued steps between the threads, so this posts itself again until the
    // dialog is visible. The timer also fires inside a nested event loop of the dialog.
    whenOpen = [&] {
        if (!view->isVisible()) {
            QTimer::singleShot(0, view.get(), whenOpen);
            return;
        }
        Click(view->findChild<QRadioButton*>("dateFormatMMDDYYYY_radioButton"));
        auto* apply = view->findChild<QPushButton*>("m_btnApply");
        EXPECT_TRUE(apply->isEnabled());
        Click(apply);
        EXPECT_TRUE(RunUntil([&] { return applied == 1 && view->isEnabled(); }));
        // The applied model is now the one to compare with, so nothing is left to apply.
        EXPECT_FALSE(apply->isEnabled());
        Click(view->findChild<QPushButton*>("m_btnClose"));
        walked = true;
    };
    QTimer::singleShot(0, view.get(), whenOpen);
    QMetaObject::invokeMethod(&op, [&op] { OperationHarness::Start(op); }, Qt::QueuedConnection);

    // Hiding and popping arrive by different threads, so neither implies the other and all three
    // are awaited.
    EXPECT_TRUE(RunUntil([&] { return walked && popped && !view->isVisible(); }));
    EXPECT_FALSE(askedUser);
    // An object can be moved only from the thread it lives in. The blocking call brings it back
    // before the loop quits, so it is destroyed on the GUI thread.
    QMetaObject::invokeMethod(&op, [&op] { op.moveToThread(QCoreApplication::instance()->thread()); },
                              Qt::BlockingQueuedConnection);
    storeThread.quit();
    BoundedWait::ThreadEnd(storeThread, "the store thread's end");

    EXPECT_FALSE(view->isVisible());
    const QJsonObject saved = QJsonDocument::fromJson(h.ReadUserFile(QStringLiteral("AppSetupInfo.json"))).object();
    // A missing or non-numeric entry reads as -1 and fails; 1 is month first.
    EXPECT_EQ(saved.value("dateFormat").toInt(-1), 1);
    const std::lock_guard lock(mutex);
    EXPECT_NE(std::find(sent.begin(), sent.end(), ActionType::USER_APPLICATION_SETTINGS_DIALOG_PRESSED_APPLY_BUTTON),
              sent.end());
}

} // namespace
