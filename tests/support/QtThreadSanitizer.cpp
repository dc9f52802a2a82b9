// ThreadSanitizer settings for test binaries whose threads talk through Qt's queued connections.
//
// The system's Qt is not built with ThreadSanitizer: the lock under which Qt hands a queued call
// from one thread to another is invisible to it, so the call's event, its argument copies and
// their release look like races. Interceptors called from Qt are ignored, and the one access of
// our own code that reads Qt's argument copies is not reported. Ignored without ThreadSanitizer.

extern "C" {

__attribute__((visibility("default"))) const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}

__attribute__((visibility("default"))) const char* __tsan_default_suppressions()
{
    // A queued slot reading its arguments out of the event Qt posted.
    return "race_top:QtPrivate::FunctorCall\n";
}

} // extern "C"
