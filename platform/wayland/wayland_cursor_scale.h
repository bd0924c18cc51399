// wayland_cursor_scale.h - a cursor's picture at an output's integer scale: every pixel
// of it as a square of scale x scale pixels, so that a picture drawn pixel by pixel
// (pointer 200) stays sharp where the compositor would filter a picture of scale 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kf::wayland {

// The w x h pixels (row by row) as (w * scale) x (h * scale); empty when they are not
// w x h, or the scale is below 1.
inline std::vector<uint32_t> PixelsAtScale(const std::vector<uint32_t>& pixels, int w, int h, int scale) {
    if (w <= 0 || h <= 0 || scale < 1 || pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return {};
    const size_t sw = static_cast<size_t>(w) * static_cast<size_t>(scale);
    const size_t sh = static_cast<size_t>(h) * static_cast<size_t>(scale);
    std::vector<uint32_t> out(sw * sh);
    for (size_t y = 0; y < sh; ++y)
        for (size_t x = 0; x < sw; ++x)
            out[y * sw + x] =
                pixels[(y / static_cast<size_t>(scale)) * static_cast<size_t>(w) + x / static_cast<size_t>(scale)];
    return out;
}

}  // namespace kf::wayland
