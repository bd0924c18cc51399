// gnome_portal.h - the RemoteDesktop portal from a host application, over sd-bus.
//
// The sequence (xdg-desktop-portal 1.20, RemoteDesktop version 2):
//   Registry.Register(app id)          before any other portal call on this connection
//   CreateSession -> Request.Response  session_handle
//   SelectDevices(types, persist_mode, restore_token) -> Response
//   Start -> Response                  devices, restore_token (the dialog, unless the token restores)
//   ConnectToEIS -> a socket for libei
// Every Request's Response is awaited on the bus with a deadline; a Session.Closed signal
// (the user stopped sharing, the compositor ended it) is recorded.
#pragma once

#include <cstdint>
#include <string>

struct sd_bus;

namespace kf::gnome {

struct PortalResult {
    bool ok = false;
    uint32_t response = 2;  // 0 success, 1 cancelled by the user, 2 other
    std::string error;      // a D-Bus error or a protocol fault, for the message
};

class RemoteDesktop {
public:
    RemoteDesktop();
    ~RemoteDesktop();
    RemoteDesktop(const RemoteDesktop&) = delete;
    RemoteDesktop& operator=(const RemoteDesktop&) = delete;

    PortalResult Connect();  // the session bus
    PortalResult Register(const std::string& app_id);
    // The interface's version and device types (0 when the portal has no RemoteDesktop).
    PortalResult Probe(uint32_t* version, uint32_t* device_types);
    PortalResult CreateSession();
    PortalResult SelectDevices(uint32_t types, uint32_t persist_mode, const std::string& restore_token);
    PortalResult Start(int timeout_s);   // waits for the user's answer
    PortalResult ConnectToEis(int* fd);  // a new descriptor, the caller's
    void Close();

    // What Start handed back.
    uint32_t devices = 0;
    std::string restore_token;
    uint32_t persist_mode = 0;

    bool session_closed = false;  // Session.Closed came
    int BusFd() const;
    bool Process();  // handles what the bus has (signals); false once the bus is gone

private:
    std::string NewToken(const char* what);

    sd_bus* bus_ = nullptr;
    std::string sender_part_;  // the unique name, ':' dropped and '.' as '_'
    std::string session_;
    unsigned serial_ = 0;
    void* closed_slot_ = nullptr;
};

}  // namespace kf::gnome
