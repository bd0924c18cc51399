// wayland_buffers.cpp - memfd buffers and the canvases copied into them.
#include "platform/wayland/wayland_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "viewporter-client.h"

#include <algorithm>
#include <cstring>

namespace kf::wayland {
namespace {

// Moves a cairo picture into shared memory that the compositor can read. Resize or
// ResizeFractional makes the picture, callers draw on it, and Present copies it into a pooled
// buffer, attaches that and commits the surface. A buffer's busy flag joins the two sides: Present
// sets it, the release event clears it, and FreeBuffer hands out or frees only buffers where it is
// clear. The pool follows a new picture size lazily, at the next Present.
void BufferRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }
const wl_buffer_listener kBufferListener = {BufferRelease};

}  // namespace

bool MakeShmBuffer(wl_shm* shm, int width, int height, ShmBuffer* out) {
    if (width <= 0 || height <= 0) return false;
    int stride = width * 4;
    // Four bytes a pixel: 100 x 50 gives a stride of 400 and 20000 bytes. The product is taken in
    // size_t so that it cannot overflow int.
    size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    int fd = memfd_create("keyflick-buffer", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(size)) < 0) {
        close(fd);
        return false;
    }
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
    out->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
    // The buffer keeps the pool's memory alive on the compositor's side, and our mapping outlives
    // the descriptor, so pool and descriptor can both go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    out->data = data;
    out->size = size;
    out->width = width;
    out->height = height;
    out->busy = false;
    wl_buffer_add_listener(out->buffer, &kBufferListener, out);
    return true;
}

void FreeShmBuffer(ShmBuffer* b) {
    if (b->buffer != nullptr) wl_buffer_destroy(b->buffer);
    if (b->data != nullptr) munmap(b->data, b->size);
    // With the fields reset, a second call does nothing.
    b->buffer = nullptr;
    b->data = nullptr;
    b->size = 0;
    b->width = b->height = 0;
    b->busy = false;
}

Canvas::~Canvas() { Clear(); }

void Canvas::Clear() {
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (image_ != nullptr) cairo_surface_destroy(image_);
    cr_ = nullptr;
    image_ = nullptr;
    // Busy buffers go too. Once its wl_buffer is destroyed, a late release is no longer delivered,
    // so none can write into the deleted ShmBuffer.
    for (ShmBuffer* b : pool_) {
        FreeShmBuffer(b);
        delete b;
    }
    pool_.clear();
    w_ = h_ = 0;
    dirty_ = false;
}

void Canvas::Resize(int w, int h, int scale) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    scale = std::max(scale, 1);
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (image_ != nullptr) cairo_surface_destroy(image_);
    image_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale);
    cr_ = cairo_create(image_);
    cairo_scale(cr_, scale, scale);
    w_ = w;
    h_ = h;
    scale_ = scale;
    scale120_ = 0;
    pw_ = w * scale;
    ph_ = h * scale;
    dirty_ = true;
}

namespace {
// Halves go up: 101 logical pixels at 180 are 151.5, and (18180 + 60) / 120 gives 152.
int Scaled(int logical, int scale120) { return (logical * scale120 + 60) / 120; }  // rounded
}  // namespace

void Canvas::ResizeFractional(int w, int h, int scale120) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    scale120 = std::max(scale120, 1);
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (image_ != nullptr) cairo_surface_destroy(image_);
    pw_ = std::max(Scaled(w, scale120), 1);
    ph_ = std::max(Scaled(h, scale120), 1);
    image_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw_, ph_);
    cr_ = cairo_create(image_);
    // The drawing scale comes from the rounded size, not from scale120: 152 / 101 rather than 1.5,
    // so that the logical area fills the picture to its last pixel.
    cairo_scale(cr_, static_cast<double>(pw_) / w, static_cast<double>(ph_) / h);
    w_ = w;
    h_ = h;
    // The next whole scale up: 180 gives 2, 120 stays 1.
    scale_ = (scale120 + 119) / 120;
    scale120_ = scale120;
    dirty_ = true;
}

ShmBuffer* Canvas::FreeBuffer(wl_shm* shm, int width, int height) {
    for (auto it = pool_.begin(); it != pool_.end();) {
        ShmBuffer* b = *it;
        // A busy buffer of an old size is passed over and stays in the pool until a later call
        // finds it released.
        if (!b->busy && (b->width != width || b->height != height)) {  // of an older size
            FreeShmBuffer(b);
            delete b;
            it = pool_.erase(it);
            continue;
        }
        if (!b->busy) return b;
        ++it;
    }
    auto* b = new ShmBuffer;
    if (!MakeShmBuffer(shm, width, height, b)) {
        delete b;
        return nullptr;
    }
    pool_.push_back(b);
    return b;
}

bool Canvas::Present(wl_shm* shm, wl_surface* surface, int rows, wp_viewport* viewport) {
    if (image_ == nullptr) return false;
    const bool fractional = scale120_ > 0 && viewport != nullptr;
    const int shown_rows = rows <= 0 ? h_ : std::min(rows, h_);
    int width = pw_;
    // All rows take the picture's exact height; fewer are scaled and rounded, so 33 rows at 180
    // make 50 pixels, held between 1 and ph_.
    int height = fractional ? (shown_rows == h_ ? ph_ : std::min(ph_, std::max(Scaled(shown_rows, scale120_), 1)))
                            : shown_rows * scale_;
    ShmBuffer* b = FreeBuffer(shm, width, height);
    if (b == nullptr) return false;
    // Cairo may hold drawing back; the flush brings it into the image's memory before that is read
    // directly.
    cairo_surface_flush(image_);
    const unsigned char* src = cairo_image_surface_get_data(image_);
    int src_stride = cairo_image_surface_get_stride(image_);
    auto* dst = static_cast<unsigned char*>(b->data);
    // Row by row, since cairo's stride may be wider than the buffer's packed rows.
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * width * 4, src + static_cast<size_t>(y) * src_stride,
                    static_cast<size_t>(width) * 4);
    if (fractional) {
        // The viewport alone sets the logical size here, so the buffer scale must be 1.
        wl_surface_set_buffer_scale(surface, 1);
        wp_viewport_set_destination(viewport, w_, shown_rows);
    } else {
        // A destination set by an earlier fractional frame would otherwise stay in force and
        // stretch this one.
        if (viewport != nullptr) wp_viewport_set_destination(viewport, -1, -1);  // none
        wl_surface_set_buffer_scale(surface, scale_);
    }
    wl_surface_attach(surface, b->buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, width, height);
    wl_surface_commit(surface);
    b->busy = true;
    dirty_ = false;
    return true;
}

}  // namespace kf::wayland
