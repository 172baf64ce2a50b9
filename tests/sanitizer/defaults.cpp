// Linked into every program of a sanitizer build (-DHJ_SANITIZE=ON): the
// options, and the leaks of third-party libraries that are not ours to mend
// (caches kept until exit by fontconfig, the GPU and sound drivers, D-Bus).
// Every entry names a library; none names project code.
extern "C" {
// Libraries stay loaded to the end: a leak inside a driver that the GL
// library unloads at exit (Mesa's) would otherwise have no module name for
// its suppression to match.
int dlclose(void*) { return 0; }

const char* __asan_default_options() { return "detect_leaks=1:detect_stack_use_after_return=1"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// The list of suppressions used is not printed: a program's stderr stays its own.
const char* __lsan_default_options() { return "print_suppressions=0"; }
const char* __lsan_default_suppressions() {
  return
#include "lsan.supp.inc"
      ;
}
}
