// A list save given up while the real main window still collates its cells, offscreen: the store's
// routing runs with the real save operation and recording operations beside it. The pool is held
// so that the collation outlives the save; its cells, when they come, are nobody's.
#include "operations/OP_SaveTableBufferToCsv.h"

#include "app/UseCaseRouter.h"
#include "common/ProgramPool.h"
#include "common/TableTextUtil.h"
#include "support/PoolGate.h"
#include "views/support/MainWindowFixture.h"
#include "views/support/MainWindowRowsSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace {

using flux_qt::Action;
using ActionPtr = std::shared_ptr<Action>;
using MainWindowTest::AllColumns;
using MainWindowTest::MeasuredResult;

constexpr int ResultCount = 10;
const QString DroppedLine = QStringLiteral("dropped the collated cells of the abandoned list request");

// A use case that only counts what it is given.
class CountingOperation : public QObject, public UseCaseRouter::Operation {
public:
    void process(const ActionPtr& action) override { ++received[action->type]; }
    int Received(ActionType type) const
    {
        const auto it = received.find(type);
        return it == received.end() ? 0 : it->second;
    }

private:
    std::map<ActionType, int> received;
};

class ListExportWindow : public MainWindowTest::MainWindowFixture {
protected:
    ListExportWindow()
    {
        controller->SetUiState(MainWindowViewController::StateReady);
        MainWindowTestAccess::SetColumns(*controller, AllColumns());
        App::MainWindowUIData added;
        for (int i = 0; i < ResultCount; ++i) {
            auto result = MeasuredResult(i);
            data->measurementList.push_back(result);
            added.results.push_back(result);
        }
        Emit(&StoreSignals::broadcast_MeasurementDataUpdated, added);
        // One row selected: what a save of the selected cells collates.
        Table()->selectionModel()->select(Table()->model()->index(3, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Deliver();

        // The save's reports that the window serves, as the store re-emits them; the file dialog
        // and the file are the test's.
        QObject::connect(save.get(), &OP_SaveTableBufferToCsv::broadcast_RequestTableCell, &Store(),
                         &StoreSignals::broadcast_RequestTableCell);
        QObject::connect(save.get(), &OP_SaveTableBufferToCsv::broadcast_RequestSaveStringToCsv, save.get(),
                         [this](const App::ExportText& text, const QString& path) {
                             CommonUtil::WriteTextFile(text, path);
                             ++saved;
                         });
        Forget();
        Route(Request(ActionType::SYSTEM_PUSH_USE_CASE, UseCaseType::None, UseCaseType::Idle));
    }

    CustomQTableWidget* Table() const { return ui->m_tblMeasList; }
    QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    static ActionPtr Request(ActionType type, UseCaseType from, UseCaseType to)
    {
        auto action = Action::Create(type);
        action->payload = QVariant::fromValue(StateChangePayload{from, to, nullptr});
        return action;
    }

    // Hands the actions recorded so far to the store's routing, oldest first, then this one.
    void Route(const ActionPtr& action)
    {
        DeliverRecorded();
        router.Route(action);
    }
    void DeliverRecorded()
    {
        for (;;) {
            const std::vector<RecordingActionCreator::Record> records = actions->Records();
            if (next >= records.size())
                return;
            const RecordingActionCreator::Record record = records[next++];
            auto action = Action::Create(record.type);
            action->payload = record.payload;
            router.Route(action);
        }
    }
    // Runs the events and the routing until `done` holds; false after 30 s.
    bool RunUntil(const std::function<bool()>& done)
    {
        const QDeadlineTimer deadline(30000);
        for (;;) {
            DeliverRecorded();
            if (done())
                return true;
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    int Recorded(ActionType type) const
    {
        int count = 0;
        for (const ActionType t : actions->Types())
            count += t == type ? 1 : 0;
        return count;
    }
    bool AllRecordedDelivered() const { return next == actions->Count(); }
    int StackSize(int stack) const { return static_cast<int>(router.Stacks()[static_cast<std::size_t>(stack)].size()); }

    // A save of `scope` pushed on the idle use case and taken to the request of its cells.
    void StartSave(int scope, const QString& path)
    {
        App::MeasListTableData request;
        request.scope = scope;
        request.hasRows = true;
        request.expectedCellCount = 100;
        data->tableDataRequest = std::make_shared<App::MeasListTableData>(request);
        Route(Request(ActionType::SYSTEM_PUSH_USE_CASE, UseCaseType::Idle, UseCaseType::SaveTableBufferToCsv));
        App::FileSelectOutputPayLoad answer;
        answer.filePath = path;
        answer.folderPath = folder.path();
        answer.requestCode = App::FileSelectRequestCode::SaveListCsv;
        auto accept = Action::Create(ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON);
        accept->payload = QVariant::fromValue(answer);
        Route(accept);
    }

    // A save of every cell whose collation is held on the pool, given up by Stop and Yes.
    void AbandonASaveWhileItCollates(PoolGate& gate)
    {
        ASSERT_TRUE(gate.Held()) << "waited 30 s for the pool's threads";
        const int collated = Recorded(ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA);
        StartSave(2, Path(QStringLiteral("abandoned.csv")));
        Deliver(); // the window takes the request and starts the collation, which waits
        Route(Action::Create(ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP));
        Route(Action::Create(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES));
        DeliverRecorded();
        ASSERT_EQ(StackSize(0), 1) << "the save did not end";
        EXPECT_EQ(Recorded(ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA), collated) << "the pool was not held";
    }

    QStringList LogLinesWith(const QString& part) const
    {
        QStringList lines;
        for (const LogCapture::Line& line : log.Lines())
            if (line.text.contains(part))
                lines << line.category + QStringLiteral(": ") + line.text;
        return lines;
    }

    std::shared_ptr<App::ApplicationData> data = std::make_shared<App::ApplicationData>();
    std::shared_ptr<CountingOperation> idle = std::make_shared<CountingOperation>();
    std::shared_ptr<CountingOperation> measurement = std::make_shared<CountingOperation>();
    std::shared_ptr<OP_SaveTableBufferToCsv> save = std::make_shared<OP_SaveTableBufferToCsv>(data, actions);
    UseCaseRouter router{{{UseCaseType::Idle, idle},
                          {UseCaseType::SingleMeasure, measurement},
                          {UseCaseType::SaveTableBufferToCsv, save}},
                         data, nullptr, nullptr};
    std::size_t next = 0;
    int saved = 0;
    QTemporaryDir folder;
};

// The next save starts while the given-up one still collates: it saves its own cells, and the
// given-up cells reach no use case.
TEST_F(ListExportWindow, ASaveAfterAnAbandonedOneSavesItsOwnCells)
{
    // What a save of the selected row writes when nothing stands in its way.
    StartSave(1, Path(QStringLiteral("reference.csv")));
    ASSERT_TRUE(RunUntil([&] { return saved == 1 && StackSize(0) == 1; })) << "waited 30 s for the first save";
    QFile referenceFile(Path(QStringLiteral("reference.csv")));
    ASSERT_TRUE(referenceFile.open(QIODevice::ReadOnly));
    const QByteArray reference = referenceFile.readAll();
    ASSERT_GT(reference.size(), 3);
    const int idleCellsBefore = idle->Received(ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA);

    PoolGate gate(ProgramPool::Instance()); // where the collation runs
    AbandonASaveWhileItCollates(gate);
    if (HasFatalFailure())
        return;
    StartSave(1, Path(QStringLiteral("next.csv")));
    ASSERT_EQ(StackSize(0), 2);
    // Its request for cells waits in the window's queue until the given-up collation has ended.
    gate.Open();
    ASSERT_TRUE(RunUntil([&] {
        // The first save's cells, the given-up ones and the next save's.
        return saved == 2 && StackSize(0) == 1 && Recorded(ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA) == 3
            && AllRecordedDelivered();
    })) << "waited 30 s for both collations and the next save";

    QFile next(Path(QStringLiteral("next.csv")));
    ASSERT_TRUE(next.open(QIODevice::ReadOnly));
    EXPECT_EQ(next.readAll(), reference) << "the next save wrote the cells of the given-up one";
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("abandoned.csv"))));
    EXPECT_EQ(idle->Received(ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA), idleCellsBefore)
        << "cells reached the use case below the save";
    EXPECT_EQ(LogLinesWith(DroppedLine).size(), 1) << log.Texts().join('\n').toStdString();
    EXPECT_TRUE(LogLinesWith(QStringLiteral("unhandled action")).isEmpty())
        << LogLinesWith(QStringLiteral("unhandled action")).join('\n').toStdString();
}

// A measurement runs when the given-up cells come: neither it nor the idle use case gets them.
TEST_F(ListExportWindow, TheCellsOfAnAbandonedSaveReachNoUseCaseOnAnyStack)
{
    PoolGate gate(ProgramPool::Instance()); // where the collation runs
    AbandonASaveWhileItCollates(gate);
    if (HasFatalFailure())
        return;
    Route(Request(ActionType::SYSTEM_PUSH_USE_CASE, UseCaseType::Idle, UseCaseType::SingleMeasure));
    ASSERT_EQ(StackSize(1), 1);
    gate.Open();
    ASSERT_TRUE(RunUntil([&] {
        return Recorded(ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA) == 1 && AllRecordedDelivered();
    })) << "waited 30 s for the given-up collation to end";

    EXPECT_EQ(measurement->Received(ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA), 0);
    EXPECT_EQ(idle->Received(ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA), 0);
    const QStringList dropped = LogLinesWith(DroppedLine);
    ASSERT_EQ(dropped.size(), 1) << log.Texts().join('\n').toStdString();
    EXPECT_TRUE(dropped.front().startsWith(QStringLiteral("InfoLog: "))) << dropped.front().toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("abandoned.csv"))));
}

} // namespace
