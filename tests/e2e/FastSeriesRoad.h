#pragma once

// A fast interval series through the whole program, as a person meets it: the road times the start
// until the main window has painted itself connected to the simulated instrument, sets a series of
// `length` measurements with no interval, presses Measure, confirms, and while the series runs
// posts a click on a list tab every 100 ms (alternately the spectrum and the trend tab), as the
// window system posts one, timing it until the graph it asks for is shown; it may click Stop on the
// way. Once the list holds every row measured it may take further steps on the same program
// (AfterSeries), clicking the tabs the same way during them (the program leaves its tabs as they
// are while it saves, copies or clears the list: a click there is timed until the window has
// taken it), then closes the program without keeping the rows. What it saw is in SeriesFigures.

#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "common/widgets/TableWidgets.h"
#include "views/CustomQTableWidget.h"
#include "views/MainWindowView.h"
#include "views/ProgressBarWindowView.h"
#include "SimulatedInstrumentRun.h"
#include "StepDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fast_series {

inline double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0;
}

template <typename T>
inline T* FindWidget(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1StringView(name))
            return qobject_cast<T*>(widget);
        if (T* child = widget->findChild<T*>(QLatin1StringView(name)))
            return child;
    }
    return nullptr;
}

// A press and a release in the middle of `widget`, queued as the window system queues input.
inline void PostClick(QWidget* widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

struct SeriesFigures {
    int rows = 0;
    double seriesMs = 0;
    double rowsPerSecond = 0;
    double lagMsMax = 0;
    int lagRowsMax = 0;
    int batchMax = 0;
    int queueAheadMax = 0;
    int finalProgressCount = -1; // the progress window's count once the list was complete
    double stopMs = -1;          // from the click on Stop to its answer
    double endMs = 0;
    double connectedMs = -1; // from the program's start to the main window painted connected
    std::vector<double> tabMs;
    std::vector<double> afterTabMs; // during the steps after the series: until the window took the click
    double afterGapMsMax = 0;       // the longest the GUI thread ran no tick (every 5 ms) meanwhile
    int progressLagMax = 0;
    int clicksOnADisabledTab = 0;
    double rssBefore = 0; // bytes resident at the confirmation
    double rssPerRow = 0;
    QString stuck;
};

// Steps taken on the program once the series is in the list, before the road closes it; made on
// the GUI thread then.
using AfterSeries = std::function<std::vector<Step>(const std::shared_ptr<MainApplication>& store,
                                                    const std::shared_ptr<IActionCreator>& creator)>;

// The road of one run: connect, set the series, press Measure, confirm, click tabs while it runs,
// take the steps after the series, if any, then quit. Lives on the GUI thread; the store's signals
// it counts are taken where they are emitted.
class SeriesRoad : public QObject {
public:
    // With `stopAt` above 0, Stop is clicked once that many have been measured.
    // `started`: the clock started with the program.
    SeriesRoad(const std::shared_ptr<MainApplication>& store, const std::shared_ptr<IActionCreator>& creator, int length,
               int stopAt, SeriesFigures& figures, AfterSeries after = {}, QElapsedTimer started = {})
        : store(store), creator(creator), length(length), stopAt(stopAt), figures(figures), after(std::move(after)),
          measuredAt(static_cast<std::size_t>(length) + 1, -1), shownAt(static_cast<std::size_t>(length) + 1, -1),
          started(started)
    {
        if (!this->started.isValid())
            this->started.start();
        // The main window's paints, for the first one after the connection.
        qApp->installEventFilter(this);
        auto* s = static_cast<StoreSignals*>(store.get());
        const auto queued = Qt::QueuedConnection;
        connect(s, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { connected = true; }, queued);
        connect(s, &StoreSignals::broadcast_EnableUiForIntervalMeasurement, this, [this] { ended = true; }, queued);
        connect(s, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message) {
                    boxes << message;
                    if (qEnvironmentVariableIsSet("FAST_SERIES_TRACE"))
                        std::fprintf(stderr, "box at step %d: %s\n", step, qPrintable(message));
                },
                queued);
        // The measured count, where the operation counts it.
        connect(s, &StoreSignals::broadcast_UpdateProgressBar, this,
                [this](const App::ProgressBarData& data) {
                    const int count = data.measCount.current;
                    if (!clock.isValid() || count <= 0 || count > this->length)
                        return;
                    int seen = measured.load(std::memory_order_relaxed);
                    for (int k = seen + 1; k <= count; ++k)
                        measuredAt[static_cast<std::size_t>(k)] = clock.nsecsElapsed();
                    if (count > seen)
                        measured.store(count, std::memory_order_release);
                },
                Qt::DirectConnection);
        connect(&ticker, &QTimer::timeout, this, [this] { Tick(); });
        ticker.start(5);
        stepClock.start();
    }

private:
    void Tick()
    {
        if (step == 3) {
            if (lastTick.isValid())
                figures.afterGapMsMax = std::max(figures.afterGapMsMax, static_cast<double>(lastTick.nsecsElapsed()) / 1e6);
            lastTick.start();
        }
        switch (step) {
        case 0: // connected, the window painted so and laid out
            if (!connected || !Table())
                break;
            // A tick after the paint: the paint has ended.
            if (figures.connectedMs < 0) {
                if (paintedConnected)
                    figures.connectedMs = static_cast<double>(started.nsecsElapsed()) / 1e6;
                break;
            }
            if (Table()->columnCount() == 0) {
                // The list's columns, as the end-to-end roads set them.
                TableHeaderList headers;
                headers.ResetColumns();
                emit store->broadcast_UpdateListHeaders(headers);
                break;
            }
            Watch();
            SetSeriesInWindow();
            boxes.clear();
            Next();
            break;
        case 1: // Measure until the confirmation shows (the program ignores it while still busy)
            // The confirmation names the series' length.
            if (std::any_of(boxes.begin(), boxes.end(),
                            [this](const QString& box) { return box.contains(QString::number(this->length)); })) {
                boxes.clear();
                figures.rssBefore = ResidentBytes();
                clock.start();
                creator->UserMessageDialogPressedOk();
                Next();
            } else if (!pressed.isValid() || pressed.elapsed() > 1000) {
                creator->UserMainWindowPressedMeasureButton();
                pressed.start();
            }
            break;
        case 2: // the series
            ClickTabs();
            ClickStop();
            if (ended && Table()->rowCount() >= Expected()) {
                Finish();
                TakeStepsAfter();
                Next();
            }
            break;
        case 3: // the steps after the series, driven on their own
            if (afterDriver && !afterDone)
                ClickTabs();
            if (!afterDriver || afterDone) {
                boxes.clear(); // those the steps answered
                creator->UserMainWindowPressedCloseButton();
                Next();
            }
            break;
        case 4: // quit without keeping the rows (an emptied list asks nothing)
            if (!boxes.isEmpty()) {
                creator->UserMessageDialogPressedYes();
                Next();
            }
            break;
        default:
            break;
        }
        // Within the test's own time limit, so that a road that stops says where; the series
        // itself may take longer where it is long.
        // The steps after the series keep their own time limits.
        const qint64 stepLimitMs = step == 2 || step == 3 ? std::max<qint64>(60000, 40LL * length) : 60000;
        if (step < 5 && stepClock.elapsed() > stepLimitMs) {
            figures.stuck = QStringLiteral("step %1 (boxes waiting: %2; rows %3 of %4 measured)")
                                .arg(step)
                                .arg(boxes.join(QStringLiteral(" | ")))
                                .arg(Table() ? Table()->rowCount() : -1)
                                .arg(measured.load());
            ticker.stop();
            QCoreApplication::exit(99);
        }
    }

    void TakeStepsAfter()
    {
        if (!after)
            return;
        std::vector<Step> steps = after(store, creator);
        steps.push_back({QStringLiteral("the steps after the series"), [] { return true; }, [this] { afterDone = true; }});
        afterDriver = std::make_unique<StepDriver>(figures.stuck);
        afterDriver->Drive(std::move(steps));
    }

    void Next()
    {
        ++step;
        stepClock.restart();
    }

    // The series set in the window's own fields, as a person sets it. The window sends what they
    // hold whenever one of them loses the focus (as when a box closes), so a condition sent past
    // them would soon be replaced by a single measurement.
    void SetSeriesInWindow()
    {
        auto* times = FindWidget<QLineEdit>("m_editTimes");
        auto* seconds = FindWidget<QLineEdit>("m_editSec");
        auto* mode = FindWidget<QComboBox>("m_cmbMeasMode");
        times->setText(QString::number(length));
        seconds->setText(QStringLiteral("0"));
        if (mode->currentIndex() == 0)
            mode->setCurrentIndex(1); // the window sends the fields
        else
            emit times->editingFinished();
    }

    CustomQTableWidget* Table() const { return FindWidget<CustomQTableWidget>("m_tblMeasList"); }

    void Watch()
    {
        trend = FindWidget<QWidget>("m_trendGraph");
        spectrum = FindWidget<QWidget>("m_spectrumGraphGroup");
        trendTab = FindWidget<QWidget>("m_btnListTrendGraphTab");
        spectrumTab = FindWidget<QWidget>("m_btnListSpectrumTab");
        trend->installEventFilter(this);
        spectrum->installEventFilter(this);
        qApp->installEventFilter(this);
        QAbstractItemModel* model = Table()->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this, model] {
            if (!clock.isValid())
                return;
            const qint64 now = clock.nsecsElapsed();
            const int rows = std::min(model->rowCount(), this->length);
            figures.batchMax = std::max(figures.batchMax, rows - shown);
            for (int k = shown + 1; k <= rows; ++k)
                shownAt[static_cast<std::size_t>(k)] = now;
            shown = std::max(shown, rows);
            figures.lagRowsMax = std::max(figures.lagRowsMax, measured.load(std::memory_order_acquire) - rows);
        });
    }

    // Every planned row, or after Stop those measured.
    int Expected() const { return stopPosted ? measured.load(std::memory_order_acquire) : length; }

    void ClickStop()
    {
        if (stopAt <= 0 || stopPosted || measured.load(std::memory_order_acquire) < stopAt)
            return;
        const auto* view = FindWidget<ProgressBarWindowView>("ProgressBarWindowView");
        if (!view || !view->isVisible())
            return;
        stopButton = view->StopButton();
        stopButton->installEventFilter(this);
        stopPosted = true;
        stopClock.start();
        PostClick(stopButton);
    }

    void ClickTabs()
    {
        if (waitingFor || (lastClick.isValid() && lastClick.elapsed() < 100))
            return;
        const bool toTrend = !trend->isVisible();
        waitingFor = toTrend ? trend : spectrum;
        lastClick.start();
        clicked = toTrend ? trendTab : spectrumTab;
        queueAhead = 0;
        PostClick(clicked);
        SampleProgress();
    }

    // The progress window's count against the measured one.
    void SampleProgress()
    {
        const auto* view = FindWidget<ProgressBarWindowView>("ProgressBarWindowView");
        if (!view || !view->isVisible())
            return;
        bool ok = false;
        const int shownCount = view->RowAt(ProgressBarWindowView::CountRow).current->text().toInt(&ok);
        if (ok)
            figures.progressLagMax = std::max(figures.progressLagMax, measured.load() - shownCount);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The queued calls the GUI thread ran before the click's press: the queue it stood in.
        if (clicked && event->type() == QEvent::MetaCall)
            ++queueAhead;
        if (clicked && watched == clicked && event->type() == QEvent::MouseButtonPress && step >= 3) {
            figures.afterTabMs.push_back(static_cast<double>(lastClick.nsecsElapsed()) / 1e6);
            waitingFor = nullptr;
            clicked = nullptr;
        }
        if (clicked && watched == clicked && event->type() == QEvent::MouseButtonPress) {
            figures.queueAheadMax = std::max(figures.queueAheadMax, queueAhead);
            // A tab that is still off (the window blocked by the confirmation that has just
            // been answered) ignores the click: as a person, click again.
            if (!clicked->isEnabled()) {
                ++figures.clicksOnADisabledTab;
                waitingFor = nullptr;
            }
            clicked = nullptr;
        }
        // Stop answers its click by turning itself off at once.
        if (stopButton && watched == stopButton && event->type() == QEvent::EnabledChange && figures.stopMs < 0)
            figures.stopMs = static_cast<double>(stopClock.nsecsElapsed()) / 1e6;
        if (event->type() == QEvent::Show && watched == waitingFor) {
            figures.tabMs.push_back(static_cast<double>(lastClick.nsecsElapsed()) / 1e6);
            waitingFor = nullptr;
        }
        if (connected && !paintedConnected && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window()->inherits("MainWindowView"))
            paintedConnected = true;
        return QObject::eventFilter(watched, event);
    }

    void Finish()
    {
        const int length = Expected();
        figures.rows = length;
        const qint64 first = measuredAt[1];
        const qint64 lastShown = shownAt[static_cast<std::size_t>(length)];
        figures.seriesMs = static_cast<double>(lastShown) / 1e6;
        figures.rowsPerSecond = length / std::max(1e-9, static_cast<double>(lastShown - first) / 1e9);
        for (int k = 1; k <= length; ++k) {
            const qint64 m = measuredAt[static_cast<std::size_t>(k)];
            const qint64 s = shownAt[static_cast<std::size_t>(k)];
            if (m >= 0 && s >= 0)
                figures.lagMsMax = std::max(figures.lagMsMax, static_cast<double>(s - m) / 1e6);
        }
        figures.endMs = static_cast<double>(lastShown - measuredAt[static_cast<std::size_t>(length)]) / 1e6;
        figures.rssPerRow = (ResidentBytes() - figures.rssBefore) / length;
        if (const auto* view = FindWidget<ProgressBarWindowView>("ProgressBarWindowView")) {
            bool ok = false;
            const int count = view->RowAt(ProgressBarWindowView::CountRow).current->text().toInt(&ok);
            figures.finalProgressCount = ok ? count : -1;
        }
    }

    std::shared_ptr<MainApplication> store;
    std::shared_ptr<IActionCreator> creator;
    const int length;
    const int stopAt;
    SeriesFigures& figures;
    const AfterSeries after;
    std::vector<qint64> measuredAt; // by row number 1..length, ns from the confirmation
    std::vector<qint64> shownAt;
    std::atomic<int> measured{0};
    int shown = 0;
    bool connected = false;
    bool paintedConnected = false;
    bool ended = false;
    QStringList boxes;
    int step = 0;
    QTimer ticker;
    QElapsedTimer stepClock;
    QElapsedTimer pressed;
    QElapsedTimer clock;
    QElapsedTimer lastClick;
    QElapsedTimer stopClock;
    QElapsedTimer started;
    QElapsedTimer lastTick;
    bool stopPosted = false;
    QPointer<QWidget> stopButton;
    std::unique_ptr<StepDriver> afterDriver;
    bool afterDone = false;
    QPointer<QWidget> trend, spectrum, trendTab, spectrumTab, waitingFor, clicked;
    int queueAhead = 0;
};

// One run of the program in this process with the simulated instrument answering at once (the
// debug log on or off), the road taking the series and the steps after it. False with `error` when
// the run did not end as the road planned.
inline bool RunFastSeries(const QString& binary, int length, bool debugLog, SeriesFigures& figures, std::string& error,
                          int stopAt = 0, const AfterSeries& after = {})
{
    QDir().mkpath(QStringLiteral(LUMIVO_BINARY_DIR "/testhome/") + binary);
    SimulatedInstrumentRun run(binary, 0.0, debugLog);
    if (!run.Ok()) {
        error = run.error;
        return false;
    }
    figures = SeriesFigures{};
    std::unique_ptr<SeriesRoad> road;
    QElapsedTimer started;
    started.start();
    const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                 const std::shared_ptr<IActionCreator>& creator) {
        road = std::make_unique<SeriesRoad>(store, creator, length, stopAt, figures, after, started);
    };
    std::string program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath().toStdString()
                                                       : std::string(LUMIVO_BINARY_DIR "/bin/") + binary.toStdString();
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    const int exitCode = RunLumivo(argc, argv, watch);
    road.reset();
    if (exitCode != 0 || !figures.stuck.isEmpty()) {
        error = "the run stopped at " + figures.stuck.toStdString() + ", exit code " + std::to_string(exitCode);
        return false;
    }
    return true;
}

} // namespace fast_series
