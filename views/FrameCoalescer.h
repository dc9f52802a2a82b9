#pragma once

// Store signals on their way to a window's controller, as a window that keeps up with a fast
// series takes them: the calls wait in one queue of the controller's own, which the GUI thread
// runs in order, and at most one posted event stands for all of them. A kept connection queues
// every emission and is run at once (as a queued connection would). A latest connection, for a
// state the window only shows, keeps only the newest of its emissions since the last kept call
// and is run at most once a frame: a series that counts a thousand rows a second asks
// for sixty redraws, never for a thousand, and the queue never grows.
//
// Connect on the controller's thread; the signals may come from any thread.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

class FrameCoalescer : public QObject {
public:
    static constexpr int FrameMs = 16;

    explicit FrameCoalescer(QObject* parent);
    ~FrameCoalescer() override;

    template <typename Sender, typename... SignalArgs, typename Receiver, typename... SlotArgs>
    void Keep(const Sender* sender, void (Sender::*signal)(SignalArgs...), Receiver* receiver,
              void (Receiver::*slot)(SlotArgs...))
    {
        Connect(sender, signal, receiver, slot, 0);
    }

    template <typename Sender, typename... SignalArgs, typename Receiver, typename... SlotArgs>
    void Latest(const Sender* sender, void (Sender::*signal)(SignalArgs...), Receiver* receiver,
                void (Receiver::*slot)(SlotArgs...))
    {
        Connect(sender, signal, receiver, slot, ++lastKey);
    }

    // Runs the waiting calls now, in order (the controller's thread).
    void Flush();
    // The same for every coalescer of the GUI thread: what waits for the next frame is shown now
    // (before a window is grabbed, or where a caller hands over events without waiting).
    static void FlushAll();

    // How many events have been posted to run the calls, and how many calls ran: for tests.
    int PostedEvents() const;
    int RunCalls() const;
    std::size_t Waiting() const;

private:
    struct Entry {
        int key = 0; // 0: kept
        std::function<void()> call;
    };

    template <typename Sender, typename... SignalArgs, typename Receiver, typename... SlotArgs>
    void Connect(const Sender* sender, void (Sender::*signal)(SignalArgs...), Receiver* receiver,
                 void (Receiver::*slot)(SlotArgs...), int key)
    {
        static_assert(sizeof...(SlotArgs) <= sizeof...(SignalArgs), "the slot takes more than the signal gives");
        QObject::connect(
            sender, signal, this,
            [this, receiver, slot, key](SignalArgs... args) {
                Put(key, [receiver, slot, values = std::make_tuple(std::decay_t<SignalArgs>(args)...)]() mutable {
                    Call(receiver, slot, values, std::make_index_sequence<sizeof...(SlotArgs)>{});
                });
            },
            Qt::DirectConnection);
    }

    template <typename Receiver, typename... SlotArgs, typename Tuple, std::size_t... I>
    static void Call(Receiver* receiver, void (Receiver::*slot)(SlotArgs...), Tuple& values, std::index_sequence<I...>)
    {
        (receiver->*slot)(std::get<I>(values)...);
    }

    void Put(int key, std::function<void()> call);
    void Arm();
    void Drain();

    mutable std::mutex mutex; // guards entries, the flags and the counts
    std::vector<Entry> entries;
    bool armPosted = false;
    bool drainPosted = false;
    int posted = 0;
    int ran = 0;
    int lastKey = 0;
    QTimer frameTimer; // the controller's thread
    QElapsedTimer sinceDrain;
};
