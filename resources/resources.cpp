// resources.cpp - looks a resource up in the table compiled into the executable.
#include "resources/resources.h"

#include "resources/resource_table.h"

namespace kf {

bool FindResource(uint16_t type, uint16_t id, ResourceData* out) {
    for (size_t i = 0; i < detail::kResourceCount; ++i) {
        const detail::ResourceEntry& e = detail::kResourceTable[i];
        if (e.type == type && e.id == id) {
            if (out) *out = {e.data, e.size};
            return true;
        }
    }
    return false;
}

}  // namespace kf
