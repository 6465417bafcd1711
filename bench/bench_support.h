// What the benchmarks share: the demo catalogue they run on and the state
// of a program started on it.
//
// The catalogue folder is $QUENDRIK_BENCH_CATALOG; when that is unset, a
// catalogue of $QUENDRIK_BENCH_ARTICLES articles (default 1,000,000) is
// written once into the temporary folder by the demo generator.
#pragma once

#include <string>

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik::benchmarks {

// Quiet screen: collects nothing, answers nothing.
class NullUi : public UserInterface {};

// The benchmark catalogue's folder (with a trailing slash), written by the
// demo generator when it is not there yet. Aborts when the generator fails.
std::string CatalogFolder();

// Points `state` at the benchmark catalogue as a start-up would, with the
// program folder as the data folder and the user "Benutzer"; the catalogue
// itself is not loaded.
void PrepareState(AppState& state);

// An order of `count` lines of articles spread over the loaded catalogue
// of `state` in a pseudo-random order (the same for every run), each with
// its group code, as order file bytes. Uses `state.current` as its
// scratch record.
std::string OrderOfLines(AppState& state, int count);

}  // namespace quendrik::benchmarks
