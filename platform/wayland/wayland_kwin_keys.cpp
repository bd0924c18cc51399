// wayland_kwin_keys.cpp - the strokes of a layout group, from xkbcommon's view of the
// compositor's keymap.
#include "platform/wayland/wayland_kwin_keys.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <bit>
#include <string>

namespace kf::wayland {

LayoutKeys::LayoutKeys() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

LayoutKeys::~LayoutKeys() {
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
}

bool LayoutKeys::Load(const char* text, size_t size) {
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = nullptr;
    group_ = 0;
    by_keysym_.clear();
    control_key_ = alt_key_ = 0;
    if (!context_ || size == 0) return false;
    // The text may or may not end in a null within size; xkbcommon reads up to one.
    const std::string copy(text, size);
    keymap_ =
        xkb_keymap_new_from_string(context_, copy.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap_) Build();
    return keymap_ != nullptr;
}

void LayoutKeys::SetGroup(uint32_t group) {
    if (!keymap_ || group == group_) return;
    group_ = group < xkb_keymap_num_layouts(keymap_) ? group : 0;
    Build();
}

std::string LayoutKeys::GroupName() const {
    if (!keymap_) return "";
    const char* name = xkb_keymap_layout_get_name(keymap_, group_);
    return name ? name : "";
}

unsigned LayoutKeys::Groups() const { return keymap_ ? xkb_keymap_num_layouts(keymap_) : 0; }

std::string LayoutKeys::GroupNames() const {
    std::string names;
    for (unsigned g = 0; g < Groups(); ++g) {
        const char* name = xkb_keymap_layout_get_name(keymap_, g);
        names += (g ? ", " : "") + std::string(name ? name : "?");
    }
    return names;
}

// The stroke's modifier keys held, in each group in turn, and the keysym that its key
// gives then.
bool LayoutKeys::SameInEveryGroup(const Stroke& stroke, uint32_t keysym) const {
    if (!keymap_) return false;
    xkb_state* state = xkb_state_new(keymap_);
    if (!state) return false;
    bool same = true;
    for (unsigned g = 0; g < Groups() && same; ++g) {
        xkb_state_update_mask(state, 0, 0, 0, 0, 0, g);
        for (int i = 0; i < stroke.mod_count; ++i) xkb_state_update_key(state, stroke.mods[i] + 8, XKB_KEY_DOWN);
        same = xkb_state_key_get_one_sym(state, stroke.key + 8) == keysym;
        for (int i = 0; i < stroke.mod_count; ++i) xkb_state_update_key(state, stroke.mods[i] + 8, XKB_KEY_UP);
    }
    xkb_state_unref(state);
    return same;
}

bool LayoutKeys::Find(uint32_t keysym, Stroke* stroke) const {
    const auto it = by_keysym_.find(keysym);
    if (it == by_keysym_.end()) return false;
    *stroke = it->second;
    return true;
}

// Only keycodes up to 255: an X11 client (through XWayland) reads no higher one, and a
// layout puts keysyms there (EuroSign on KEY_EURO) that a lower key gives too.
constexpr xkb_keycode_t kHighestKeycode = 255;

void LayoutKeys::Build() {
    by_keysym_.clear();
    const xkb_keycode_t lo = xkb_keymap_min_keycode(keymap_);
    const xkb_keycode_t hi = std::min(xkb_keymap_max_keycode(keymap_), kHighestKeycode);
    // The key that sets each modifier bit on its own while it is held, in this group
    // (Shift_L for Shift, ISO_Level3_Shift for the third level's modifier).
    std::unordered_map<xkb_mod_mask_t, xkb_keycode_t> mod_key;
    xkb_state* state = xkb_state_new(keymap_);
    if (!state) return;
    for (xkb_keycode_t kc = lo; kc <= hi && kc != 0; ++kc) {
        xkb_state_update_mask(state, 0, 0, 0, 0, 0, group_);
        xkb_state_update_key(state, kc, XKB_KEY_DOWN);
        const xkb_mod_mask_t m = xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED);
        xkb_state_update_key(state, kc, XKB_KEY_UP);
        if (std::has_single_bit(m) && !mod_key.count(m)) mod_key[m] = kc;
        if (kc == hi) break;
    }
    xkb_state_unref(state);
    const auto key_of = [&](const char* mod_name) -> uint32_t {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_, mod_name);
        if (index == XKB_MOD_INVALID || index >= 32) return 0;
        const auto it = mod_key.find(xkb_mod_mask_t{1} << index);
        return it == mod_key.end() ? 0 : it->second - 8;
    };
    control_key_ = key_of(XKB_MOD_NAME_CTRL);
    alt_key_ = key_of(XKB_MOD_NAME_ALT);
    for (xkb_keycode_t kc = lo; kc <= hi && kc != 0; ++kc) {
        const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap_, kc);
        // A key with fewer groups than the keymap wraps round, as XKB does by default.
        const xkb_layout_index_t group = groups == 0 ? 0 : group_ % groups;
        const xkb_level_index_t levels = groups == 0 ? 0 : xkb_keymap_num_levels_for_key(keymap_, kc, group);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap_, kc, group, level, &syms) != 1) continue;
            xkb_mod_mask_t masks[8];
            const size_t n = xkb_keymap_key_get_mods_for_level(keymap_, kc, group, level, masks, 8);
            bool found = false;
            Stroke best;
            for (size_t i = 0; i < n; ++i) {
                Stroke s;
                s.key = kc - 8;
                bool ok = true;
                for (int bit = 0; bit < 32 && ok; ++bit) {
                    if (!(masks[i] & (xkb_mod_mask_t{1} << bit))) continue;
                    const auto it = mod_key.find(xkb_mod_mask_t{1} << bit);
                    ok = it != mod_key.end() && s.mod_count < 4;
                    if (ok) s.mods[s.mod_count++] = it->second - 8;
                }
                if (ok && (!found || s.mod_count < best.mod_count)) {
                    best = s;
                    found = true;
                }
            }
            if (!found) continue;
            const auto it = by_keysym_.find(syms[0]);
            if (it == by_keysym_.end() || best.mod_count < it->second.mod_count) by_keysym_[syms[0]] = best;
        }
        if (kc == hi) break;
    }
}

}  // namespace kf::wayland
