// A small catalogue, branch file and discount header for the order tests:
// the articles of the worked order (120.4711, 120.5300, 310.0042) with net
// prices equal to their list prices, in three product groups.
#pragma once

#include <cstdint>
#include <string>

#include "app/state.h"
#include "support/fixture.h"

namespace quendrik::testing {

// Record numbers of the sample catalogue.
inline constexpr int64_t kValveRecord = 0;      // 120.4711, St, 12,34 (group 31210)
inline constexpr int64_t kBallValveRecord = 1;  // 120.4715, St, 20,00 (group 31210)
inline constexpr int64_t kPipeRecord = 2;       // 120.5300, m, 8,90, no line 2 (group 31220)
inline constexpr int64_t kTiesRecord = 3;       // 310.0042, St, 1,05 (group 40100)
inline constexpr int64_t kNoPriceRecord = 4;    // 410.0001, St, no price (group 40100)

// A run with the sample catalogue open: groups "31210" (first record 0),
// "31220" (2) and "40100" (3), HighestGroupCode "40100"; the branch file's
// company lines and one branch, the discount header of customer 1234567;
// data and temp folder in a fresh temp folder, user name "meier".
class OrderFixture {
 public:
  OrderFixture();

  TempFolder folder;
  AppState state;

  // Orders `quantity` of the article at `record` as the details window
  // does: the record becomes state.current, then SetOrderQuantity.
  bool Order(int64_t record, int32_t quantity);
  // Makes the record at `record` state.current (read and parsed).
  void Select(int64_t record);
};

}  // namespace quendrik::testing
