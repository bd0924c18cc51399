// bench_key_route.cpp - what the pad asks the server around its keys, per key-down
// and per press (inside tests/x11/session.sh: an X server, openbox, an xev target).
//
//   per key-down: the focus alone (what a key-down cost before), the route (the focus,
//                 another client's keyboard grab and whether the target is shown, in
//                 one round trip), the route that also checks how the target and the
//                 focus lie in their top-level (a target one window below it, as
//                 xterm's), and the same three asked one after another;
//   per press:    the checks before a press (the window manager, where the target is,
//                 whether it has the focus) and the focus hand-off after it.
#include <benchmark/benchmark.h>

#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_key_route.h"
#include "platform/x11/x11_window_at.h"
#include "platform/x11/x11_window_manager.h"
#include "tests/x11-delivery/x11_fixture.h"

#include <memory>

namespace {

::Display* dpy = nullptr;
::Window target = 0;

void BM_FocusAlone(benchmark::State& state) {
    for (auto _ : state) {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus(dpy, &focus, &revert);
        benchmark::DoNotOptimize(focus);
    }
}
BENCHMARK(BM_FocusAlone);

void BM_RouteInOneRoundTrip(benchmark::State& state) {
    kf::x11::KeyRouteProbe probe(dpy);
    for (auto _ : state) benchmark::DoNotOptimize(probe.Ask(target, true));
}
BENCHMARK(BM_RouteInOneRoundTrip);

void BM_RouteWithTheWaysUp(benchmark::State& state) {
    kf::x11::KeyRouteProbe probe(dpy);
    const ::Window inner = kf::test::Children(dpy, target).at(0);  // xev's inner window
    const kf::x11::WayUp inner_way = kf::x11::WayUpOf(dpy, inner);
    const kf::x11::WayUp focus_way = kf::x11::WayUpOf(dpy, target);
    for (auto _ : state) benchmark::DoNotOptimize(probe.Ask(inner, true, &inner_way, &focus_way));
}
BENCHMARK(BM_RouteWithTheWaysUp);

void BM_RouteInThreeRoundTrips(benchmark::State& state) {
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    const ::Window never_mapped = XCreateWindow(dpy, DefaultRootWindow(dpy), -1, -1, 1, 1, 0, 0, InputOnly,
                                                CopyFromParent, CWOverrideRedirect, &attrs);
    for (auto _ : state) {
        benchmark::DoNotOptimize(XGrabKeyboard(dpy, never_mapped, False, GrabModeAsync, GrabModeAsync, CurrentTime));
        XWindowAttributes wa{};
        benchmark::DoNotOptimize(XGetWindowAttributes(dpy, target, &wa));
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus(dpy, &focus, &revert);
    }
    XDestroyWindow(dpy, never_mapped);
}
BENCHMARK(BM_RouteInThreeRoundTrips);

// Before a press: a round trip for what has come, the window manager, where the
// target is, whether it has the focus (all well: nothing to hand over).
void BM_PressChecks(benchmark::State& state) {
    for (auto _ : state) {
        XSync(dpy, False);
        const kf::x11::WindowManagerNow wm = kf::x11::AskWindowManager(dpy);
        benchmark::DoNotOptimize(kf::x11::WhereIs(dpy, target, wm));
        benchmark::DoNotOptimize(kf::x11::HasFocus(dpy, target));
    }
}
BENCHMARK(BM_PressChecks);

// After a press: the hand-off to a target that has the focus already.
void BM_HandOff(benchmark::State& state) {
    for (auto _ : state) {
        kf::x11::FocusWindow(dpy, target, CurrentTime);
        XSync(dpy, False);
    }
}
BENCHMARK(BM_HandOff);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kf::test::Connection connection;
    dpy = connection.dpy();
    auto xev = std::make_unique<kf::test::Xev>(600, 100);
    target = xev->Window();
    kf::test::FocusAndWait(dpy, target);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
