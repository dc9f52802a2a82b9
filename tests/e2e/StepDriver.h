#pragma once

// Drives a road of steps from a timer of the GUI thread: each step waits for its condition, then
// acts. A step not reached within the step time-out, or a program that does not exit after the
// last step, ends the run with TimedOutExitCode and names where it stopped.

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

struct Step {
    QString name;
    std::function<bool()> reached;
    std::function<void()> then;
    int timeoutMs = 0; // 0: StepTimeoutMs
};

class StepDriver : public QObject {
public:
    static constexpr int StepTimeoutMs = 30000;
    static constexpr int TimedOutExitCode = 99;

    // `stuck` receives the name of the step the run stopped waiting for.
    explicit StepDriver(QString& stuck) : stuck(stuck)
    {
        connect(&ticker, &QTimer::timeout, this, &StepDriver::Tick);
    }

    void Drive(std::vector<Step> road)
    {
        steps = std::move(road);
        clock.start();
        ticker.start(20);
    }

private:
    void Tick()
    {
        if (next >= steps.size()) {
            if (clock.elapsed() > StepTimeoutMs)
                Stop(QStringLiteral("the program's own exit"));
            return;
        }
        if (steps[next].reached()) {
            if (steps[next].then)
                steps[next].then();
            ++next;
            clock.restart();
        } else if (clock.elapsed() > (steps[next].timeoutMs > 0 ? steps[next].timeoutMs : StepTimeoutMs)) {
            Stop(steps[next].name);
        }
    }

    void Stop(const QString& where)
    {
        stuck = where;
        ticker.stop();
        DescribeScreen(where);
        // The dialogs run nested event loops: end them, so the program's own loop can end too.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                dialog->reject();
        }
        QCoreApplication::exit(TimedOutExitCode);
    }

    // What was shown when the run stopped, on standard error: which window was in front, which
    // was modal, which had the focus.
    static void DescribeScreen(const QString& where)
    {
        const auto name = [](const QWidget* widget) {
            return widget ? QStringLiteral("%1 \"%2\"")
                                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->windowTitle())
                          : QStringLiteral("none");
        };
        QString text = QStringLiteral("stopped waiting for \"%1\"; shown:").arg(where);
        for (const QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                text += QStringLiteral(" [%1%2]").arg(name(widget), widget->isEnabled() ? QString() : QStringLiteral(", disabled"));
        // What a message box in front says.
        if (const QWidget* modal = QApplication::activeModalWidget()) {
            for (const QLabel* label : modal->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty())
                    text += QStringLiteral("; text: \"%1\"").arg(label->text());
        }
        text += QStringLiteral("; active: ") + name(QApplication::activeWindow());
        text += QStringLiteral("; modal: ") + name(QApplication::activeModalWidget());
        text += QStringLiteral("; popup: ") + name(QApplication::activePopupWidget());
        text += QStringLiteral("; focus: ") + name(QApplication::focusWidget());
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }

    QString& stuck;
    std::vector<Step> steps;
    std::size_t next = 0;
    QTimer ticker;
    QElapsedTimer clock;
};
