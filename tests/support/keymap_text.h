// keymap_text.h - the whole keyboard map of an X server as text, one line a key type
// and a key, so that a test can tell whether a client left anything of it changed,
// and diff shows what: the key types (names, level names, modifiers, levels, map
// entries, preserved modifiers), and for every keycode its groups, width, types, keysyms, actions,
// behaviour, explicit components, modifier and virtual modifier map; then the core
// modifier mapping and the core keyboard mapping (what core clients read).
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace kf::test {

inline std::string WholeKeymapText(::Display* dpy) {
    std::string out;
    char line[256];
    auto add = [&](const char* format, auto... args) {
        std::snprintf(line, sizeof line, format, args...);
        out += line;
    };
    XkbDescPtr xkb = XkbGetMap(dpy, XkbAllClientInfoMask | XkbAllServerInfoMask, XkbUseCoreKbd);
    if (xkb == nullptr || xkb->map == nullptr) return "no XKB keymap\n";
    XkbGetNames(dpy, XkbKeyTypeNamesMask | XkbKTLevelNamesMask, xkb);
    for (int t = 0; t < xkb->map->num_types; ++t) {
        const XkbKeyTypeRec& type = xkb->map->types[t];
        add("type %d: name %lu mods 0x%x/0x%x/0x%x levels %d:", t, type.name, type.mods.mask, type.mods.real_mods,
            type.mods.vmods, type.num_levels);
        if (type.level_names)
            for (int l = 0; l < type.num_levels; ++l) add(" %lu", type.level_names[l]);
        for (int e = 0; e < type.map_count; ++e) {
            const XkbKTMapEntryRec& entry = type.map[e];
            add(" [%d 0x%x/0x%x -> %d", entry.active, entry.mods.real_mods, entry.mods.vmods, entry.level);
            if (type.preserve) add(" keep 0x%x/0x%x", type.preserve[e].real_mods, type.preserve[e].vmods);
            out += "]";
        }
        out += "\n";
    }
    for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
        const XkbSymMapRec& map = xkb->map->key_sym_map[kc];
        add("key %d: groups 0x%x width %d types %d %d %d %d syms", kc, map.group_info, map.width, map.kt_index[0],
            map.kt_index[1], map.kt_index[2], map.kt_index[3]);
        const int n = XkbKeyNumSyms(xkb, kc);
        for (int i = 0; i < n; ++i) add(" 0x%lx", XkbKeySymsPtr(xkb, kc)[i]);
        out += " actions";
        if (xkb->server && XkbKeyHasActions(xkb, kc)) {
            const int acts = XkbKeyNumActions(xkb, kc);
            for (int i = 0; i < acts; ++i) {
                const XkbAnyAction& a = XkbKeyActionsPtr(xkb, kc)[i].any;
                add(" %d:%02x%02x%02x%02x%02x%02x%02x", a.type, a.data[0], a.data[1], a.data[2], a.data[3], a.data[4],
                    a.data[5], a.data[6]);
            }
        }
        if (xkb->server) {
            add(" behavior %d/%d explicit 0x%x vmodmap 0x%x", xkb->server->behaviors[kc].type,
                xkb->server->behaviors[kc].data, xkb->server->c_explicit[kc], xkb->server->vmodmap[kc]);
        }
        add(" modmap 0x%x\n", xkb->map->modmap ? xkb->map->modmap[kc] : 0);
    }
    if (xkb->server)
        for (int v = 0; v < XkbNumVirtualMods; ++v) add("vmod %d: 0x%x\n", v, xkb->server->vmods[v]);
    XkbFreeKeyboard(xkb, 0, True);

    XModifierKeymap* mods = XGetModifierMapping(dpy);
    if (mods) {
        for (int m = 0; m < 8; ++m) {
            add("modifier %d:", m);
            for (int k = 0; k < mods->max_keypermod; ++k) add(" %d", mods->modifiermap[m * mods->max_keypermod + k]);
            out += "\n";
        }
        XFreeModifiermap(mods);
    }
    int min_code = 0, max_code = 0, per = 0;
    XDisplayKeycodes(dpy, &min_code, &max_code);
    KeySym* syms = XGetKeyboardMapping(dpy, static_cast<KeyCode>(min_code), max_code - min_code + 1, &per);
    if (syms) {
        for (int kc = min_code; kc <= max_code; ++kc) {
            add("core %d:", kc);
            for (int level = 0; level < per; ++level) add(" 0x%lx", syms[(kc - min_code) * per + level]);
            out += "\n";
        }
        XFree(syms);
    }
    return out;
}

}  // namespace kf::test
