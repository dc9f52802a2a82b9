/*
 * Connects to an object's signals by index at run time, with no slot written for each. The
 * constructor gives each matching signal a number, qt_metacall turns that number back into a place
 * in watched, and Record stores the emission. The list of watched signals is filled only during
 * construction and read without the lock afterwards; marker and emissions are guarded by the
 * mutex, as signals may come from other threads.
 */
#include "operations/support/SignalRecorder.h"

#include <QMetaMethod>

#include <utility>

SignalRecorder::SignalRecorder(QObject* sender, const QString& prefix)
{
    const QMetaObject* meta = sender->metaObject();
    const int slotBase = QObject::staticMetaObject.methodCount();
    // Starts at 0, so inherited signals such as QObject's destroyed are considered as well.
    for (int index = 0; index < meta->methodCount(); ++index) {
        const QMetaMethod method = meta->method(index);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        const QString name = QString::fromLatin1(method.name());
        if (!name.startsWith(prefix))
            continue;
        Watched entry{name, {}};
        for (int parameter = 0; parameter < method.parameterCount(); ++parameter)
            entry.types << method.parameterMetaType(parameter);
        // Each watched signal gets a slot number of its own past QObject's methods; qt_metacall
        // below receives it.
        QMetaObject::connect(sender, index, this, slotBase + static_cast<int>(watched.size()),
                             Qt::DirectConnection, nullptr);
        watched.push_back(std::move(entry));
    }
}

void SignalRecorder::SetMarker(std::function<int()> newMarker)
{
    const std::lock_guard lock(mutex);
    marker = std::move(newMarker);
}

int SignalRecorder::qt_metacall(QMetaObject::Call call, int id, void** arguments)
{
    // QObject takes its own ids and subtracts their count, which leaves an index into watched; a
    // negative id was handled there.
    id = QObject::qt_metacall(call, id, arguments);
    if (id < 0)
        return id;
    if (call == QMetaObject::InvokeMetaMethod) {
        if (id < static_cast<int>(watched.size()))
            Record(id, arguments);
        id -= static_cast<int>(watched.size());
    }
    return id;
}

void SignalRecorder::Record(int slot, void** arguments)
{
    const Watched& entry = watched[static_cast<std::size_t>(slot)];
    Emission emission{entry.name, {}, 0};
    // Element 0 is reserved for a return value, so parameter i is at i + 1. QVariant copies the
    // value, as the pointers are valid only during the emission.
    for (int i = 0; i < entry.types.size(); ++i)
        emission.args << QVariant(entry.types[i], arguments[i + 1]);
    const std::lock_guard lock(mutex);
    // Runs with the mutex held, so a marker must not call back into this recorder: it would
    // deadlock.
    if (marker)
        emission.marker = marker();
    emissions.push_back(std::move(emission));
}

std::vector<SignalRecorder::Emission> SignalRecorder::Emissions() const
{
    const std::lock_guard lock(mutex);
    return emissions;
}

QStringList SignalRecorder::Names() const
{
    QStringList names;
    for (const Emission& emission : Emissions())
        names << emission.name;
    return names;
}

int SignalRecorder::Count(const QString& name) const
{
    return static_cast<int>(Names().count(name));
}

SignalRecorder::Emission SignalRecorder::Last(const QString& name) const
{
    const std::vector<Emission> all = Emissions();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->name == name)
            return *it;
    }
    return {};
}

void SignalRecorder::Clear()
{
    const std::lock_guard lock(mutex);
    emissions.clear();
}
