// ThreadSanitizer settings for test binaries whose threads talk through Qt's queued connections.
//
// The system's Qt is not built with ThreadSanitizer: the lock under which Qt hands a queued call
// from one thread to another is invisible to it, so the call's event, its argument copies and
// their release look like races. Interceptors called from Qt are ignored, and the pairs that Qt's
// hand-over orders are not reported. Ignored without ThreadSanitizer.

extern "C" {

__attribute__((visibility("default"))) const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}

__attribute__((visibility("default"))) const char* __tsan_default_suppressions()
{
    // Only Qt's own hand-over is left out: the argument copies and the functor a queued call
    // carries, made in the sending thread (QMetaType::construct, the slot object's constructor),
    // and Qt's slot-call templates when they are the racing frame themselves. The hand-over and
    // QThread::wait are futex-based inside Qt, so these pairs have no visible order. A race in
    // the body of a slot, and any race between two frames of our own, is still reported.
    return "race:QMetaType::construct\n"
           "race:QMetaType::create\n"
           "race:QMetaTypeForType\n"
           "race:::QFunctorSlotObject(\n"
           "race:QtPrivate::QSlotObjectBase::QSlotObjectBase\n"
           "race_top:QtPrivate::FunctorCall\n"
           "race_top:qobjectdefs_impl.h\n"
           "race_top:QSlotObject\n"
           "race_top:QFunctorSlotObject\n";
}

} // extern "C"
