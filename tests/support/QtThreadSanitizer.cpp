// ThreadSanitizer settings for test binaries whose threads talk through Qt's queued connections.
//
// The system's Qt is not built with ThreadSanitizer: the lock under which Qt hands a queued call
// from one thread to another is invisible to it, so the call's event, its argument copies and
// their release look like races. Interceptors called from Qt are ignored, and races with an access
// inside a slot Qt delivered from its queue are not reported. Ignored without ThreadSanitizer.

extern "C" {

__attribute__((visibility("default"))) const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}

__attribute__((visibility("default"))) const char* __tsan_default_suppressions()
{
    // A queued slot reading its arguments out of the event Qt posted; any access made inside a
    // slot or functor that Qt delivered from its event queue, or in the argument copy Qt made for
    // it (the hand-over and QThread::wait are futex-based inside Qt, so these pairs have no visible
    // order). Races between threads of our own are still reported.
    // Patterns match any frame's function or file: the slot-call templates all live in
    // qobjectdefs_impl.h, which also catches frames that line tables name without their class.
    return "race_top:QtPrivate::FunctorCall\n"
           "race:qobjectdefs_impl.h\n"
           "race:QSlotObject\n"
           "race:QFunctorSlotObject\n"
           "race:QMetaType::construct\n";
}

} // extern "C"
