/*
 * Tests whether a configured display can be reached by opening a socket connection and closing it
 * at once, without speaking the display's protocol. An explicit Qt platform ends the check before
 * any socket is opened. Otherwise Wayland is tried before X11, and the first to answer gives an
 * empty result. A display that fails is remembered by name, so that the final message lists what
 * was tried.
 */
#include "app/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <netdb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// An unset variable and one set to nothing both come back empty, so callers need a single test.
std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// True when something accepts a connection on the local socket.
bool answersLocally(const std::string &path, bool abstractName)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstractName ? 1 : 0;
    // On Linux sun_path holds 108 bytes, so a file path may have up to 107 characters, and an
    // abstract name 106 because its leading zero byte takes one place.
    if (path.size() + offset >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // The length marks where an abstract name ends, so it counts the leading zero and the name but
    // nothing after them: for "/tmp/.X11-unix/X0" on Linux, 2 + 1 + 17 = 20.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    ::close(fd);
    return connected;
}

// True when something on the host accepts a TCP connection on the port.
bool answersOverTcp(const std::string &host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    bool connected = false;
    // A host may resolve to several addresses; the loop stops at the first that accepts.
    for (addrinfo *at = found; at != nullptr && !connected; at = at->ai_next) {
        const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (fd >= 0) {
            connected = ::connect(fd, at->ai_addr, at->ai_addrlen) == 0;
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    return connected;
}

// An X11 display "[host]:number[.screen]": the local socket of that number, or TCP port
// 6000 + number on the host.
bool x11Answers(const std::string &display)
{
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    const std::string host = display.substr(0, colon);
    // atoi stops at the dot, so "box:10.0" gives number 10 and TCP port 6010.
    const int number = std::atoi(display.c_str() + colon + 1);
    if (host.empty() || host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        // The X server listens on the abstract name as well as on the file.
        return answersLocally(path, true) || answersLocally(path, false);
    }
    return answersOverTcp(host, 6000 + number);
}

// A Wayland display: a socket name in XDG_RUNTIME_DIR, or an absolute path.
bool waylandAnswers(const std::string &display)
{
    if (!display.empty() && display.front() == '/') {
        return answersLocally(display, false);
    }
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    return !runtime.empty() && answersLocally(runtime + "/" + display, false);
}

} // namespace

std::optional<std::string> unreachableDisplay()
{
    if (!environment("QT_QPA_PLATFORM").empty()) {
        return std::nullopt;
    }
    const std::string wayland = environment("WAYLAND_DISPLAY");
    const std::string x11 = environment("DISPLAY");
    if (wayland.empty() && x11.empty()) {
        return "no display found: set DISPLAY (X11) or WAYLAND_DISPLAY to the desktop to "
               "open the window on";
    }
    std::string unreachable;
    if (!wayland.empty()) {
        if (waylandAnswers(wayland)) {
            return std::nullopt;
        }
        unreachable = "Wayland display " + wayland;
    }
    if (!x11.empty()) {
        if (x11Answers(x11)) {
            return std::nullopt;
        }
        // With both displays silent the text reads, for example, "Wayland display wayland-0 nor
        // display :0".
        unreachable += (unreachable.empty() ? "" : " nor ") + std::string("display ") + x11;
    }
    return "cannot open " + unreachable + ": nothing answers there";
}
