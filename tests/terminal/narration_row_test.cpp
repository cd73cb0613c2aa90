// The terminal's narration row: every sentence shown, in order, each page
// kept PageHoldMs, however narrow the row.
#include "frontends/terminal/narration_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// One run of the row: sentences queued together at one moment, and the pages they must become on a
// row of this width and height. Each inner list of pages is one page, its strings the lines from
// the top; a page may use fewer lines than rows, as the case of two rows of 80 does with its one
// line of 71 characters.
struct RowCase {
  const char* name;
  int width, rows;
  std::vector<std::string> sentences;
  std::vector<std::vector<std::string>> pages;  // in turn
};

// Sentences join on a line with one space between them as long as the line stays within the width.
// "Ship of 4 set." has 14 characters and the ship of 3 sentence 34, so together they need 49 and
// take two pages of 40; "You fire at A 1: miss. Your turn." needs 33 and shares one, and the next
// 14 would not fit there.
const std::vector<RowCase> RowCases = {
    {"one row of 40: a moment's sentences one after another",
     40, 1,
     {"Random fleet taken.", "Battle: fire at the computer's grid.", "E 5, not shot."},
     {{"Random fleet taken."}, {"Battle: fire at the computer's grid."}, {"E 5, not shot."}}},
    {"whole sentences share a page where they fit",
     40, 1,
     {"Ship of 4 set.", "Ship of 3, down, E 5 to E 7: fits."},
     {{"Ship of 4 set."}, {"Ship of 3, down, E 5 to E 7: fits."}}},
    {"short ones together",
     40, 1,
     {"You fire at A 1: miss.", "Your turn.", "B 1, not shot.", "C 1, not shot."},
     {{"You fire at A 1: miss. Your turn."}, {"B 1, not shot. C 1, not shot."}}},
    {"a sentence longer than the row in parts, its verdict whole and last",
     40, 1,
     {"Ship of 3, across, A 1 to C 1: does not fit."},
     {{"Ship of 3, across, A 1 to C 1:"}, {"does not fit."}}},
    {"two rows of 80 hold a whole moment",
     80, 2,
     {"Random fleet taken.", "Battle: fire at the computer's grid.", "E 5, not shot."},
     {{"Random fleet taken. Battle: fire at the computer's grid. E 5, not shot."}}},
    {"wrapped onto the second row between two sentences",
     40, 2,
     {"Hits scored: you 7, the computer 5.", "Your turn."},
     {{"Hits scored: you 7, the computer 5.", "Your turn."}}},
    {"two rows of 40: a long sentence broken between its parts on both",
     40, 2,
     {"Your fleet: 4 down from J 7, 3 across from A 1, 3 down from A 5, 2 across from E 1, "
      "2 down from H 1, 2 across from A 10, 1 at E 5, 1 at G 5, 1 at E 8, 1 at G 8."},
     {{"Your fleet: 4 down from J 7,", "3 across from A 1, 3 down from A 5,"},
      {"2 across from E 1, 2 down from H 1,", "2 across from A 10, 1 at E 5, 1 at G 5,"},
      {"1 at E 8, 1 at G 8."}}},
    {"a word longer than the row is cut where the row ends",
     5, 1,
     {"Unbreakable"},
     {{"Unbre"}, {"akabl"}, {"e"}}},
};

// Each kind of sentence the narration makes that is longer than a row of 40,
// alone on the row: broken between its parts, never inside a cell's name, a
// verdict or a number. The terminal's row is never narrower than 40; the
// narrower rows show what is kept whole when even a part does not fit.
struct BreakCase {
  // The height is not a field, because the test lays each of these on a single row.
  int width;
  std::string sentence;
  std::vector<std::string> parts;  // the pages, one line each
};

// The breaks show which words stay together even where one more would fit. "The computer's shots:
// 9; hits 2," takes 32 characters and "misses" would still fit within 40, but "misses 7." ends at
// 42, so the number takes its word along to the next page. At width 20 the "A" of "A 1" would just
// fit after "Ship of 3, across," and still moves on with its number. "Row 10 of the computer's
// grid: hit A, B;" is exactly 40 long, so a full row counts as fitting.
const std::vector<BreakCase> BreakCases = {
    {40, "Ship of 4, across, G 10 to J 10: does not fit.",
     {"Ship of 4, across, G 10 to J 10:", "does not fit."}},
    {40, "Your fleet: 4 down from A 1, 3 across from C 3, 3 down from J 1, 2 across from A 7, "
         "2 down from F 6, 2 across from H 9, 1 at E 1, 1 at H 4, 1 at D 10, 1 at J 7.",
     {"Your fleet: 4 down from A 1,", "3 across from C 3, 3 down from J 1,",
      "2 across from A 7, 2 down from F 6,", "2 across from H 9, 1 at E 1, 1 at H 4,",
      "1 at D 10, 1 at J 7."}},
    {40, "The computer's ships afloat: 4 down from J 7, 3 across from A 1, 1 at G 8.",
     {"The computer's ships afloat:", "4 down from J 7, 3 across from A 1,", "1 at G 8."}},
    {40, "Your ship of 4, across, C 2 to F 2: not hit.",
     {"Your ship of 4, across, C 2 to F 2:", "not hit."}},
    {40, "Your ship of 4, down, J 7 to J 10: 3 of 4 hit.",
     {"Your ship of 4, down, J 7 to J 10:", "3 of 4 hit."}},
    {40, "Your ship of 3, across, H 10 to J 10: sunk.",
     {"Your ship of 3, across, H 10 to J 10:", "sunk."}},
    {40, "The computer's shots: 9; hits 2, misses 7.",
     {"The computer's shots: 9; hits 2,", "misses 7."}},
    {40, "Row 10 of the computer's grid: hit A, B; miss C to E; ship J; not shot F to I.",
     {"Row 10 of the computer's grid: hit A, B;", "miss C to E; ship J; not shot F to I."}},
    {40, "Column D of the computer's grid: hit 5; miss 4; not shot 1 to 3, 6 to 10.",
     {"Column D of the computer's grid: hit 5;", "miss 4; not shot 1 to 3, 6 to 10."}},
    {40, "Row 5 of your grid: ship A, G; empty B to F, H to J.",
     {"Row 5 of your grid: ship A, G;", "empty B to F, H to J."}},
    {40, "Look again: r row, c column, f fleet, s summary, l legend.",
     {"Look again: r row, c column, f fleet,", "s summary, l legend."}},
    {40, "Hits scored: you 20, the computer 19.", {"Hits scored: you 20, the computer 19."}},
    {20, "Ship of 3, across, A 1 to C 1: does not fit.",
     {"Ship of 3, across,", "A 1 to C 1:", "does not fit."}},
    {12, "The computer's shots: 42; hits 20, misses 22.",
     {"The", "computer's", "shots: 42;", "hits 20,", "misses 22."}},
};

TEST(RowPages, BreaksASentenceBetweenItsParts) {
  for (const BreakCase& c : BreakCases) {
    RowPages row;
    QueueSentences(row, {c.sentence}, 0);
    std::vector<std::string> parts;
    // Stepping by exactly PageHoldMs asks for each page at the first millisecond it is due. The
    // loop ends when TurnPage gives false; a page held back too long would end it early and leave
    // parts short of the expected list.
    for (std::int64_t now = 0; TurnPage(row, c.width, 1, now); now += PageHoldMs) {
      // An ASSERT, since the next line reads shown[0], which an empty page does not have.
      ASSERT_EQ(row.shown.size(), 1u) << c.sentence;
      parts.push_back(row.shown[0]);
    }
    EXPECT_EQ(parts, c.parts) << c.sentence << " at " << c.width;
  }
}

// Holds no state of its own; it only carries the table's entry, so that each RowCase runs and
// fails as a test by itself.
class RowPagesCase : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowPagesCase, ShowsEverySentenceInTurn) {
  const RowCase& c = GetParam();
  SCOPED_TRACE(c.name);  // the cases are named by number only
  RowPages row;
  QueueSentences(row, c.sentences, 0);
  // Starts well after 0 so that the first page is turned late: its hold must count from the moment
  // it is shown, 1000, and not from when it was queued or due.
  std::int64_t now = 1000;
  std::vector<std::vector<std::string>> pages;
  while (TurnPage(row, c.width, c.rows, now)) {
    // Copied before the early call below. That call must also leave the row as it was, or the
    // following pages and times would no longer match.
    pages.push_back(row.shown);
    // Not before the page has stood its time.
    EXPECT_FALSE(TurnPage(row, c.width, c.rows, now + PageHoldMs - 1));
    // Without waiting sentences nothing is due, so the answer is -1 even while the last page still
    // stands.
    EXPECT_EQ(NextPageMs(row), row.waiting.empty() ? -1 : now + PageHoldMs);
    now += PageHoldMs;
  }
  EXPECT_EQ(pages, c.pages);
  EXPECT_EQ(NextPageMs(row), -1);
}

// Googletest takes only letters, digits and underscores in these names, so the sentence in
// RowCase::name cannot serve and the index does.
INSTANTIATE_TEST_SUITE_P(Table, RowPagesCase, ::testing::ValuesIn(RowCases),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

// Follows one row through explicit times: a page shown at 5000 stands until 5000 + PageHoldMs,
// whatever is queued meanwhile.
TEST(RowPages, SentencesThatComeWhileAPageStandsWaitForIt) {
  RowPages row;
  EXPECT_EQ(NextPageMs(row), -1);
  QueueSentences(row, {"You fire at A 1: miss."}, 0);
  // The first page shows at once.
  EXPECT_EQ(NextPageMs(row), 0);
  ASSERT_TRUE(TurnPage(row, 40, 1, 5000));
  QueueSentences(row, {"The computer fires at B 3: hit."}, 0);
  EXPECT_FALSE(TurnPage(row, 40, 1, 5075));
  EXPECT_EQ(row.shown, std::vector<std::string>{"You fire at A 1: miss."});
  QueueSentences(row, {"The computer fires at B 4: miss."}, 0);
  // Two sentences queued since 5000 have not moved the time the next page is due.
  EXPECT_EQ(NextPageMs(row), 5000 + PageHoldMs);
  // Only the first of the two shows, as they take 31 and 32 characters and cannot share a row of
  // 40.
  ASSERT_TRUE(TurnPage(row, 40, 1, 5000 + PageHoldMs));
  EXPECT_EQ(row.shown, std::vector<std::string>{"The computer fires at B 3: hit."});
  // A page that has stood long enough gives way at once to what comes.
  ASSERT_TRUE(TurnPage(row, 40, 1, 9000));
  EXPECT_EQ(row.shown, std::vector<std::string>{"The computer fires at B 4: miss."});
  QueueSentences(row, {"Your turn."}, 0);
  // The new sentence takes a page of its own; it is not added to the one that stands.
  EXPECT_TRUE(TurnPage(row, 40, 1, 9000 + PageHoldMs));
  EXPECT_EQ(row.shown, std::vector<std::string>{"Your turn."});
}

// What the game told at one moment, the last `looks` of it answering a key
// that looks again.
struct Told {
  std::int64_t atMs;
  std::vector<std::string> sentences;
  // Counted from the end of sentences: with three sentences and looks 2, the first is the game's
  // own and must still be shown, while the other two may be dropped by what is told next.
  std::size_t looks;
};

// The row as the terminal keeps it: each page turned as soon as it is due,
// and what is told queued at its time; each page with the time it showed.
struct TimedRow {
  RowPages row;
  std::int64_t now = 0;
  std::vector<std::pair<std::int64_t, std::string>> pages;

  // Turns every page due up to and including untilMs. A due time can lie in the past, as the 0 of
  // a row that has shown nothing does, so the larger of due and now is taken and the clock never
  // runs backwards. A due time of -1 ends the loop.
  void RunUntil(std::int64_t untilMs) {
    for (std::int64_t due = NextPageMs(row); due >= 0 && std::max(due, now) <= untilMs;
         due = NextPageMs(row)) {
      now = std::max(due, now);
      // A refused page would leave the due time as it is and the loop would not end; stopping
      // leaves the missing page to the comparison.
      if (!TurnPage(row, 40, 1, now)) break;
      // A blank row is recorded as an empty string, whether shown holds no line at all or an empty
      // one.
      pages.emplace_back(now, row.shown.empty() ? "" : row.shown[0]);
    }
  }
  // Must be called in order of time. Pages due by atMs are turned before the new sentences are
  // queued, since queuing may drop answers that by then should already have been seen. The second
  // run shows the new sentences at once if the page that stands has had its time.
  void Tell(const Told& told) {
    RunUntil(told.atMs);
    now = told.atMs;
    QueueSentences(row, told.sentences, told.looks);
    RunUntil(now);
  }
};

// The told moments in rising time, and each page with the millisecond it must appear, an empty
// string for a blank row.
struct TimedCase {
  const char* name;
  std::vector<Told> told;
  std::vector<std::pair<std::int64_t, std::string>> pages;
};

// The times are written out for a PageHoldMs of 400. In the second case the row's answer told at
// 300 still waits when the move comes at 500, so it is dropped, and "Your turn." then shares its
// page at 1600 with "B 5, not shot."
const std::vector<TimedCase> TimedCases = {
    {"a newer look's answer takes the place of what waits of the last",
     {{0,
       {"Your fleet: 10 ships, 0 sunk.", "Your ship of 4, down, J 7 to J 10: not hit.",
        "Your ship of 3, across, A 1 to C 1: not hit."},
       3},
      {250,
       {"Your shots: 2; hits 1, misses 1.", "The computer's shots: 2; hits 2, misses 0.",
        "Hits scored: you 1, the computer 2."},
       3}},
     {{0, "Your fleet: 10 ships, 0 sunk."},
      {400, "Your shots: 2; hits 1, misses 1."},
      {800, "The computer's shots: 2; hits 2,"},
      {1200, "misses 0."},
      {1600, "Hits scored: you 1, the computer 2."}}},
    {"a shot's sentences all wait their turn; a look's answer gives way to a move",
     {{0, {"You fire at A 1: miss.", "The computer fires at B 3: hit."}, 0},
      {75, {"The computer fires at B 4: miss."}, 0},
      {150, {"Hits scored: you 0, the computer 1.", "Your turn."}, 0},
      {300, {"Row 5 of the computer's grid: miss A; not shot B to J."}, 1},
      {500, {"B 5, not shot."}, 0}},
     {{0, "You fire at A 1: miss."},
      {400, "The computer fires at B 3: hit."},
      {800, "The computer fires at B 4: miss."},
      {1200, "Hits scored: you 0, the computer 1."},
      {1600, "Your turn. B 5, not shot."}}},
    {"a look's answer shown in part: its rest gives way",
     {{0,
       {"Space: Fire.", "End: Restart game.",
        "Look again: r row, c column, f fleet, s summary, l legend."},
       3},
      {500, {"Column E of the computer's grid: not shot 1 to 10."}, 1}},
     {{0, "Space: Fire. End: Restart game."},
      {400, "Look again: r row, c column, f fleet,"},
      {800, "Column E of the computer's grid:"},
      {1200, "not shot 1 to 10."}}},
    {"what the game told before an answer stays, the answer goes",
     {{0,
       {"Hits scored: you 1, the computer 0.", "Your fleet: 10 ships, 0 sunk.",
        "Your ship of 1, E 5: not hit."},
       2},
      {100, {"Row 5 of the computer's grid: hit E; not shot A to D, F to J."}, 1}},
     {{0, "Hits scored: you 1, the computer 0."},
      {400, "Row 5 of the computer's grid: hit E;"},
      {800, "not shot A to D, F to J."}}},
    {"the same words again follow a blank row, so that the terminal is sent them anew",
     {{0, {"A 5, not shot."}, 0},
      {250, {"A 5, not shot."}, 0},
      {2000, {"You fire at A 5: already shot."}, 0},
      {2250, {"You fire at A 5: already shot."}, 0},
      {5000, {"You fire at A 5: already shot."}, 0}},
     {{0, "A 5, not shot."},
      {400, ""},
      {400 + BlankBeforeAgainMs, "A 5, not shot."},
      {2000, "You fire at A 5: already shot."},
      {2400, ""},
      {2400 + BlankBeforeAgainMs, "You fire at A 5: already shot."},
      {5000, ""},
      {5000 + BlankBeforeAgainMs, "You fire at A 5: already shot."}}},
    {"a moment that tells nothing drops nothing",
     {{0, {"Your fleet: 10 ships, 0 sunk.", "Your ship of 1, E 5: not hit."}, 2}, {100, {}, 0}},
     {{0, "Your fleet: 10 ships, 0 sunk."}, {400, "Your ship of 1, E 5: not hit."}}},
};

TEST(RowPages, ANewAnswerTakesThePlaceOfTheLooksThatWait) {
  for (const TimedCase& c : TimedCases) {
    TimedRow row;
    for (const Told& told : c.told) row.Tell(told);
    // Far beyond the last time in the table, so that whatever still waits is shown and an
    // unexpected page is caught too.
    row.RunUntil(1'000'000);
    EXPECT_EQ(row.pages, c.pages) << c.name;
  }
}

// Keys that look again typed far ahead of the game, each answered a pass
// (250 ms) after the last: the shot fired after them is shown at the next
// turn of the page, not after the backlog.
TEST(RowPages, AShotAfterThreeHundredLooksIsShownAtTheNextPage) {
  const std::vector<std::string> fleet = {
      "Your fleet: 10 ships, 0 sunk.", "Your ship of 4, down, J 7 to J 10: not hit.",
      "Your ship of 3, across, A 1 to C 1: not hit.", "Your ship of 3, down, A 5 to A 7: not hit."};
  TimedRow row;
  std::int64_t at = 0;
  // Each answer comes 250 ms after the last, sooner than a page's hold, so without dropping the
  // 1200 sentences would pile up. After the loop at is 75000, one pass after the last key.
  for (int key = 0; key < 300; ++key, at += 250) row.Tell({at, fleet, fleet.size()});
  row.Tell({at, {"You fire at A 1: miss."}, 0});
  // The page standing at that moment was turned no later than at, so one hold more is enough for
  // the next.
  row.RunUntil(at + PageHoldMs);
  ASSERT_FALSE(row.pages.empty());
  EXPECT_EQ(row.pages.back().second, "You fire at A 1: miss.");
  // Shows that the older answers were dropped, not merely put behind the shot.
  EXPECT_TRUE(row.row.waiting.empty());
}

}  // namespace
