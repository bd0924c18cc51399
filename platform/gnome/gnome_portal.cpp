// gnome_portal.cpp - the RemoteDesktop portal over sd-bus (see gnome_portal.h).
#include "platform/gnome/gnome_portal.h"

#include <systemd/sd-bus.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <functional>

namespace kf::gnome {
namespace {

constexpr const char* kDest = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRd = "org.freedesktop.portal.RemoteDesktop";

// Takes r as a negative errno, hence strerror(-r). A set bus error is preferred, as it names the
// portal's own reason. The text is copied out of e, so callers must free e after this call, not
// before. The response keeps its default of 2.
PortalResult Fail(const std::string& what, int r, const sd_bus_error* e = nullptr) {
    PortalResult res;
    res.error =
        what + ": " +
        (e != nullptr && sd_bus_error_is_set(e) ? std::string(e->name) + ": " + e->message : std::string(strerror(-r)));
    return res;
}

PortalResult Ok() {
    PortalResult r;
    r.ok = true;
    r.response = 0;
    return r;
}

// Walks the a{sv} at the message's read position; each value is handed to `each` with the
// message positioned inside the variant, whose contents signature is given.
int ReadVardict(sd_bus_message* m, const std::function<int(const char* key, const char* sig)>& each) {
    // What `each` returns steers the walk: above 0 means it has read the value, 0 means it left
    // the value untouched and the value is skipped here, and below 0 ends the walk with that
    // error. A callback that reads the value and still returns 0 would put the read position out
    // of step with the containers.
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    if (r < 0) return r;
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* key = nullptr;
        if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
        char type = 0;
        const char* contents = nullptr;
        if ((r = sd_bus_message_peek_type(m, &type, &contents)) < 0) return r;
        if ((r = sd_bus_message_enter_container(m, 'v', contents)) < 0) return r;
        r = each(key, contents);
        if (r == 0) r = sd_bus_message_skip(m, contents);
        if (r < 0) return r;
        // The variant and its dictionary entry must both be left before the next entry can be
        // entered.
        if ((r = sd_bus_message_exit_container(m)) < 0) return r;  // v
        if ((r = sd_bus_message_exit_container(m)) < 0) return r;  // e
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(m);
}

// The userdata is the address of RemoteDesktop::session_closed, registered in CreateSession. The
// flag is set whenever the bus is processed, be it by Process or by a Wait for some other
// response.
int OnClosed(sd_bus_message*, void* userdata, sd_bus_error*) {
    *static_cast<bool*>(userdata) = true;
    return 0;
}

struct Waiter {
    sd_bus_message* msg = nullptr;
};

int OnResponse(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* w = static_cast<Waiter*>(userdata);
    // The bus gives up its own reference after the callback, so one is taken here to keep the
    // message readable once Wait returns. Only the first response is kept; Call's destructor drops
    // the reference.
    if (w->msg == nullptr) w->msg = sd_bus_message_ref(m);
    return 0;
}

}  // namespace

RemoteDesktop::RemoteDesktop() = default;

RemoteDesktop::~RemoteDesktop() {
    // The session must be closed while the bus is still there, since Close makes a method call on
    // it.
    Close();
    if (bus_ != nullptr) sd_bus_flush_close_unref(bus_);
}

PortalResult RemoteDesktop::Connect() {
    int r = sd_bus_open_user(&bus_);
    if (r < 0) return Fail("no session bus", r);
    const char* unique = nullptr;
    r = sd_bus_get_unique_name(bus_, &unique);
    if (r < 0) return Fail("no unique name", r);
    // Starts after the leading ':' and turns dots into underscores, as the portal does when it
    // builds request paths: ":1.42" becomes "1_42". The characters are appended to sender_part_,
    // so Connect is meant to run once per object, and before any request.
    for (const char* p = unique + 1; *p != '\0'; ++p) sender_part_ += *p == '.' ? '_' : *p;
    return Ok();
}

int RemoteDesktop::BusFd() const { return sd_bus_get_fd(bus_); }

bool RemoteDesktop::Process() {
    int r = 0;
    // sd_bus_process handles at most one step per call and returns above 0 while there may be
    // more, so the loop drains the queue. 0 means nothing is left, and a negative value is a bus
    // error.
    while ((r = sd_bus_process(bus_, nullptr)) > 0) {
    }
    return r >= 0;
}

// The serial keeps tokens apart within the process: for "req", process 1234 and a first call this
// gives "kf_req1234_1". Tokens become the last element of an object path, so `what` may hold only
// letters, digits and underscores.
std::string RemoteDesktop::NewToken(const char* what) {
    return std::string("kf_") + what + std::to_string(getpid()) + "_" + std::to_string(++serial_);
}

PortalResult RemoteDesktop::Register(const std::string& app_id) {
    sd_bus_error e = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // The final 0 is the number of entries in the options dictionary, which is sent empty.
    int r = sd_bus_call_method(bus_, kDest, kPath, "org.freedesktop.host.portal.Registry", "Register", &e, &reply,
                               "sa{sv}", app_id.c_str(), 0);
    PortalResult res = r < 0 ? Fail("Registry.Register", r, &e) : Ok();
    sd_bus_error_free(&e);
    sd_bus_message_unref(reply);
    return res;
}

PortalResult RemoteDesktop::Probe(uint32_t* version, uint32_t* device_types) {
    *version = 0;
    *device_types = 0;
    sd_bus_error e = SD_BUS_ERROR_NULL;
    int r = sd_bus_get_property_trivial(bus_, kDest, kPath, kRd, "version", &e, 'u', version);
    // A failure here returns before the device types are asked for, so both outputs then stay 0.
    if (r < 0) {
        PortalResult res = Fail("RemoteDesktop version", r, &e);
        sd_bus_error_free(&e);
        return res;
    }
    r = sd_bus_get_property_trivial(bus_, kDest, kPath, kRd, "AvailableDeviceTypes", &e, 'u', device_types);
    PortalResult res = r < 0 ? Fail("RemoteDesktop AvailableDeviceTypes", r, &e) : Ok();
    sd_bus_error_free(&e);
    return res;
}

namespace {

// One request: a match for its Response first (the path is known from the sender and the
// token), then the call, then the wait.
struct Call {
    sd_bus* bus;
    Waiter waiter;
    sd_bus_slot* slot = nullptr;
    // Dropping the slot removes the match. This has to happen before the waiter goes, because the
    // match holds the waiter's address; for the same reason a Call must stay where it is once
    // Match has run.
    ~Call() {
        sd_bus_slot_unref(slot);
        sd_bus_message_unref(waiter.msg);
    }
    int Match(const std::string& path) {
        return sd_bus_match_signal(bus, &slot, kDest, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                   OnResponse, &waiter);
    }
    // 1 when the response came, 0 on timeout, < 0 on a bus error.
    int Wait(int timeout_s) {
        // The deadline is fixed once, so other traffic on the bus does not restart the clock: with
        // 30 seconds allowed and 12 gone, the next sd_bus_wait gets at most 18.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
        while (waiter.msg == nullptr) {
            int r = sd_bus_process(bus, nullptr);
            if (r < 0) return r;
            // One message was handled and more may already be queued, so process again before
            // sleeping; the response may be among them.
            if (r > 0) continue;
            auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return 0;
            r = sd_bus_wait(bus, static_cast<uint64_t>(left.count()));
            if (r < 0) return r;
        }
        return 1;
    }
};

}  // namespace

PortalResult RemoteDesktop::CreateSession() {
    std::string tok = NewToken("req");
    std::string stok = NewToken("session");
    Call c{bus_, {}};
    // The same path the portal builds from the caller's unique name and handle_token. Knowing it
    // ahead lets the match be in place before the call, so that a quick response cannot slip past.
    std::string path = std::string(kPath) + "/request/" + sender_part_ + "/" + tok;
    int r = c.Match(path);
    if (r < 0) return Fail("match", r);
    sd_bus_error e = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    r = sd_bus_call_method(bus_, kDest, kPath, kRd, "CreateSession", &e, &reply, "a{sv}", 2, "handle_token", "s",
                           tok.c_str(), "session_handle_token", "s", stok.c_str());
    sd_bus_message_unref(reply);
    if (r < 0) {
        PortalResult res = Fail("CreateSession", r, &e);
        sd_bus_error_free(&e);
        return res;
    }
    // The method's reply only acknowledges the request; the session handle comes in the Response
    // signal.
    r = c.Wait(30);
    if (r <= 0) return Fail("CreateSession: no response", r == 0 ? -ETIMEDOUT : r);
    // Preset to 2, so a response whose code cannot be read counts as refused.
    uint32_t response = 2;
    sd_bus_message_read(c.waiter.msg, "u", &response);
    PortalResult res;
    res.response = response;
    if (response != 0) {
        res.error = "CreateSession refused (response " + std::to_string(response) + ")";
        return res;
    }
    ReadVardict(c.waiter.msg, [&](const char* key, const char* sig) {
        // The handle is taken as either a string or an object path, and is read with whichever
        // type the variant holds.
        if (strcmp(key, "session_handle") == 0 && (sig[0] == 's' || sig[0] == 'o')) {
            const char* v = nullptr;
            int rr = sd_bus_message_read_basic(c.waiter.msg, sig[0], &v);
            // v points into the message, which goes away with c, so the text is copied into
            // session_.
            if (rr >= 0) session_ = v;
            return rr < 0 ? rr : 1;
        }
        return 0;
    });
    if (session_.empty()) {
        res.error = "CreateSession: no session_handle in the response";
        return res;
    }
    // The match can be made only now that the session's path is known. It keeps the address of
    // session_closed, so Close drops it before this object ends.
    r = sd_bus_match_signal(bus_, reinterpret_cast<sd_bus_slot**>(&closed_slot_), kDest, session_.c_str(),
                            "org.freedesktop.portal.Session", "Closed", OnClosed, &session_closed);
    if (r < 0) return Fail("match Session.Closed", r);
    return Ok();
}

PortalResult RemoteDesktop::SelectDevices(uint32_t types, uint32_t persist, const std::string& restore_token) {
    std::string tok = NewToken("req");
    Call c{bus_, {}};
    int r = c.Match(std::string(kPath) + "/request/" + sender_part_ + "/" + tok);
    if (r < 0) return Fail("match", r);
    sd_bus_message* m = nullptr;
    r = sd_bus_message_new_method_call(bus_, &m, kDest, kPath, kRd, "SelectDevices");
    // Each step runs only if the one before succeeded, so r holds the first failure and a single
    // check after the chain covers them all.
    if (r >= 0) r = sd_bus_message_append(m, "o", session_.c_str());
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "{sv}");
    if (r >= 0) r = sd_bus_message_append(m, "{sv}", "handle_token", "s", tok.c_str());
    if (r >= 0) r = sd_bus_message_append(m, "{sv}", "types", "u", types);
    if (r >= 0) r = sd_bus_message_append(m, "{sv}", "persist_mode", "u", persist);
    // Without a saved token the option is left out altogether instead of being sent empty.
    if (r >= 0 && !restore_token.empty())
        r = sd_bus_message_append(m, "{sv}", "restore_token", "s", restore_token.c_str());
    if (r >= 0) r = sd_bus_message_close_container(m);
    if (r < 0) {
        sd_bus_message_unref(m);
        return Fail("SelectDevices message", r);
    }
    sd_bus_error e = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    r = sd_bus_call(bus_, m, 0, &e, &reply);
    sd_bus_message_unref(m);
    sd_bus_message_unref(reply);
    if (r < 0) {
        PortalResult res = Fail("SelectDevices", r, &e);
        sd_bus_error_free(&e);
        return res;
    }
    r = c.Wait(30);
    if (r <= 0) return Fail("SelectDevices: no response", r == 0 ? -ETIMEDOUT : r);
    uint32_t response = 2;
    sd_bus_message_read(c.waiter.msg, "u", &response);
    if (response != 0) {
        PortalResult res;
        res.response = response;
        res.error = "SelectDevices refused (response " + std::to_string(response) + ")";
        return res;
    }
    return Ok();
}

PortalResult RemoteDesktop::Start(int timeout_s) {
    std::string tok = NewToken("req");
    Call c{bus_, {}};
    int r = c.Match(std::string(kPath) + "/request/" + sender_part_ + "/" + tok);
    if (r < 0) return Fail("match", r);
    sd_bus_error e = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // The empty string is the parent window, meaning none, and the 1 is the number of options that
    // follow.
    r = sd_bus_call_method(bus_, kDest, kPath, kRd, "Start", &e, &reply, "osa{sv}", session_.c_str(), "", 1,
                           "handle_token", "s", tok.c_str());
    sd_bus_message_unref(reply);
    if (r < 0) {
        PortalResult res = Fail("Start", r, &e);
        sd_bus_error_free(&e);
        return res;
    }
    // The wait lasts as long as the caller allows, since a person may have to answer a dialog
    // first; the other requests use a fixed 30 seconds.
    r = c.Wait(timeout_s);
    if (r <= 0) {
        // give up cleanly: close the request (its dialog) and the session, or the dialog stays
        std::string req = std::string(kPath) + "/request/" + sender_part_ + "/" + tok;
        // The reply and any error are ignored here: the result is a failure either way.
        sd_bus_call_method(bus_, kDest, req.c_str(), "org.freedesktop.portal.Request", "Close", nullptr, nullptr, "");
        return Fail("Start: no answer from the user", r == 0 ? -ETIMEDOUT : r);
    }
    uint32_t response = 2;
    sd_bus_message_read(c.waiter.msg, "u", &response);
    PortalResult res;
    res.response = response;
    if (response != 0) {
        res.error = response == 1 ? "the user refused" : "the portal ended the request (response 2)";
        return res;
    }
    // Cleared first, so that a token from an earlier Start is not taken for this one's when the
    // response carries none.
    restore_token.clear();
    ReadVardict(c.waiter.msg, [&](const char* key, const char* sig) {
        if (strcmp(key, "devices") == 0 && sig[0] == 'u')
            return sd_bus_message_read_basic(c.waiter.msg, 'u', &devices) < 0 ? -1 : 1;
        if (strcmp(key, "persist_mode") == 0 && sig[0] == 'u')
            return sd_bus_message_read_basic(c.waiter.msg, 'u', &persist_mode) < 0 ? -1 : 1;
        if (strcmp(key, "restore_token") == 0 && sig[0] == 's') {
            const char* v = nullptr;
            int rr = sd_bus_message_read_basic(c.waiter.msg, 's', &v);
            if (rr >= 0) restore_token = v;
            return rr < 0 ? rr : 1;
        }
        return 0;
    });
    return Ok();
}

PortalResult RemoteDesktop::ConnectToEis(int* fd) {
    sd_bus_error e = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(bus_, kDest, kPath, kRd, "ConnectToEIS", &e, &reply, "oa{sv}", session_.c_str(), 0);
    if (r < 0) {
        PortalResult res = Fail("ConnectToEIS", r, &e);
        sd_bus_error_free(&e);
        return res;
    }
    int got = -1;
    r = sd_bus_message_read(reply, "h", &got);
    // The copy has to be made before the message is released, as that closes `got`. The 3 asks for
    // the lowest free descriptor from 3 up, which keeps the socket off standard input, output and
    // error.
    if (r >= 0) *fd = fcntl(got, F_DUPFD_CLOEXEC, 3);  // the message owns `got`
    sd_bus_message_unref(reply);
    if (r < 0 || *fd < 0) return Fail("ConnectToEIS reply", r < 0 ? r : -errno);
    return Ok();
}

// May be called more than once: the slot is set to null and session_ is emptied, so the
// destructor's call after an explicit one does nothing.
void RemoteDesktop::Close() {
    if (closed_slot_ != nullptr) {
        sd_bus_slot_unref(static_cast<sd_bus_slot*>(closed_slot_));
        closed_slot_ = nullptr;
    }
    if (bus_ != nullptr && !session_.empty()) {
        sd_bus_call_method(bus_, kDest, session_.c_str(), "org.freedesktop.portal.Session", "Close", nullptr, nullptr,
                           "");
        session_.clear();
    }
}

}  // namespace kf::gnome
