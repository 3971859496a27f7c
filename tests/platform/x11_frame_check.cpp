#include "x11_frame_check.hpp"

#include <X11/Xlib.h>

namespace corvalen::testing {

bool isFramed(std::uintptr_t window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, static_cast<Window>(window), &root, &parent, &children, &count);
    if (children) XFree(children);
    XCloseDisplay(display);
    return parent != root;
}

}  // namespace corvalen::testing
