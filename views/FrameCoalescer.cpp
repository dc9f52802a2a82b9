/*
 * Carries calls from the emitting thread to the object's own. Put stores a call under the mutex
 * and posts Drain for a kept call or Arm for a latest one; Arm then drains at once or sets the
 * frame timer. Drain, which Flush also uses, empties the whole queue whichever event led to it.
 */
#include "views/FrameCoalescer.h"

#include <QMetaObject>

#include <algorithm>
#include <iterator>

namespace {

// The coalescers of the GUI thread, made and destroyed there.
std::vector<FrameCoalescer*>& Live()
{
    static std::vector<FrameCoalescer*> live;
    return live;
}

} // namespace

FrameCoalescer::FrameCoalescer(QObject* parent) : QObject(parent)
{
    frameTimer.setSingleShot(true);
    connect(&frameTimer, &QTimer::timeout, this, &FrameCoalescer::Drain);
    Live().push_back(this);
}

FrameCoalescer::~FrameCoalescer()
{
    std::vector<FrameCoalescer*>& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void FrameCoalescer::FlushAll()
{
    // A copy: a call may make or end a window.
    const std::vector<FrameCoalescer*> live = Live();
    for (FrameCoalescer* coalescer : live) {
        // An earlier call may have destroyed this coalescer, so its pointer is only compared until
        // it is found live.
        if (std::find(Live().begin(), Live().end(), coalescer) != Live().end())
            coalescer->Flush();
    }
}

void FrameCoalescer::Put(int key, std::function<void()> call)
{
    bool postDrain = false;
    bool postArm = false;
    {
        const std::lock_guard lock(mutex);
        if (key != 0) {
            // The newest of this connection since the last kept call replaces the older one, at the
            // end: the calls left run in the order of their last emissions.
            for (auto it = entries.rbegin(); it != entries.rend() && it->key != 0; ++it) {
                if (it->key == key) {
                    // std::next(it).base() is the forward iterator to the same element. With A1,
                    // B1 waiting, a new A2 leaves B1, A2.
                    entries.erase(std::next(it).base());
                    break;
                }
            }
        }
        entries.push_back({key, std::move(call)});
        if (key == 0 && !drainPosted) {
            drainPosted = true;
            postDrain = true;
        } else if (key != 0 && !armPosted && !drainPosted) {
            armPosted = true;
            postArm = true;
        }
        posted += (postDrain || postArm) ? 1 : 0;
    }
    if (postDrain)
        QMetaObject::invokeMethod(this, &FrameCoalescer::Drain, Qt::QueuedConnection);
    else if (postArm)
        QMetaObject::invokeMethod(this, &FrameCoalescer::Arm, Qt::QueuedConnection);
}

void FrameCoalescer::Arm()
{
    {
        const std::lock_guard lock(mutex);
        if (entries.empty()) {
            armPosted = false;
            return;
        }
    }
    // Before the first drain a full frame counts as passed. A drain 10 ms ago gives a 6 ms timer.
    const qint64 since = sinceDrain.isValid() ? sinceDrain.elapsed() : FrameMs;
    if (since >= FrameMs)
        Drain();
    else if (!frameTimer.isActive())
        frameTimer.start(static_cast<int>(FrameMs - since));
}

void FrameCoalescer::Drain()
{
    frameTimer.stop();
    std::vector<Entry> calls;
    {
        const std::lock_guard lock(mutex);
        // The calls run after the lock is released, because one may emit a signal that enters Put
        // again. Clearing the flags together with the swap makes the next Put post its own event;
        // otherwise its call could stay queued.
        calls.swap(entries);
        armPosted = false;
        drainPosted = false;
        ran += static_cast<int>(calls.size());
    }
    if (calls.empty())
        return;
    sinceDrain.start();
    for (Entry& entry : calls)
        entry.call();
}

void FrameCoalescer::Flush()
{
    Drain();
}

int FrameCoalescer::PostedEvents() const
{
    const std::lock_guard lock(mutex);
    return posted;
}

int FrameCoalescer::RunCalls() const
{
    const std::lock_guard lock(mutex);
    return ran;
}

std::size_t FrameCoalescer::Waiting() const
{
    const std::lock_guard lock(mutex);
    return entries.size();
}
