/*
 * Plays the source side of one XDND drag on a private X connection and reports how far it got. A
 * run takes the selection, finds a window under the point, then sends enter and position, and
 * after the reply either drop or leave. Messages go out through one sender; replies come back
 * through a polling wait, which also serves the offered data whenever the target asks for it. So
 * the target can read the data only while a wait is running, and the selection's window has to
 * outlive the last wait.
 */
#include "XdndSource.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr long XdndVersion = 5;

// Interned with only_if_exists False, so a name the server has not seen yet is created and no
// member ends up None.
struct Atoms
{
    explicit Atoms(Display *display)
    {
        const auto atom = [display](const char *name) { return XInternAtom(display, name, False); };
        aware = atom("XdndAware");
        enter = atom("XdndEnter");
        position = atom("XdndPosition");
        status = atom("XdndStatus");
        leave = atom("XdndLeave");
        drop = atom("XdndDrop");
        finished = atom("XdndFinished");
        selection = atom("XdndSelection");
        actionCopy = atom("XdndActionCopy");
        targets = atom("TARGETS");
    }
    Atom aware, enter, position, status, leave, drop, finished, selection, actionCopy, targets;
};

// Serves a single run: the type list is appended to and the connection is closed at the end.
class Source
{
public:
    Source(QPoint at, XdndOffer offer) : m_at(at), m_offer(std::move(offer)) {}

    XdndOutcome run()
    {
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr) {
            m_outcome.trace = "no X display";
            return m_outcome;
        }
        Atoms atoms(m_display);
        // Points at a local of run(), so the helpers that read m_atoms may be called only from
        // within it.
        m_atoms = &atoms;
        for (const auto &[type, data] : m_offer)
            m_types.push_back(XInternAtom(m_display, type.constData(), False));
        // The enter message has exactly three type slots: a shorter offer is padded with None, a
        // longer one loses its tail. Index i here still matches index i of m_offer.
        m_types.resize(3, None);
        const Window root = DefaultRootWindow(m_display);
        // Never mapped; it exists to own the selection and to be named as the source in each
        // message.
        m_window = XCreateSimpleWindow(m_display, root, -10, -10, 1, 1, 0, 0, 0);
        // Has to come before serverTime(), which blocks until this window's property event
        // arrives.
        XSelectInput(m_display, m_window, PropertyChangeMask);
        m_time = serverTime();
        XSetSelectionOwner(m_display, atoms.selection, m_window, m_time);

        const Window target = targetAt(root);
        if (target != None) {
            m_outcome.targetFound = true;
            // The version sits in the top byte, 5 << 24 being 0x05000000. Bit 0 stays clear, which
            // tells the target that there are no types beyond these three.
            send(target, atoms.enter,
                 {long(m_window), XdndVersion << 24, long(m_types[0]), long(m_types[1]), long(m_types[2])});
            // The point is packed as x in the high and y in the low 16 bits: 300,120 becomes 300 *
            // 65536 + 120 = 19660920.
            send(target, atoms.position,
                 {long(m_window), 0, (long(m_at.x()) << 16) | long(m_at.y()), long(m_time), long(atoms.actionCopy)});
            XEvent status{};
            if (!waitFor(atoms.status, status)) {
                m_outcome.trace = "no XdndStatus";
            } else {
                // Bit 0 of the second value is the target's yes or no to a drop.
                m_outcome.accepted = (status.xclient.data.l[1] & 1) != 0;
            }
            if (m_outcome.accepted) {
                send(target, atoms.drop, {long(m_window), 0, long(m_time), 0, 0});
                XEvent finished{};
                m_outcome.finished = waitFor(atoms.finished, finished);
                if (!m_outcome.finished)
                    m_outcome.trace = "no XdndFinished";
            } else {
                // Reached after a refusal and also after a timeout, since accepted is still false
                // then.
                send(target, atoms.leave, {long(m_window), 0, 0, 0, 0});
            }
        } else {
            m_outcome.trace = "no window with XdndAware under the point";
        }
        // Destroying the owner window gives up the selection, so this waits until the target has
        // finished or the time has run out.
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
        return m_outcome;
    }

private:
    // A timestamp from the server: a property change comes back with it.
    Time serverTime()
    {
        XChangeProperty(m_display, m_window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>("xdnd"), 4);
        XEvent event{};
        XWindowEvent(m_display, m_window, PropertyChangeMask, &event);
        return event.xproperty.time;
    }

    // The deepest window under the point that announces XdndAware (a top-level window
    // inside its window manager's frame).
    Window targetAt(Window root)
    {
        Window window = root;
        for (;;) {
            int x = 0, y = 0;
            Window child = None;
            if (!XTranslateCoordinates(m_display, root, window, m_at.x(), m_at.y(), &x, &y, &child) || child == None)
                return None;
            window = child;
            Atom type = None;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char *value = nullptr;
            if (XGetWindowProperty(m_display, window, m_atoms->aware, 0, 1, False, AnyPropertyType, &type, &format,
                                   &count, &left, &value) == Success &&
                value != nullptr) {
                // Freed before the count is looked at, because Xlib can return a buffer for an
                // empty property too.
                XFree(value);
                if (count > 0)
                    return window;
            }
        }
    }

    void send(Window target, Atom message, std::array<long, 5> data)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = message;
        // Xlib takes format 32 data as longs, even where a long has 64 bits.
        event.xclient.format = 32;
        for (std::size_t i = 0; i < data.size(); ++i)
            event.xclient.data.l[i] = data[i];
        // With an empty event mask the server delivers the event to the client that created the
        // target window.
        XSendEvent(m_display, target, False, NoEventMask, &event);
        XFlush(m_display);
    }

    // Waits for a client message of the type, answering requests for the data meanwhile.
    bool waitFor(Atom message, XEvent &found)
    {
        // Each wait has its own 20 seconds, so a drag that gets no XdndFinished can take that long
        // after its status came.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            // XNextEvent blocks on an empty queue, which would keep the deadline from being
            // checked.
            if (XPending(m_display) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            XEvent event{};
            XNextEvent(m_display, &event);
            if (event.type == SelectionRequest) {
                answer(event.xselectionrequest);
            } else if (event.type == ClientMessage && event.xclient.message_type == message) {
                // Events that are neither this message nor a selection request are dropped.
                found = event;
                return true;
            }
        }
        return false;
    }

    void answer(const XSelectionRequestEvent &request)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // Older requestors may leave the property None; the ICCCM convention is then to use the
        // target atom as the property name.
        reply.xselection.property = request.property == None ? request.target : request.property;
        const auto type = std::find(m_types.begin(), m_types.end(), request.target);
        // The None test keeps a request from matching the padding, whose index may lie past the
        // end of m_offer.
        if (request.target != None && type != m_types.end()) {
            const QByteArray &data = m_offer[type - m_types.begin()].second;
            XChangeProperty(m_display, request.requestor, reply.xselection.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
        } else if (request.target == m_atoms->targets) {
            // TARGETS lists itself and the real types without the padding: an offer of one type
            // gives two atoms.
            std::vector<Atom> offered{m_atoms->targets};
            for (const Atom t : m_types)
                if (t != None)
                    offered.push_back(t);
            XChangeProperty(m_display, request.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(offered.data()), int(offered.size()));
        } else {
            // A None property tells the requestor that the conversion was refused.
            reply.xselection.property = None;
        }
        // Sent after the property is written, as the requestor reads it on this notice.
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XFlush(m_display);
    }

    QPoint m_at;
    XdndOffer m_offer;
    std::vector<Atom> m_types;
    Display *m_display = nullptr;
    const Atoms *m_atoms = nullptr;
    Window m_window = None;
    Time m_time = CurrentTime;
    XdndOutcome m_outcome;
};

} // namespace

std::future<XdndOutcome> xdndDrag(QPoint at, const XdndOffer &offer)
{
    // Both arguments are captured by copy, since the thread may outlive the caller's offer. The
    // future's destructor waits for the thread to end.
    return std::async(std::launch::async, [at, offer] { return Source(at, offer).run(); });
}
