#pragma once

// A view held by shared pointer that may also have a Qt parent. Whichever lets go first, the
// widget is deleted once: a parent that deletes its child leaves the holder empty, and the
// holder's deleter deletes only a widget that still exists.

#include <QPointer>

#include <memory>
#include <utility>

template <typename View>
class GuardedView {
public:
    GuardedView() = default;
    // Takes a view made elsewhere (its own deleter is kept).
    explicit GuardedView(std::shared_ptr<View> view) : holder(std::move(view)), guard(holder.get()) {}

    // A new view with the given parent, deleted by the holder only while it still exists.
    template <typename... Args>
    static GuardedView Make(Args&&... args)
    {
        auto* raw = new View(std::forward<Args>(args)...);
        GuardedView made;
        made.guard = raw;
        made.holder = std::shared_ptr<View>(raw, [alive = QPointer<View>(raw)](View*) { delete alive.data(); });
        return made;
    }

    // The view, or null when none is held or its parent has deleted it.
    View* get() const { return guard.data(); }
    View* operator->() const { return guard.data(); }
    explicit operator bool() const { return !guard.isNull(); }
    const std::shared_ptr<View>& Shared() const { return holder; }
    void reset()
    {
        guard.clear();
        holder.reset();
    }

private:
    std::shared_ptr<View> holder;
    QPointer<View> guard;
};
