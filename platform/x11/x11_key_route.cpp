#include "platform/x11/x11_key_route.h"

#include "platform/x11/x11_errors.h"

// The requests are written here as Xlib writes its own (XGetWindowAttributes sends two
// and waits once, the same way): Xlibint.h comes last, for it defines min and max.
#include <X11/Xlibint.h>

#include <vector>

namespace kf::x11 {

namespace {

// The parent asked of a window on a way up.
struct ParentAsked {
    unsigned long request;
    ::Window parent;  // None until answered: a window that has gone answers with an error
};

// The answers of the requests sent ahead of the one that is waited for.
struct Ahead {
    unsigned long grab_request = 0;   // 0: not sent
    unsigned long attrs_request = 0;  // 0: not sent
    int grab_status = GrabNotViewable;
    int map_state = IsUnmapped;        // a window that has gone answers with an error: unmapped
    std::vector<ParentAsked> parents;  // the target's way first, then the focus's
};

// Called by Xlib for every reply that nobody waits for; true when it was one of ours.
Bool TakeAhead(::Display* dpy, xReply* rep, char* buf, int len, XPointer data) {
    Ahead* ahead = reinterpret_cast<Ahead*>(data);
    const unsigned long request = dpy->last_request_read;
    if (rep->generic.type != X_Reply) return False;  // errors go to the error handler
    if (ahead->grab_request != 0 && request == ahead->grab_request) {
        xGrabKeyboardReply reply;
        const auto* r = reinterpret_cast<const xGrabKeyboardReply*>(
            _XGetAsyncReply(dpy, reinterpret_cast<char*>(&reply), rep, buf, len, 0, True));
        ahead->grab_status = r->status;
        return True;
    }
    if (ahead->attrs_request != 0 && request == ahead->attrs_request) {
        xGetWindowAttributesReply reply;
        const auto* r = reinterpret_cast<const xGetWindowAttributesReply*>(
            _XGetAsyncReply(dpy, reinterpret_cast<char*>(&reply), rep, buf, len,
                            (SIZEOF(xGetWindowAttributesReply) - SIZEOF(xReply)) >> 2, True));
        ahead->map_state = r->mapState;
        return True;
    }
    for (ParentAsked& asked : ahead->parents) {
        if (request != asked.request) continue;
        xQueryTreeReply reply;
        // The list of children that follows is skipped.
        const auto* r = reinterpret_cast<const xQueryTreeReply*>(
            _XGetAsyncReply(dpy, reinterpret_cast<char*>(&reply), rep, buf, len,
                            (SIZEOF(xQueryTreeReply) - SIZEOF(xReply)) >> 2, True));
        asked.parent = r->parent;
        return True;
    }
    return False;
}

// Asks the parent of every window on the way (Xlibint.h's macros, under the display's lock).
void AskParents(::Display* dpy, const WayUp& way, Ahead* ahead) {
    for (::Window w : way.below_top) {
        xResourceReq* req;
        GetResReq(QueryTree, w, req);
        ahead->parents.push_back({dpy->request, None});
    }
}

// Whether the answers from `from` on show the way as it was found.
bool Holds(const WayUp& way, const Ahead& ahead, size_t from) {
    if (way.top == None) return false;
    for (size_t i = 0; i < way.below_top.size(); ++i) {
        const ::Window next = i + 1 < way.below_top.size() ? way.below_top[i + 1] : way.top;
        if (ahead.parents[from + i].parent != next) return false;
    }
    return true;
}

}  // namespace

KeyRouteProbe::KeyRouteProbe(::Display* dpy) : dpy_(dpy) {
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;  // no window manager ever deals with it
    never_mapped_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                  CWOverrideRedirect, &attrs);
}

KeyRouteProbe::~KeyRouteProbe() { XDestroyWindow(dpy_, never_mapped_); }

KeyRoute KeyRouteProbe::Ask(::Window target, bool ask_grab, const WayUp* target_way, const WayUp* focus_way) {
    InstallErrorHandlers();  // a target that has gone must not end the program
    ErrorTrap trap(dpy_);    // its BadWindow is no concern: it is not shown
    ::Display* dpy = dpy_;   // the request macros name it so
    Ahead ahead;
    ahead.parents.reserve((target_way ? target_way->below_top.size() : 0) +
                          (focus_way ? focus_way->below_top.size() : 0));
    _XAsyncHandler async;
    LockDisplay(dpy);
    async.next = dpy->async_handlers;
    async.handler = TakeAhead;
    async.data = reinterpret_cast<XPointer>(&ahead);
    dpy->async_handlers = &async;
    if (ask_grab) {
        xGrabKeyboardReq* req;
        GetReq(GrabKeyboard, req);
        req->grabWindow = never_mapped_;
        req->ownerEvents = False;
        req->pointerMode = GrabModeAsync;
        req->keyboardMode = GrabModeAsync;
        req->time = CurrentTime;
        ahead.grab_request = dpy->request;
    }
    if (target != None) {
        xResourceReq* req;
        GetResReq(GetWindowAttributes, target, req);
        ahead.attrs_request = dpy->request;
    }
    if (target_way) AskParents(dpy, *target_way, &ahead);
    if (focus_way) AskParents(dpy, *focus_way, &ahead);
    xGetInputFocusReply focus_reply;
    xReq* req;
    GetEmptyReq(GetInputFocus, req);
    (void)req;
    ::Window focus = None;
    if (_XReply(dpy, reinterpret_cast<xReply*>(&focus_reply), 0, xTrue)) focus = focus_reply.focus;
    DeqAsyncHandler(dpy, &async);
    UnlockDisplay(dpy);
    SyncHandle();
    KeyRoute route;
    route.focus = focus;
    route.keyboard_grabbed = ask_grab && ahead.grab_status == AlreadyGrabbed;
    route.target_shown = target == None || ahead.map_state == IsViewable;
    const size_t focus_from = target_way ? target_way->below_top.size() : 0;
    route.target_way_holds = target_way && Holds(*target_way, ahead, 0);
    route.focus_way_holds = focus_way && Holds(*focus_way, ahead, focus_from);
    return route;
}

}  // namespace kf::x11
