#pragma once

// Looking at and closing top-level X windows as the front end does, for the tests and
// benchmarks of the player's control window.

#include <string>
#include <vector>

// Xlib last in every includer: its macros (None, Status, Bool) clash with other headers.
#include <X11/Xlib.h>

namespace corvalen::spcplay::testing {

// A text property of `w` of type `type` ("STRING", "UTF8_STRING"); empty when missing.
std::string textProperty(Display* d, Window w, const char* name, const char* type);

// A CARDINAL property of `w` (such as _NET_WM_PID); -1 when missing.
long cardinalProperty(Display* d, Window w, const char* name);

// The children of the root titled `title` (either title property, any case), in stacking
// order.
std::vector<Window> topLevels(Display* d, const std::string& title);

// The first child of the root titled `title` (either title property, any case), and when
// `ownerPid` is not 0, whose _NET_WM_PID is that process; 0 when there is none.
Window findTopLevel(Display* d, const std::string& title, long ownerPid = 0);

// Asks `w` to close as the front end's Stop does: WM_PROTOCOLS / WM_DELETE_WINDOW.
void sendDeleteWindow(Display* d, Window w);

}  // namespace corvalen::spcplay::testing
