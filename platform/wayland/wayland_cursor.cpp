// wayland_cursor.cpp - the cursor's pictures and the theme's arrows.
#include "platform/wayland/wayland_cursor.h"

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/wayland/wayland_cursor_scale.h"
#include "resources/bitmap_array.h"

namespace kf::wayland {

// The surface goes first, so that no buffer is freed while still attached to it. All of these are
// Wayland objects, so the connection must outlive the cursor.
Cursor::~Cursor() {
    if (surface_ != nullptr) wl_surface_destroy(surface_);
    for (auto& entry : images_) FreeShmBuffer(&entry.second);
    if (theme_ != nullptr) wl_cursor_theme_destroy(theme_);
}

// Tries the shape's own picture and falls back to the theme when there is none or its buffer
// cannot be made. Without a pointer on the seat it does nothing.
void Cursor::Show(uint32_t enter_serial, HPOINTER shape, bool moving, int scale) {
    if (c_.pointer == nullptr) return;
    // One surface serves both paths below, which use it without a null check.
    if (surface_ == nullptr) surface_ = wl_compositor_create_surface(c_.compositor);
    if (shape != 0 && ShowPicture(enter_serial, shape, scale < 1 ? 1 : scale)) return;
    ShowThemed(enter_serial, moving);
}

// False when the shape is not a picture, or its buffer cannot be made.
bool Cursor::ShowPicture(uint32_t enter_serial, HPOINTER shape, int scale) {
    core::PointerView view;
    if (!core::ViewPointer(shape, &view) || view.kind != core::PointerKind::Resource || view.image == nullptr ||
        view.image->width <= 0 || view.image->height <= 0)
        return false;
    // The scale is part of the key: a shape shown at scales 1 and 2 keeps two buffers, both held
    // until the destructor.
    const auto key = std::make_pair(shape, scale);
    auto it = images_.find(key);
    if (it == images_.end()) {
        // Made in its place in the map, whose nodes stay put: the buffer's release
        // writes into it.
        it = images_.try_emplace(key).first;
        ShmBuffer& buffer = it->second;
        const int w = view.image->width, h = view.image->height;
        const std::vector<uint32_t> pixels = PixelsAtScale(CursorPixels(*view.image), w, h, scale);
        if (pixels.empty() || !MakeShmBuffer(c_.shm, w * scale, h * scale, &buffer)) {
            // An entry left here without a buffer would be taken for a finished picture by the
            // next call.
            images_.erase(it);
            return false;
        }
        std::memcpy(buffer.data, pixels.data(), pixels.size() * 4);
        int hx = 0, hy = 0;
        CursorHotSpot(*view.image, &hx, &hy);
        // Kept by shape alone, since the hot spot is in unscaled pixels and so the same at every
        // scale.
        hot_spots_[shape] = {hx, hy};
    }
    // the hot spot in the surface's (logical) pixels, which are the picture's
    wl_surface_set_buffer_scale(surface_, scale);
    wl_surface_attach(surface_, it->second.buffer, 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, it->second.width, it->second.height);
    wl_surface_commit(surface_);
    wl_pointer_set_cursor(c_.pointer, enter_serial, surface_, hot_spots_[shape].first, hot_spots_[shape].second);
    return true;
}

void Cursor::ShowThemed(uint32_t enter_serial, bool moving) {
    int scale = c_.screen.scale;
    // The theme is loaded again when the scale changes; after a failed load theme_ stays null, so
    // the next call tries again.
    if (theme_ == nullptr || theme_scale_ != scale) {
        if (theme_ != nullptr) wl_cursor_theme_destroy(theme_);
        const char* size_text = std::getenv("XCURSOR_SIZE");
        int size = size_text != nullptr ? std::atoi(size_text) : 0;
        // An unset or non-numeric XCURSOR_SIZE gives 0 and ends up here too. The load multiplies
        // by the scale: 24 at scale 2 asks for 48 pixels.
        if (size <= 0 || size > 256) size = 24;
        theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size * scale, c_.shm);
        theme_scale_ = scale;
    }
    wl_cursor* cursor = nullptr;
    if (theme_ != nullptr) {
        cursor = wl_cursor_theme_get_cursor(theme_, moving ? "fleur" : "left_ptr");
        if (cursor == nullptr) cursor = wl_cursor_theme_get_cursor(theme_, "left_ptr");
        if (cursor == nullptr) cursor = wl_cursor_theme_get_cursor(theme_, "default");
    }
    if (cursor == nullptr || cursor->image_count == 0) {
        wl_pointer_set_cursor(c_.pointer, enter_serial, nullptr, 0, 0);  // no theme: none
        return;
    }
    // Only the first image is shown, so an animated cursor stands still.
    wl_cursor_image* image = cursor->images[0];
    wl_surface_set_buffer_scale(surface_, scale);
    wl_surface_attach(surface_, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, static_cast<int32_t>(image->width), static_cast<int32_t>(image->height));
    wl_surface_commit(surface_);
    // The theme's hot spot is in buffer pixels, while the request takes surface pixels: 9 at scale
    // 2 becomes 4.
    wl_pointer_set_cursor(c_.pointer, enter_serial, surface_, static_cast<int32_t>(image->hotspot_x) / scale,
                          static_cast<int32_t>(image->hotspot_y) / scale);
}

}  // namespace kf::wayland
