// x11_leak_suppressions.cpp - compiled into every program that links the X11 display
// (an interface source of kf_x11), so that it is there whichever of the display's
// objects a program uses.  In builds with LeakSanitizer: fontconfig keeps a few bytes
// of its configuration file's parse for good (not ours to free); every other leak is
// still reported.
extern "C" {
const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
const char* __lsan_default_options() { return "print_suppressions=0"; }
}
