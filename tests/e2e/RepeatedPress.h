#pragma once

// A press the program ignores while it is still busy, as it ignores a person's click then (the
// connection's last steps run after the window shows the instrument connected): pressed again
// each second until the program answers it. Once one press is taken, the use case it opens
// receives the later ones and ignores them.

#include <QElapsedTimer>

#include <functional>
#include <utility>

class RepeatedPress {
public:
    explicit RepeatedPress(std::function<void()> press, int everyMs = 1000)
        : press(std::move(press)), everyMs(everyMs)
    {
    }

    // True once `answered`; otherwise presses, at most once per period.
    bool Until(bool answered)
    {
        if (answered)
            return true;
        if (!clock.isValid() || clock.elapsed() >= everyMs) {
            press();
            ++presses;
            clock.restart();
        }
        return false;
    }

    int Presses() const { return presses; }

private:
    std::function<void()> press;
    int everyMs;
    int presses = 0;
    QElapsedTimer clock;
};
