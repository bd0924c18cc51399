// image_ops.cpp - the pixels of a pointer for an ARGB cursor, of an icon for the
// window manager, and area-average resampling for the installed icons.
#include <algorithm>
#include <cmath>

#include "resources/bitmap_array.h"

namespace kf {
namespace {

// Converts a decoded image into the forms a cursor, a window icon and a resized icon need.
// CursorPixels and IconProperty rework the pixels one by one, while ScaleImage gathers the source
// pixels under each new pixel in an Accumulator, weighted by Overlap. They all read the same
// BitmapImage and return new data, leaving the source unchanged. The image's colours are straight,
// so averaging multiplies them by alpha first and divides it out again at the end.
uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

// Premultiplied channel sums of one new pixel, weighted by covered area.
struct Accumulator {
    double a = 0, r = 0, g = 0, b = 0, invert = 0, area = 0;

    void Add(uint32_t argb, bool inverted, double weight) {
        const double alpha = Channel(argb, 24) / 255.0;
        a += weight * alpha;
        // Weighting colour by alpha keeps transparent pixels from tinting the result: half opaque
        // red and half transparent gives full red at alpha 128, not a darker red.
        r += weight * alpha * Channel(argb, 16);
        g += weight * alpha * Channel(argb, 8);
        b += weight * alpha * Channel(argb, 0);
        invert += inverted ? weight : 0;
        area += weight;
    }
    // Needs area above 0, which ScaleImage checks before calling.
    uint32_t Argb() const {
        const double alpha = a / area;
        const auto alpha8 = static_cast<uint32_t>(std::lround(alpha * 255));
        // Also keeps straight() from dividing by a zero alpha sum.
        if (alpha8 == 0) return 0;
        const auto straight = [&](double sum) {
            return static_cast<uint32_t>(std::clamp(std::lround(sum / a), 0L, 255L));
        };
        return alpha8 << 24 | straight(r) << 16 | straight(g) << 8 | straight(b);
    }
};

// The stretch of source cells [first, last) that new cell i of n covers in a line of
// `from` cells, and how much of cell j it covers (in source cells).
double Overlap(int i, int n, int j, int from) {
    // Shrinking 5 cells to 2, new cell 0 spans 0 to 2.5, so it covers source cells 0 and 1 fully
    // and cell 2 by 0.5.
    const double lo = static_cast<double>(i) * from / n, hi = static_cast<double>(i + 1) * from / n;
    return std::max(0.0, std::min<double>(hi, j + 1) - std::max<double>(lo, j));
}

}  // namespace

std::vector<uint32_t> CursorPixels(const BitmapImage& image) {
    std::vector<uint32_t> out(image.argb.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // Tested first, since such a pixel has alpha 0 and would otherwise vanish from the cursor.
        if (i < image.invert.size() && image.invert[i]) {
            out[i] = 0xFF000000u;
            continue;
        }
        const uint32_t p = image.argb[i], a = Channel(p, 24);
        // Adding 127 rounds to the nearest value: 255 at alpha 128 gives 32767 / 255 = 128.
        const auto times_alpha = [a](uint32_t c) { return (c * a + 127) / 255; };
        out[i] =
            a << 24 | times_alpha(Channel(p, 16)) << 16 | times_alpha(Channel(p, 8)) << 8 | times_alpha(Channel(p, 0));
    }
    return out;
}

// Flips y: in a 32-pixel-high image, 0 from the bottom becomes 31 from the top. An empty image
// gives 0, 0.
void CursorHotSpot(const BitmapImage& image, int* x, int* y) {
    *x = std::clamp(image.hotspot_x, 0, std::max(image.width - 1, 0));
    *y = std::clamp(image.height - 1 - image.hotspot_y, 0, std::max(image.height - 1, 0));
}

std::vector<long> IconProperty(const BitmapImage& image) {
    std::vector<long> out;
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return out;
    out.reserve(2 + image.argb.size());
    out.push_back(image.width);
    out.push_back(image.height);
    // The invert flags are not used, so inverted pixels come out transparent.
    for (uint32_t p : image.argb) out.push_back(static_cast<long>(p));
    return out;
}

BitmapImage ScaleImage(const BitmapImage& image, int width, int height) {
    BitmapImage out;
    out.width = std::max(width, 1);
    out.height = std::max(height, 1);
    out.argb.assign(static_cast<size_t>(out.width) * out.height, 0);
    out.invert.assign(out.argb.size(), 0);
    // An empty source gives a fully transparent picture, and the divisions below never see a zero
    // size.
    if (image.width < 1 || image.height < 1) return out;
    out.hotspot_x = std::min(out.width - 1, image.hotspot_x * out.width / image.width);
    out.hotspot_y = std::min(out.height - 1, image.hotspot_y * out.height / image.height);
    for (int y = 0; y < out.height; ++y) {
        const int y0 = y * image.height / out.height;
        // The start rounds down and the end rounds up, so partly covered rows are included. For 5
        // rows to 2, the ranges are 0 to 2 and 2 to 4; row 2 is shared, half its weight to each.
        const int y1 = std::min(image.height, ((y + 1) * image.height + out.height - 1) / out.height);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = x * image.width / out.width;
            const int x1 = std::min(image.width, ((x + 1) * image.width + out.width - 1) / out.width);
            Accumulator sum;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const size_t s = static_cast<size_t>(sy) * image.width + sx;
                    const double weight =
                        Overlap(x, out.width, sx, image.width) * Overlap(y, out.height, sy, image.height);
                    if (weight > 0) sum.Add(image.argb[s], image.invert[s], weight);
                }
            const size_t d = static_cast<size_t>(y) * out.width + x;
            out.argb[d] = sum.area > 0 ? sum.Argb() : 0;
            // Exactly half is not enough to invert.
            out.invert[d] = sum.area > 0 && sum.invert * 2 > sum.area;
            // Keeps the rule that an inverted pixel has alpha 0, whatever its opaque neighbours
            // added to the average.
            if (out.invert[d]) out.argb[d] = 0;
        }
    }
    return out;
}

}  // namespace kf
