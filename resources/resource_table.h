// resource_table.h - the table of built-in resources, generated at build time by
// kf_bitmap_writer --embed (resources/CMakeLists.txt) into resource_data.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kf::detail {

struct ResourceEntry {
    uint16_t type;
    uint16_t id;
    const uint8_t* data;
    size_t size;
};

extern const ResourceEntry kResourceTable[];
extern const size_t kResourceCount;

}  // namespace kf::detail
