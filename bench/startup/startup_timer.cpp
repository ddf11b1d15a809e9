// startup_timer ROUNDS PROGRAM_A PROGRAM_B [GOAL]
//
// Times how long each program takes from its start until its first top-level window is
// mapped on the X display in $DISPLAY (no window manager, so that the mapping is the
// program's own), the two taking turns A B A B ..., and prints the medians and the median
// of the ratios A/B. Each program is ended once its window is mapped. With GOAL, the median
// of the ratios must be at most GOAL: the exit status is 1 when it is not.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

pid_t windowPid(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t netWmPid)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = -1;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 4)
        pid = static_cast<pid_t>(*static_cast<std::uint32_t *>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

// Seconds from the start of `program` until a window of its process is mapped.
double timeToWindow(xcb_connection_t *connection, xcb_atom_t netWmPid, const char *program)
{
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(program, program, static_cast<char *>(nullptr));
        ::_exit(127);
    }
    double seconds = -1;
    while (seconds < 0) {
        xcb_generic_event_t *event = xcb_wait_for_event(connection);
        if (event == nullptr)
            break;
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (windowPid(connection, map->window, netWmPid) == child)
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        std::free(event);
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: startup_timer ROUNDS PROGRAM_A PROGRAM_B [GOAL]\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    const xcb_atom_t netWmPid = atom(connection, "_NET_WM_PID");

    // One unmeasured start of each, so that both find their libraries in the cache.
    timeToWindow(connection, netWmPid, argv[2]);
    timeToWindow(connection, netWmPid, argv[3]);
    std::vector<double> a, b, ratios;
    for (int round = 0; round < rounds; ++round) {
        a.push_back(timeToWindow(connection, netWmPid, argv[2]));
        b.push_back(timeToWindow(connection, netWmPid, argv[3]));
        if (a.back() < 0 || b.back() < 0) {
            std::fprintf(stderr, "a program showed no window\n");
            return 1;
        }
        ratios.push_back(a.back() / b.back());
    }
    std::printf("rounds %d\n", rounds);
    std::printf("A %s: median %.1f ms (min %.1f, max %.1f)\n", argv[2], 1000 * median(a),
                1000 * *std::min_element(a.begin(), a.end()), 1000 * *std::max_element(a.begin(), a.end()));
    std::printf("B %s: median %.1f ms (min %.1f, max %.1f)\n", argv[3], 1000 * median(b),
                1000 * *std::min_element(b.begin(), b.end()), 1000 * *std::max_element(b.begin(), b.end()));
    std::printf("A/B: median of the ratios %.2f\n", median(ratios));
    xcb_disconnect(connection);
    if (argc == 5) {
        const double goal = std::atof(argv[4]);
        const bool met = median(ratios) <= goal;
        std::printf("goal: A/B %.2f <= %.2f  %s\n", median(ratios), goal, met ? "met" : "MISSED");
        return met ? 0 : 1;
    }
    return 0;
}
