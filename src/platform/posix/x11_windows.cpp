// Top-level windows over Xlib, in the terms the launch control uses: find by title, post a
// close request, tell which program owns a window.
//
// Every call opens its own short connection. A server that has gone away then shows as
// "no window" rather than as a broken connection kept for later, and nothing here shares
// state with the toolkit's own connection.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ascii_text.hpp"
#include "posix_backend.hpp"

namespace corvalen::platform::posix {

namespace {

// Xlib reports protocol errors (a window destroyed while we look at it) through a process-wide
// handler whose default ends the program; while a connection of ours is open they are counted.
int gProtocolErrors = 0;
int countProtocolError(Display*, XErrorEvent*) {
    ++gProtocolErrors;
    return 0;
}

// A lost connection ends the program by default too. Here the handler stays quiet, and the
// exit step after it only marks the connection lost and returns: Xlib then fails every later
// call on that connection at once, so the search runs out normally and nothing is jumped over.
int ignoreLostConnection(Display*) { return 0; }

class XConnection {
  public:
    XConnection() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        previousError_ = XSetErrorHandler(countProtocolError);
        previousIoError_ = XSetIOErrorHandler(ignoreLostConnection);
        XSetIOErrorExitHandler(display_, markLost, this);
        gProtocolErrors = 0;
    }
    ~XConnection() {
        if (!display_) return;
        XCloseDisplay(display_);
        XSetErrorHandler(previousError_);
        XSetIOErrorHandler(previousIoError_);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* get() const { return display_; }
    // Whether the server went away during a call; answers read since then mean nothing.
    bool lost() const { return lost_; }
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

  private:
    static void markLost(Display*, void* self) { static_cast<XConnection*>(self)->lost_ = true; }

    Display* display_;
    bool lost_ = false;
    XErrorHandler previousError_ = nullptr;
    XIOErrorHandler previousIoError_ = nullptr;
};

// One property's bytes, or empty when the window has none (or is gone).
std::string readProperty(const XConnection& x, Window window, Atom property, Atom type,
                         int* format = nullptr) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(x.get(), window, property, 0, 1024, False, type, &actualType,
                                      &actualFormat, &count, &remaining, &data);
    std::string bytes;
    if (rc == Success && data && actualType != None) {
        // Xlib hands 32-bit items as longs.
        const std::size_t itemSize = actualFormat == 32 ? sizeof(long) : actualFormat / 8u;
        bytes.assign(reinterpret_cast<const char*>(data), count * itemSize);
        if (format) *format = actualFormat;
    }
    if (data) XFree(data);
    return bytes;
}

std::string windowTitle(const XConnection& x, Window window) {
    std::string title = readProperty(x, window, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"));
    if (title.empty()) title = readProperty(x, window, XA_WM_NAME, AnyPropertyType);
    return title;
}

bool hasClass(const XConnection& x, Window window, const char* className) {
    XClassHint hint{};
    if (!XGetClassHint(x.get(), window, &hint)) return false;
    const bool same = hint.res_class && equalIgnoringAsciiCase(hint.res_class, className);
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return same;
}

std::vector<Window> childrenTopFirst(const XConnection& x, Window parent) {
    Window root = 0;
    Window parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> list;
    if (XQueryTree(x.get(), parent, &root, &parentOut, &children, &count) && children) {
        // The server lists children bottom first; a search starts with the topmost window.
        for (unsigned int i = count; i > 0; --i) list.push_back(children[i - 1]);
    }
    if (children) XFree(children);
    return list;
}

// Collects the clients a window manager has wrapped in `frame` (they carry WM_STATE).
void collectManagedClients(const XConnection& x, Window frame, Atom wmState, int depth,
                           std::vector<Window>& out) {
    if (depth == 0) return;
    for (const Window child : childrenTopFirst(x, frame)) {
        if (!readProperty(x, child, wmState, AnyPropertyType).empty()) {
            out.push_back(child);
        } else {
            collectManagedClients(x, child, wmState, depth - 1, out);
        }
    }
}

constexpr int kFrameDepth = 3;

// The top-level windows, topmost first: the root's children, and where a window manager
// has put a client inside a frame of its own, that client in its frame's place.
std::vector<Window> topLevelWindows(const XConnection& x) {
    const Atom wmState = x.atom("WM_STATE");
    std::vector<Window> windows;
    for (const Window child : childrenTopFirst(x, DefaultRootWindow(x.get()))) {
        windows.push_back(child);
        if (readProperty(x, child, wmState, AnyPropertyType).empty()) {
            // Window managers put a client one or two levels below their frame (openbox and
            // most others one; some add a decoration layer); three reaches them all without
            // walking the whole tree of every other program's windows.
            collectManagedClients(x, child, wmState, kFrameDepth, windows);
        }
    }
    return windows;
}

// The name the system keeps for the program file a process runs, from /proc/PID/comm.
std::string runningProgramName(const std::string& process) {
    std::ifstream comm(process + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::string hostName() {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0) return {};
    return host;
}

}  // namespace

WindowHandle findTopLevelWindow(WindowHandle after, const char* className, const char* title) {
    XConnection x;
    if (!x.get()) return 0;
    const std::string wanted = title ? title : "";
    bool passedAfter = after == 0;
    for (const Window window : topLevelWindows(x)) {
        if (!passedAfter) {
            passedAfter = window == after;
            continue;
        }
        if (title && !equalIgnoringAsciiCase(windowTitle(x, window), wanted)) continue;
        if (className && !hasClass(x, window, className)) continue;
        return x.lost() ? 0 : window;
    }
    return 0;
}

int postCloseRequest(WindowHandle handle, unsigned message) {
    if (message != WM_CLOSE || handle == 0) return 0;
    XConnection x;
    if (!x.get()) return 0;
    const auto window = static_cast<Window>(handle);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x.get(), window, &attributes)) return 0;

    // A close request is the WM_DELETE_WINDOW protocol message, sent straight to the client.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x.atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x.atom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(x.get(), window, False, NoEventMask, &event)) return 0;
    XSync(x.get(), False);
    return gProtocolErrors == 0 && !x.lost() ? 1 : 0;
}

std::string windowProgramFileName(WindowHandle handle) {
    XConnection x;
    if (!x.get() || handle == 0) return {};
    const auto window = static_cast<Window>(handle);
    // A process id means something only on the machine the window's program runs on.
    const std::string machine = readProperty(x, window, XA_WM_CLIENT_MACHINE, AnyPropertyType);
    if (!machine.empty() && machine != hostName()) return {};
    int format = 0;
    const std::string pidBytes =
        readProperty(x, window, x.atom("_NET_WM_PID"), XA_CARDINAL, &format);
    if (x.lost() || format != 32 || pidBytes.size() < sizeof(long)) return {};
    long pid = 0;
    std::memcpy(&pid, pidBytes.data(), sizeof pid);
    if (pid <= 0) return {};

    char path[PATH_MAX];
    const std::string process = "/proc/" + std::to_string(pid);
    const ssize_t n = readlink((process + "/exe").c_str(), path, sizeof path - 1);
    // A program run from a folder nested too deeply has a path the system can't give; it still
    // keeps the program file's name (its first 15 bytes, enough for the player's copy).
    if (n < 0 && errno == ENAMETOOLONG) return runningProgramName(process);
    if (n <= 0) return {};
    std::string file(path, static_cast<std::size_t>(n));
    // A program whose file was removed while it runs is still that program.
    const std::string deleted = " (deleted)";
    if (file.size() > deleted.size() &&
        file.compare(file.size() - deleted.size(), deleted.size(), deleted) == 0) {
        file.resize(file.size() - deleted.size());
    }
    return file.substr(file.find_last_of('/') + 1);
}

}  // namespace corvalen::platform::posix
