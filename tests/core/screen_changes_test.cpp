// The changed cells of the screen model, as the consoles that show it are
// given them: one span a row, from the first changed cell to the last.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "screen/drawing.h"
#include "screen/screen_changes.h"
#include "test_support.h"

namespace {

using Span = std::tuple<int, int, int>;  // row, col, cols; 0-based

struct ChangesCase {
  const char* name;
  bool stale;                    // the console lost its picture meanwhile
  std::function<void()> change;  // to the screen model after it was shown
  bool whole;
  std::vector<Span> spans;
};

std::vector<Span> EveryRow() {
  std::vector<Span> rows;
  for (int r = 0; r < ScreenRows; ++r) rows.emplace_back(r, 0, ScreenCols);
  return rows;
}

class Changes : public Fresh, public ::testing::WithParamInterface<ChangesCase> {};

TEST_P(Changes, SpanEachChangedRow) {
  const ChangesCase& c = GetParam();
  ShownScreen shown{};
  shown.stale = true;
  ASSERT_TRUE(TakeChanges(shown).whole);
  shown.stale = c.stale;
  c.change();

  const ScreenChanges changes = TakeChanges(shown);
  EXPECT_EQ(changes.whole, c.whole);
  std::vector<Span> spans;
  for (int i = 0; i < changes.count; ++i)
    spans.emplace_back(changes.spans[i].row, changes.spans[i].col, changes.spans[i].cols);
  EXPECT_EQ(spans, c.spans);
  // What was given counts as shown: nothing again until the next change.
  EXPECT_EQ(TakeChanges(shown).count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Changes,
    ::testing::Values(
        ChangesCase{"Nothing", false, [] {}, false, {}},
        ChangesCase{"TheCursorAlone", false, [] { MoveTo(10, 10); }, false, {}},
        ChangesCase{"TheSameGlyphAgain", false, [] { PutAt(1, 1, " "); }, false, {}},
        ChangesCase{"OneCell", false, [] { PutAt(5, 10, "X"); }, false, {{4, 9, 1}}},
        ChangesCase{"AColourAlone", false, [] { Screen.cells[2][3].foreground = LightRed; },
                    false, {{2, 3, 1}}},
        ChangesCase{"TwoCellsOfARowAndAllBetween", false,
                    [] {
                      PutAt(3, 2, "A");
                      PutAt(3, 30, "B");
                    },
                    false, {{2, 1, 29}}},
        ChangesCase{"TheCornersTopRowFirst", false,
                    [] {
                      PutAt(25, 1, "B");
                      PutAt(1, 40, "A");
                    },
                    false, {{0, 39, 1}, {24, 0, 1}}},
        ChangesCase{"TheBackground", false, [] { SetBackground(LightBlue); }, true, EveryRow()},
        ChangesCase{"AStalePicture", true, [] {}, true, EveryRow()}),
    ByName());

}  // namespace
