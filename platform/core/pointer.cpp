// pointer.cpp - pointer shapes: the system arrow and pointers loaded from the
// program's resources (pointer 200, the cross-hair).
#include <string>

#include "platform/core/core.h"
#include "resources/bitmap_array.h"
#ifdef KEYFLICK_HAVE_RESOURCES
#include "resources/resources.h"
#endif

namespace kf::core {

namespace {

// The picture of a pointer resource; null when the executable has none or it does
// not read, and the pointer then works without an image of its own.
std::shared_ptr<BitmapImage> LoadImage(USHORT id) {
#ifdef KEYFLICK_HAVE_RESOURCES
    ResourceData data;
    if (!FindResource(RT_POINTER, id, &data)) return nullptr;
    auto image = std::make_shared<BitmapImage>();
    std::string error;
    if (!ReadBitmapArray(data.data, data.size, image.get(), &error)) return nullptr;
    return image;
#else
    (void)id;
    return nullptr;
#endif
}

}  // namespace

HPOINTER ArrowPointer() {
    State& s = S();
    if (s.arrow == 0) {
        s.arrow = NewHandle();
        s.pointers[s.arrow] = Pointer{PointerKind::Arrow, 0, nullptr};
    }
    return s.arrow;
}

void SetPointerTo(HPOINTER ptr) {
    S().pointer = ptr;
    TheDisplay().SetPointer(ptr);
}

}  // namespace kf::core

using namespace kf::core;

HPOINTER WinLoadPointer(HWND, HMODULE, USHORT idres) {
    HPOINTER ptr = NewHandle();
    S().pointers[ptr] = Pointer{PointerKind::Resource, idres, LoadImage(idres)};
    return ptr;
}

HPOINTER WinQuerySysPointer(HWND, SHORT iptr, BOOL) { return iptr == SPTR_ARROW ? ArrowPointer() : 0; }

BOOL WinSetPointer(HWND, HPOINTER hptrNew) {
    kf::Call call{kf::Op::SetPointer};
    call.ptr = hptrNew;
    kf::TraceCall(call);
    SetPointerTo(hptrNew);
    return TRUE;
}
