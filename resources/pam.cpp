// pam.cpp - the Netpbm PAM form of a preview: a text header, then RGBA bytes.
#include <string>

#include "resources/preview.h"

namespace kf {

std::vector<uint8_t> EncodePam(const BitmapImage& image) {
    const std::string header = "P7\nWIDTH " + std::to_string(image.width) + "\nHEIGHT " + std::to_string(image.height) +
                               "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::vector<uint8_t> out(header.begin(), header.end());
    for (uint32_t p : image.argb)
        out.insert(out.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                               static_cast<uint8_t>(p >> 24)});
    return out;
}

}  // namespace kf
