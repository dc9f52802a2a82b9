#pragma once

// The list's two exports as the user makes them in the shown main window: a click on "Save to
// CSV" answered in the file dialog by typing the file's name, then a click on "Copy to Clipboard".
// Each is timed from the user's last click (the dialog's Save, the Copy button) to the file
// complete (in place, no ".tmp" beside it, the window ready again) or the clipboard set, in wall
// time and in CPU time of the whole process; the end is watched every millisecond, not at the
// road's ticks.
#include "tests/e2e/FileDialogChoice.h"
#include "tests/e2e/StepDriver.h"
#include "tests/e2e/TheMainWindow.h"
#include "ui_MainWindowView.h"
#include "views/CustomQTableWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace list_exports {

inline double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline Ui::MainWindowView* Form()
{
    MainWindowView* window = TheMainWindow();
    return window ? window->ui : nullptr;
}

struct Figures {
    double ms = 0;
    double cpu = 0;
    QByteArray sha256;
    qint64 bytes = 0;
};

// Wall and CPU time from Begin to the first time `done` holds, polled every millisecond.
class Timed : public QObject {
public:
    Timed()
    {
        watch.setTimerType(Qt::PreciseTimer);
        connect(&watch, &QTimer::timeout, this, [this] {
            if (!done || !done())
                return;
            figures->ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            figures->cpu = CpuSeconds() - startedCpu;
            done = nullptr;
            watch.stop();
        });
    }

    void Begin(Figures& into, std::function<bool()> until)
    {
        figures = &into;
        done = std::move(until);
        clock.start();
        startedCpu = CpuSeconds();
        watch.start(1);
    }
    bool Running() const { return done != nullptr; }

private:
    QTimer watch;
    QElapsedTimer clock;
    double startedCpu = 0;
    Figures* figures = nullptr;
    std::function<bool()> done;
};

class ExportSteps {
public:
    explicit ExportSteps(QString csvPath) : csvPath(std::move(csvPath)) {}

    // Once the list holds `rows` rows: Save, then Copy, each waited for before the next step.
    void Append(std::vector<Step>& road, int rows)
    {
        road.push_back({QStringLiteral("list filled"),
                        [rows] { return Form()->m_tblMeasList->rowCount() == rows && Form()->m_btnSaveToCsv->isEnabled(); },
                        [this] {
                            QFile::remove(csvPath);
                            Form()->m_btnSaveToCsv->click();
                        }});
        road.push_back({QStringLiteral("file dialog"), [] { return OpenFileDialog() != nullptr; }, [this] {
                            timed.Begin(save, [this] {
                                return QFileInfo::exists(csvPath) && !QFileInfo::exists(csvPath + QStringLiteral(".tmp"))
                                       && Form()->m_btnSaveToCsv->isEnabled();
                            });
                            ChooseInFileDialog(csvPath);
                        }});
        road.push_back({QStringLiteral("file saved"), [this] { return !timed.Running(); },
                        [this] {
                            QApplication::clipboard()->clear();
                            timed.Begin(copy, [] {
                                const QMimeData* data = QApplication::clipboard()->mimeData();
                                return data && !data->formats().isEmpty() && Form()->m_btnCopyToCb->isEnabled();
                            });
                            Form()->m_btnCopyToCb->click();
                        }, 120000});
        road.push_back({QStringLiteral("clipboard set"), [this] { return !timed.Running(); }, nullptr, 120000});
    }

    // The sizes and sha256 of the saved file and of the clipboard's text; the file is removed and
    // the clipboard cleared.
    void Digest()
    {
        QFile file(csvPath);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            save.bytes = bytes.size();
            save.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        }
        QFile::remove(csvPath);
        const QByteArray text = QApplication::clipboard()->text().toUtf8();
        copy.bytes = text.size();
        copy.sha256 = QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
        QApplication::clipboard()->clear();
    }

    Figures save, copy;
    Timed timed;

private:
    const QString csvPath;
};

} // namespace list_exports
