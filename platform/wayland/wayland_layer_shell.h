// wayland_layer_shell.h - the layer-shell protocol's client header for C++: its request
// get_layer_surface has an argument named `namespace`, a keyword of C++, which is
// renamed while the generated header is read.
#pragma once

#include <wayland-client.h>

#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client.h"
#undef namespace
