// The wall clock, for comparing with the last-write times of files.
#pragma once

#include <cstdint>

namespace quendrik {

// Seconds since 1970-01-01 UTC now, as File::LastWriteTime counts them.
int64_t SecondsSinceEpoch();

}  // namespace quendrik
