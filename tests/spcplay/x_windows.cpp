#include "x_windows.hpp"

#include <X11/Xatom.h>

#include "platform/ascii_text.hpp"

namespace corvalen::spcplay::testing {

std::string textProperty(Display* d, Window w, const char* name, const char* type) {
    Atom atom = XInternAtom(d, name, False);
    Atom wanted = XInternAtom(d, type, False);
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, w, atom, 0, 1024, False, wanted, &actual, &format, &count, &after,
                           &data) == Success &&
        data && actual == wanted && format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return text;
}

long cardinalProperty(Display* d, Window w, const char* name) {
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, XA_CARDINAL, &actual,
                           &format, &count, &after, &data) == Success &&
        data && count == 1)
        value = long(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return value;
}

std::vector<Window> topLevels(Display* d, const std::string& title) {
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    if (XQueryTree(d, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            if (corvalen::platform::equalIgnoringAsciiCase(
                    textProperty(d, children[i], "WM_NAME", "STRING"), title) ||
                corvalen::platform::equalIgnoringAsciiCase(
                    textProperty(d, children[i], "_NET_WM_NAME", "UTF8_STRING"), title))
                found.push_back(children[i]);
        }
    }
    if (children) XFree(children);
    return found;
}

Window findTopLevel(Display* d, const std::string& title, long ownerPid) {
    for (Window w : topLevels(d, title))
        if (ownerPid == 0 || cardinalProperty(d, w, "_NET_WM_PID") == ownerPid) return w;
    return 0;
}

void sendDeleteWindow(Display* d, Window w) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &event);
    XFlush(d);
}

}  // namespace corvalen::spcplay::testing
