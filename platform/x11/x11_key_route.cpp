#include "platform/x11/x11_key_route.h"

#include "platform/x11/x11_errors.h"

// The requests are written here as Xlib writes its own (XGetWindowAttributes sends two
// and waits once, the same way): Xlibint.h comes last, for it defines min and max.
#include <X11/Xlibint.h>

namespace kf::x11 {

namespace {

// The answers of the requests sent ahead of the one that is waited for.
struct Ahead {
    unsigned long grab_request = 0;   // 0: not sent
    unsigned long attrs_request = 0;  // 0: not sent
    int grab_status = GrabNotViewable;
    int map_state = IsUnmapped;       // a window that has gone answers with an error: unmapped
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
    return False;
}

}  // namespace

KeyRouteProbe::KeyRouteProbe(::Display* dpy) : dpy_(dpy) {
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;  // no window manager ever deals with it
    never_mapped_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                  CWOverrideRedirect, &attrs);
}

KeyRouteProbe::~KeyRouteProbe() { XDestroyWindow(dpy_, never_mapped_); }

KeyRoute KeyRouteProbe::Ask(::Window target, bool ask_grab) {
    InstallErrorHandlers();  // a target that has gone must not end the program
    ErrorTrap trap(dpy_);    // its BadWindow is no concern: it is not shown
    ::Display* dpy = dpy_;   // the request macros name it so
    Ahead ahead;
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
    return route;
}

}  // namespace kf::x11
