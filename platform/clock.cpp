/*
 * Reads the system clock through the C library.
 */
#include "platform/clock.h"

#include <ctime>

namespace quendrik {

// Yields -1 when std::time fails.
int64_t SecondsSinceEpoch() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace quendrik
