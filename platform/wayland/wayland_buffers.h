// wayland_buffers.h - what our surfaces show: a canvas (a cairo image surface at the
// output's scale, drawn on in logical pixels, kept between frames so that a part of it
// can be drawn again alone) and the shared-memory buffers it is copied into when the
// surface is committed: a free one of the pool each time (two as a rule; a third only
// while the compositor still reads both), the whole buffer damaged.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <vector>

struct wl_buffer;
struct wl_shm;
struct wl_surface;
struct wp_viewport;

namespace kf::wayland {

// The buffer's release listener holds the address of its ShmBuffer, so a ShmBuffer
// stays where it was made until FreeShmBuffer: it can be neither copied nor moved (a
// copy would leave the release to write into the original, wherever that has gone).
// Keep it as a member, in a node-based container (std::map) or on the heap.
struct ShmBuffer {
    ShmBuffer() = default;
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer = nullptr;
    void* data = nullptr;
    size_t size = 0;
    int width = 0, height = 0;  // pixels
    bool busy = false;          // the compositor reads it until its release
};

// A buffer of width x height pixels (ARGB8888, premultiplied) in a new memfd, made into
// `out` (which must hold none); false when no shared memory could be had.
bool MakeShmBuffer(wl_shm* shm, int width, int height, ShmBuffer* out);
// The buffer and its memory go; `buffer` holds none again and may be made anew.
void FreeShmBuffer(ShmBuffer* buffer);

class Canvas {
public:
    Canvas() = default;
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // A blank canvas of w x h logical pixels at the scale; the old picture goes.
    void Resize(int w, int h, int scale);
    // The same at a fractional scale, in 120ths (180: 1.5): the picture has the logical
    // size times the scale, rounded, in pixels, and is shown through a viewport.
    void ResizeFractional(int w, int h, int scale120);
    bool Ready() const { return cr_ != nullptr; }
    cairo_t* Cr() const { return cr_; }  // in logical pixels, y down
    int Width() const { return w_; }
    int Height() const { return h_; }
    int Scale() const { return scale_; }
    int Scale120() const { return scale120_; }  // 0: an integer scale
    void Damage() { dirty_ = true; }
    bool Dirty() const { return dirty_; }

    // Copies the top `rows` logical rows of the picture into a free buffer and commits
    // the surface with it (rows <= 0: all of them).  False when there is no memory.  At
    // a fractional scale the viewport shows the buffer at the logical size.
    bool Present(wl_shm* shm, wl_surface* surface, int rows = 0, wp_viewport* viewport = nullptr);
    void Clear();  // the canvas and every buffer go (the surface is being destroyed)

private:
    ShmBuffer* FreeBuffer(wl_shm* shm, int width, int height);

    cairo_surface_t* image_ = nullptr;
    cairo_t* cr_ = nullptr;
    int w_ = 0, h_ = 0, scale_ = 1, scale120_ = 0;
    int pw_ = 0, ph_ = 0;  // the picture's pixels
    bool dirty_ = false;
    std::vector<ShmBuffer*> pool_;
};

}  // namespace kf::wayland
