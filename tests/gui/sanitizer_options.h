// The sanitizers' options for the programs of the GUI tests, built into
// each program (include this header in exactly one file of a program), so
// that they hold however the program is started: by CTest, through the
// scripts that start a window manager or a compositor first, or by hand.
// Options given in ASAN_OPTIONS and LSAN_OPTIONS are read after these and
// win.
//
// - Full stack traces for every allocation (fast_unwind_on_malloc=0). The
//   fast unwinder follows frame pointers and stops in the first system
//   library built without them; memory allocated in a module that the
//   desktop libraries load and unload again (which modules depends on what
//   else the machine has installed) was then reported from an "unknown
//   module" that no suppression can name. With the whole stack, the
//   library that called into the module is in the trace and its
//   suppression matches.
// - The leak suppressions of gui/lsan.supp: memory that the desktop's
//   libraries keep for the whole run.
#pragma once

#ifndef QUENDRIK_LSAN_SUPPRESSIONS
#error "QUENDRIK_LSAN_SUPPRESSIONS names tests/gui/lsan.supp"
#endif

extern "C" {

// Read by AddressSanitizer before ASAN_OPTIONS.
__attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

// Read by LeakSanitizer before LSAN_OPTIONS; the path quoted, so that a
// checkout under a folder with blanks or colons in its name still works.
__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "suppressions=\"" QUENDRIK_LSAN_SUPPRESSIONS "\"";
}

}  // extern "C"
