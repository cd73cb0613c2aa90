// The terminal's narration row: every sentence shown, in order, each page
// kept PageHoldMs, however narrow the row.
#include "frontends/terminal/narration_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row of the terminal, what it is told and the pages it should show.
struct RowCase {
  const char* name;
  // The width in characters of one row, and how many rows a page has.
  int width, rows;
  std::vector<std::string> sentences;
  // The outer list is the pages, the inner one the rows of a page.
  std::vector<std::vector<std::string>> pages;  // in turn
};

// A sentence joins a page only if it fits whole with a blank before it: 22 + 1 + 10 is 33 of 40,
// but 14 more after another blank would be 48. With two rows a sentence may run on to the second,
// and a row may be filled to its last column, as "Your" does at 40.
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
    {"a sentence longer than the row in parts, its verdict last",
     40, 1,
     {"Ship of 3, across, A 1 to C 1: does not fit."},
     {{"Ship of 3, across, A 1 to C 1: does not"}, {"fit."}}},
    {"two rows of 80 hold a whole moment",
     80, 2,
     {"Random fleet taken.", "Battle: fire at the computer's grid.", "E 5, not shot."},
     {{"Random fleet taken. Battle: fire at the computer's grid. E 5, not shot."}}},
    {"wrapped onto the second row at a blank",
     40, 2,
     {"Hits scored: you 7, the computer 5.", "Your turn."},
     {{"Hits scored: you 7, the computer 5. Your", "turn."}}},
    {"a word longer than the row is cut where the row ends",
     5, 1,
     {"Unbreakable"},
     {{"Unbre"}, {"akabl"}, {"e"}}},
};

class RowPagesCase : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowPagesCase, ShowsEverySentenceInTurn) {
  const RowCase& c = GetParam();
  SCOPED_TRACE(c.name);  // the cases are named by number only
  RowPages row;
  QueueSentences(row, c.sentences);
  std::int64_t now = 1000;
  std::vector<std::vector<std::string>> pages;
  // Turning fails once nothing waits, which ends the loop.
  while (TurnPage(row, c.width, c.rows, now)) {
    pages.push_back(row.shown);
    // Not before the page has stood its time.
    EXPECT_FALSE(TurnPage(row, c.width, c.rows, now + PageHoldMs - 1));
    // The waiting text alone decides: a last page has no successor to wake for.
    EXPECT_EQ(NextPageMs(row), row.waiting.empty() ? -1 : now + PageHoldMs);
    // Steps by exactly the hold, so a page that stood longer would end the loop early and fail the
    // comparison.
    now += PageHoldMs;
  }
  EXPECT_EQ(pages, c.pages);
  EXPECT_EQ(NextPageMs(row), -1);
}

// Test names may hold only letters, digits and underscores, which the cases' own names do not keep
// to.
INSTANTIATE_TEST_SUITE_P(Table, RowPagesCase, ::testing::ValuesIn(RowCases),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(RowPages, SentencesThatComeWhileAPageStandsWaitForIt) {
  RowPages row;
  EXPECT_EQ(NextPageMs(row), -1);
  // Queued on an empty row, where no page has to stand its time first.
  QueueSentences(row, {"You fire at A 1: miss."});
  // The first page shows at once.
  EXPECT_EQ(NextPageMs(row), 0);
  ASSERT_TRUE(TurnPage(row, 40, 1, 5000));
  QueueSentences(row, {"The computer fires at B 3: hit."});
  // Only 75 ms after the page came, so the new sentence stays queued and the old page stays up.
  EXPECT_FALSE(TurnPage(row, 40, 1, 5075));
  EXPECT_EQ(row.shown, std::vector<std::string>{"You fire at A 1: miss."});
  QueueSentences(row, {"The computer fires at B 4: miss."});
  EXPECT_EQ(NextPageMs(row), 5000 + PageHoldMs);
  ASSERT_TRUE(TurnPage(row, 40, 1, 5000 + PageHoldMs));
  // The two queued sentences need 31 + 1 + 32 = 64 columns, so the second must wait for another
  // page.
  EXPECT_EQ(row.shown, std::vector<std::string>{"The computer fires at B 3: hit."});
  // A page that has stood long enough gives way at once to what comes.
  ASSERT_TRUE(TurnPage(row, 40, 1, 9000));
  EXPECT_EQ(row.shown, std::vector<std::string>{"The computer fires at B 4: miss."});
  QueueSentences(row, {"Your turn."});
  EXPECT_TRUE(TurnPage(row, 40, 1, 9000 + PageHoldMs));
  EXPECT_EQ(row.shown, std::vector<std::string>{"Your turn."});
}

}  // namespace
