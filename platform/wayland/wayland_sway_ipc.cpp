#include "platform/wayland/wayland_sway_ipc.h"

#include "platform/wayland/wayland_json.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace kf::wayland {

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr size_t kHeader = sizeof kMagic + 8;  // magic, payload length, message type
// A reply larger than this is not one that sway gives for a desktop: the connection is
// dropped rather than the memory spent.
constexpr uint32_t kMaxReply = 64u << 20;
// How long an answer may take: the IPC runs on sway's one thread, which answers at
// once unless it hangs, and a pad that waits for a hung compositor helps nobody.
constexpr int kReplyTimeoutMs = 1000;

struct Rect {
    int64_t x = 0, y = 0, width = 0, height = 0;
    bool Holds(int64_t px, int64_t py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

Rect RectOf(const Json& node) {
    const Json& r = node["rect"];
    return {r["x"].Int(), r["y"].Int(), r["width"].Int(), r["height"].Int()};
}

// A view: a container that holds a client's surface (sway gives it a pid), as against
// the containers that only split the space among others; its id is positive (0 is
// "none" to the callers).
bool IsView(const Json& node) {
    return (node["type"].String() == "con" || node["type"].String() == "floating_con") &&
           node["pid"].kind() == Json::Kind::Number && node["id"].Int() > 0;
}

const Json* ChildWithId(const Json& node, int64_t id) {
    for (const Json& child : node["nodes"].Elements())
        if (child["id"].Int() == id) return &child;
    return nullptr;
}

// The first id of a node's focus list: the child it shows (an output's workspace) or
// the one that has the focus.
int64_t FirstFocus(const Json& node) {
    const auto& focus = node["focus"].Elements();
    return focus.empty() ? 0 : focus.front().Int();
}

const Json* FullscreenViewIn(const Json& node) {
    if (IsView(node) && node["fullscreen_mode"].Int() != 0 && node["visible"].Bool()) return &node;
    for (const char* list : {"floating_nodes", "nodes"})
        for (const Json& child : node[list].Elements())
            if (const Json* found = FullscreenViewIn(child)) return found;
    return nullptr;
}

// The visible view at the point among a node and its children: floating ones first,
// from the last (on top) down, then the tiled ones.
const Json* ViewAtIn(const Json& node, int64_t x, int64_t y) {
    const auto& floating = node["floating_nodes"].Elements();
    for (auto it = floating.rbegin(); it != floating.rend(); ++it)
        if (const Json* found = ViewAtIn(*it, x, y)) return found;
    if (IsView(node)) return node["visible"].Bool() && RectOf(node).Holds(x, y) ? &node : nullptr;
    for (const Json& child : node["nodes"].Elements())
        if (const Json* found = ViewAtIn(child, x, y)) return found;
    return nullptr;
}

SwayView ViewOf(const Json& node) {
    SwayView view;
    view.con_id = node["id"].Int();
    view.app_id = node["app_id"].String();
    if (view.app_id.empty()) view.app_id = node["window_properties"]["class"].String();
    view.title = node["name"].String();
    return view;
}

}  // namespace

namespace {

// The name of the workspace that holds the container, under node (whose workspace, if
// it lies in one, is named `workspace`); null when it is not there.
const std::string* WorkspaceOf(const Json& node, int64_t con_id, const std::string* workspace) {
    if (node["type"].String() == "workspace") workspace = &node["name"].String();
    if (node["id"].Int() == con_id) return workspace;
    for (const char* list : {"nodes", "floating_nodes"})
        for (const Json& child : node[list].Elements())
            if (const std::string* found = WorkspaceOf(child, con_id, workspace)) return found;
    return nullptr;
}

}  // namespace

int64_t SwayFocused(const Json& tree) {
    if (tree["focused"].Bool()) return IsView(tree) ? tree["id"].Int() : 0;
    for (const char* list : {"nodes", "floating_nodes"})
        for (const Json& child : tree[list].Elements())
            if (const int64_t id = SwayFocused(child)) return id;
    return 0;
}

bool SwayHidden(const Json& tree, int64_t con_id) {
    const std::string* workspace = con_id > 0 ? WorkspaceOf(tree, con_id, nullptr) : nullptr;
    return workspace != nullptr && *workspace == "__i3_scratch";
}

SwayView SwayViewAt(const Json& tree, int64_t x, int64_t y) {
    for (const Json& output : tree["nodes"].Elements()) {
        // the scratchpad's output __i3 has a rectangle too, on top of a real one
        if (output["type"].String() != "output" || output["name"].String() == "__i3" || !RectOf(output).Holds(x, y))
            continue;
        // the workspace that the output shows
        const Json* workspace = ChildWithId(output, FirstFocus(output));
        if (!workspace) return {};
        if (const Json* full = FullscreenViewIn(*workspace)) return ViewOf(*full);
        if (const Json* view = ViewAtIn(*workspace, x, y)) return ViewOf(*view);
        return {};
    }
    return {};
}

SwayIpc::SwayIpc() {
    const char* path = std::getenv("SWAYSOCK");
    if (path && *path && std::strlen(path) < sizeof(sockaddr_un{}.sun_path)) path_ = path;
}

SwayIpc::~SwayIpc() { Close(); }

void SwayIpc::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool SwayIpc::Connect() {
    if (fd_ >= 0) return true;
    if (path_.empty()) return false;
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        Close();
        return false;
    }
    return true;
}

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, char* data, size_t size, std::chrono::steady_clock::time_point until) {
    while (size > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// One request and its reply.  Anything amiss (a closed socket, a reply of another
// type, a timeout) drops the connection, so that the next question starts clean.
bool SwayIpc::Ask(uint32_t type, std::string_view payload, std::string* reply) {
    if (!Connect()) return false;
    char header[kHeader];
    const uint32_t length = static_cast<uint32_t>(payload.size());
    std::memcpy(header, kMagic, sizeof kMagic);
    std::memcpy(header + sizeof kMagic, &length, 4);
    std::memcpy(header + sizeof kMagic + 4, &type, 4);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
    uint32_t reply_length = 0, reply_type = 0;
    bool ok = WriteAll(fd_, header, kHeader) && WriteAll(fd_, payload.data(), payload.size()) &&
              ReadAll(fd_, header, kHeader, until) && std::memcmp(header, kMagic, sizeof kMagic) == 0;
    if (ok) {
        std::memcpy(&reply_length, header + sizeof kMagic, 4);
        std::memcpy(&reply_type, header + sizeof kMagic + 4, 4);
        ok = reply_type == type && reply_length <= kMaxReply;
    }
    if (ok) {
        reply->assign(reply_length, '\0');
        ok = ReadAll(fd_, reply->data(), reply_length, until);
    }
    if (!ok) Close();
    return ok;
}

SwayView SwayIpc::ViewAt(int64_t x, int64_t y) {
    std::string reply;
    Json tree;
    if (!Ask(kGetTree, {}, &reply) || !Json::Parse(reply, &tree)) return {};
    return SwayViewAt(tree, x, y);
}

bool SwayIpc::Hidden(int64_t con_id) {
    std::string reply;
    Json tree;
    return Ask(kGetTree, {}, &reply) && Json::Parse(reply, &tree) && SwayHidden(tree, con_id);
}

int64_t SwayIpc::Focused() {
    std::string reply;
    Json tree;
    return Ask(kGetTree, {}, &reply) && Json::Parse(reply, &tree) ? SwayFocused(tree) : 0;
}

bool SwayIpc::Focus(int64_t con_id) {
    if (con_id <= 0) return false;
    const std::string command = "[con_id=" + std::to_string(con_id) + "] focus";
    std::string reply;
    Json result;
    if (!Ask(kRunCommand, command, &reply) || !Json::Parse(reply, &result)) return false;
    const auto& outcomes = result.Elements();
    return !outcomes.empty() && outcomes.front()["success"].Bool();
}

}  // namespace kf::wayland
