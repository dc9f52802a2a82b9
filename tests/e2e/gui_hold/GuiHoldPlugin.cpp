// A Qt input plug-in that holds the GUI thread of the program it is loaded into, as Qt's raster
// engine holds it when a large fill waits for its pieces on a global pool whose threads all run
// work that never ends. Loaded by name, as Qt loads any input plug-in:
//   QT_PLUGIN_PATH=<folder holding generic/> QT_QPA_GENERIC_PLUGINS=lumivoguihold:<control folder>
// Once the file "hold" appears in the control folder (looked for every 20 ms on the GUI thread),
// each thread of the global pool gets a task that never ends, the file "held" is written beside
// "hold", and the GUI thread waits for a piece queued behind those tasks: for ever.
#include <QFile>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

namespace {

class GuiHold : public QObject {
public:
    explicit GuiHold(QString folder) : folder(std::move(folder))
    {
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, &GuiHold::Check);
        timer.start();
    }

private:
    void Check()
    {
        if (!QFileInfo::exists(folder + QStringLiteral("/hold")))
            return;
        timer.stop();
        QThreadPool* const pool = QThreadPool::globalInstance();
        // Never released: the program is ended while it is held.
        auto* const never = new QSemaphore(0);
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([never] { never->acquire(); });
        QSemaphore piece;
        pool->start([&piece] { piece.release(); });
        QFile held(folder + QStringLiteral("/held"));
        if (held.open(QIODevice::WriteOnly))
            held.write(QByteArray::number(pool->maxThreadCount()) + '\n');
        held.close();
        piece.acquire();
    }

    const QString folder;
    QTimer timer;
};

} // namespace

class GuiHoldPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "GuiHoldPlugin.json")

public:
    QObject* create(const QString& key, const QString& parameters) override
    {
        if (key.compare(QLatin1StringView("lumivoguihold"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new GuiHold(parameters);
    }
};

#include "GuiHoldPlugin.moc"
