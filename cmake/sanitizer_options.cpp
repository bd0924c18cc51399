// sanitizer_options.cpp - linked into every program of a KEYFLICK_SANITIZE build: the
// options that AddressSanitizer starts with, before any in ASAN_OPTIONS (which still win
// option by option).
//
// detect_stack_use_after_return: a pointer to a local object that outlives its function
// (a listener's data left pointing into a returned frame, say) is reported where it is
// used.  Newer runtimes turn it on by default, older ones (gcc 12's) do not: on, the
// suite catches such a fault with every compiler.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=1"; }
