// Every registered record crosses threads in a queued signal without Qt refusing to queue it.

#include "support/BoundedQtWait.h"
#include "QueuedRelay.h"

#include "app/records/MetaTypes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaMethod>
#include <QThread>

#include <mutex>
#include <vector>

namespace {

// Guards warnings, since Qt calls the message handler in whichever thread logs, here the test's
// thread or the emitting one.
std::mutex warningsMutex;
std::vector<QString> warnings;

// Keeps warnings and anything more serious; Qt reports an argument type it cannot queue as a
// warning.
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    const std::lock_guard lock(warningsMutex);
    warnings.push_back(message);
}

TEST(QueuedSignals, EveryRecordArrivesFromAnotherThread)
{
    App::RegisterMetaTypes();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);

    QueuedRelay sender;
    QueuedRelay receiver; // lives in this thread, whose event loop delivers the queued calls
    const QMetaObject* meta = sender.metaObject();
    const int receivedSlot = meta->indexOfSlot("received()");
    ASSERT_GE(receivedSlot, 0);

    std::vector<QMetaMethod> signalMethods;
    // Starting at methodOffset leaves out the signals inherited from QObject, such as destroyed.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        signalMethods.push_back(method);
        ASSERT_TRUE(QMetaObject::connect(&sender, i, &receiver, receivedSlot, Qt::QueuedConnection))
            << method.methodSignature().constData();
    }
    // 28 enumerations, 36 records, 9 pointers and containers, and 3 VQX types.
    ASSERT_EQ(signalMethods.size(), 76u);

    // Filled by the emitting thread and read only after that thread has been waited for, so it
    // needs no lock.
    std::vector<QByteArray> unresolved;
    QThread* emitter = QThread::create([&] {
        for (const QMetaMethod& method : signalMethods) {
            const QMetaType type = method.parameterMetaType(0);
            if (!type.isValid()) {
                unresolved.push_back(method.methodSignature());
                continue;
            }
            void* value = type.create();
            const QByteArray typeName = method.parameterTypes().at(0);
            // The direct call emits in this thread; the queued connection then copies the value,
            // so it can be destroyed straight afterwards.
            method.invoke(&sender, Qt::DirectConnection, QGenericArgument(typeName.constData(), value));
            type.destroy(value);
        }
    });
    emitter->start();
    BoundedWait::ThreadEnd(*emitter, "the thread emitting every signal");
    delete emitter;

    const QDeadlineTimer deadline(5000);
    // Signals that were never sent are subtracted, so they do not use up the five seconds.
    while (receiver.receivedCount < int(signalMethods.size() - unresolved.size()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    qInstallMessageHandler(previous);

    for (const QByteArray& signature : unresolved)
        ADD_FAILURE() << "no registered type for " << signature.constData();
    for (const QString& warning : warnings)
        ADD_FAILURE() << warning.toStdString();
    // Expects all 76, unresolved ones included.
    EXPECT_EQ(receiver.receivedCount, int(signalMethods.size()));
}

} // namespace
