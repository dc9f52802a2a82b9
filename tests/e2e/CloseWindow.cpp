// close-window <window id>: asks an X11 top-level window to close as a window manager does, with a
// WM_DELETE_WINDOW client message. Exits 0 when sent, 2 when the window does not take that
// protocol, 1 on any other failure.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Checks the argument, looks the window up on the default display and sends the message only if
// WM_DELETE_WINDOW is in its WM_PROTOCOLS list. The list must be read first, because a send can
// succeed for a window that ignores the message.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: close-window <window id>\n");
        return 1;
    }
    char* end = nullptr;
    // Base 0 accepts decimal, hexadecimal and octal: "0x1a" gives 26. The check below refuses
    // trailing text, as in "12ab", and 0, which is no window in X.
    const unsigned long id = std::strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || id == 0) {
        std::fprintf(stderr, "close-window: not a window id: %s\n", argv[1]);
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "close-window: cannot open the display\n");
        return 1;
    }
    const Window window = static_cast<Window>(id);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom* offered = nullptr;
    int count = 0;
    bool takesDelete = false;
    // On failure there is no list to free, and takesDelete stays false.
    if (XGetWMProtocols(display, window, &offered, &count)) {
        for (int i = 0; i < count; ++i)
            takesDelete = takesDelete || offered[i] == deleteWindow;
        XFree(offered);
    }
    if (!takesDelete) {
        std::fprintf(stderr, "close-window: window 0x%lx does not take WM_DELETE_WINDOW\n", id);
        XCloseDisplay(display);
        return 2;
    }
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window.
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    // Waits until the server has processed the request before the connection closes.
    XSync(display, False);
    XCloseDisplay(display);
    if (!sent) {
        std::fprintf(stderr, "close-window: the message to window 0x%lx was not sent\n", id);
        return 1;
    }
    return 0;
}
