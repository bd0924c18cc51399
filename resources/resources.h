// resources.h - the resources built into the executable (pointer 200, icon 201).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kf {

struct ResourceData {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Finds resource (type, id); false when the executable has no such resource.
bool FindResource(uint16_t type, uint16_t id, ResourceData* out);

}  // namespace kf
