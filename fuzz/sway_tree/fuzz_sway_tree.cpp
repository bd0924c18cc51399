// fuzz_sway_tree.cpp - libFuzzer target: any bytes as a reply of sway's IPC.  The reader
// either fails as a whole or gives a tree, and the search for the view at a point goes
// through any tree without reading outside it, whatever its shape (members missing or
// of the wrong kind, ids that name nothing, nesting as deep as the reader allows).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/wayland/wayland_json.h"
#include "platform/wayland/wayland_sway_ipc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kf::wayland::Json tree;
    if (!kf::wayland::Json::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &tree)) {
        if (tree.kind() != kf::wayland::Json::Kind::Null) std::abort();
        return 0;
    }
    const int points[][2] = {{0, 0}, {10, 10}, {639, 399}, {1279, 799}, {-1, 5}, {100000, 100000}};
    for (const auto& p : points) {
        const kf::wayland::SwayView view = kf::wayland::SwayViewAt(tree, p[0], p[1]);
        if (view.con_id == 0 && (!view.app_id.empty() || !view.title.empty())) std::abort();
    }
    return 0;
}
