#pragma once

// Records every signal of one QObject, in emission order, with its arguments as QVariants.
//
//   SignalRecorder signals(&operation);
//   ... drive the operation ...
//   EXPECT_EQ(signals.Names(), (QStringList{"broadcast_ShowMainWindow"}));
//   auto language = signals.Last("broadcast_DisplayLanguageChanged").Arg<App::Language>(0);
//
// Signals are recorded on the emitting thread (direct connection); an optional marker function is
// called at each emission and its value kept with the signal, so a test can place a signal between
// the instrument calls of a fake sensor (see OperationHarness::Timeline).

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <mutex>
#include <vector>

class SignalRecorder final : public QObject {
public:
    struct Emission {
        QString name;    // "broadcast_ShowMainWindow"
        QVariantList args;
        int marker = 0;  // the marker function's value at the emission

        template <typename T> T Arg(int index) const { return qvariant_cast<T>(args.value(index)); }
    };

    // Records the signals whose name starts with the prefix (all signals for an empty prefix).
    explicit SignalRecorder(QObject* sender, const QString& prefix = QStringLiteral("broadcast_"));

    void SetMarker(std::function<int()> marker);

    std::vector<Emission> Emissions() const;
    QStringList Names() const;
    int Count(const QString& name) const;
    // The last emission of the signal; a default Emission (empty name) when there is none.
    Emission Last(const QString& name) const;
    void Clear();

    int qt_metacall(QMetaObject::Call call, int id, void** arguments) override;

private:
    void Record(int slot, void** arguments);

    struct Watched {
        QString name;
        QList<QMetaType> types;
    };
    std::vector<Watched> watched;
    std::function<int()> marker;
    mutable std::mutex mutex;
    std::vector<Emission> emissions;
};
