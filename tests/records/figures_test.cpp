// The figures as a pure function of a list of records, as a table of cases;
// the table and the JSON they print.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "by_name.h"
#include "records/figures.h"

namespace {

// The cases expect a row for each of these levels, first and in this order, even for a level
// without games.
const std::vector<std::string> Levels = {"easy", "normal", "hard"};

// A game of `opponent` at `date`: won, lost, or left by End or Esc.
enum Outcome { W, L, Left };
// Left sets left and not won, L sets neither, so the record tells them apart though the figures
// count both as losses. The shots are the player's; the other numbers are fixed because the
// expected figures do not depend on them.
GameRecord Game(const char* date, const char* opponent, Outcome outcome, int shots = 50) {
  return {date, "terminal", opponent, outcome == W, outcome == Left, shots, 20, 60, 15,
          1000, "1.1.0", 7, 0, {}};
}

struct FiguresCase {
  const char* name;
  std::vector<GameRecord> records;
  // The order is part of what is expected: the levels, then other names by the alphabet, then the
  // network.
  std::vector<OpponentFigures> figures;
};

// The zeros are games, wins, current streak, best streak, the sum of shots over won games, and the
// fewest shots in one.
OpponentFigures None(const char* opponent) { return {opponent, 0, 0, 0, 0, 0, 0}; }

// In the second case easy goes W 40, W 44, W 48, L 30, W 52: five games, four wins, best streak 3,
// current streak 1. The shots sum to 40 + 44 + 48 + 52 = 184 and the fewest is 40, since the 30
// belong to a loss. In the fourth the date puts the win of 11:00 first, and the list keeps the
// loss before the win at 12:00, so W, L, W leaves both streaks at 1; list order alone would give
// 2.
const std::vector<FiguresCase> Cases = {
    {"NoGames", {}, {None("easy"), None("normal"), None("hard"), None("network")}},
    {"StreaksKeptPerLevelAcrossTheOthers",
     {Game("2027-01-01T10:00:00.000Z", "easy", W, 40), Game("2027-01-01T10:05:00.000Z", "normal", L),
      Game("2027-01-01T10:10:00.000Z", "easy", W, 44), Game("2027-01-01T10:15:00.000Z", "hard", W, 60),
      Game("2027-01-01T10:20:00.000Z", "easy", W, 48), Game("2027-01-01T10:25:00.000Z", "easy", L, 30),
      Game("2027-01-01T10:30:00.000Z", "normal", W, 55), Game("2027-01-01T10:35:00.000Z", "easy", W, 52)},
     {{"easy", 5, 4, 1, 3, 184, 40}, {"normal", 2, 1, 1, 1, 55, 55}, {"hard", 1, 1, 1, 1, 60, 60},
      None("network")}},
    {"ALeftGameIsALossThatEndsTheStreak",
     {Game("2027-01-02T09:00:00.000Z", "normal", W, 45), Game("2027-01-02T09:01:00.000Z", "normal", Left, 3),
      Game("2027-01-02T09:02:00.000Z", "normal", W, 47)},
     {None("easy"), {"normal", 3, 2, 1, 1, 92, 45}, None("hard"), None("network")}},
    {"DatesOrderTheGamesTheListThoseOfOneDate",
     {Game("2027-01-03T12:00:00.000Z", "hard", L), Game("2027-01-03T11:00:00.000Z", "hard", W, 70),
      Game("2027-01-03T12:00:00.000Z", "hard", W, 65)},
     {None("easy"), None("normal"), {"hard", 3, 2, 1, 1, 135, 65}, None("network")}},
    {"ANewerGameFirstInTheListEndsTheStreak",
     {Game("2027-01-04T08:00:00.000Z", "easy", L), Game("2027-01-04T07:00:00.000Z", "easy", W, 41),
      Game("2027-01-04T07:30:00.000Z", "easy", W, 39)},
     {{"easy", 3, 2, 0, 2, 80, 39}, None("normal"), None("hard"), None("network")}},
    {"OthersAfterTheLevelsTheNetworkLast",
     {Game("2027-01-05T08:00:00.000Z", "network", W, 58), Game("2027-01-05T08:10:00.000Z", "zealous", L),
      Game("2027-01-05T08:20:00.000Z", "brisk", W, 61)},
     {None("easy"), None("normal"), None("hard"), {"brisk", 1, 1, 1, 1, 61, 61},
      {"zealous", 1, 0, 0, 0, 0, 0}, {"network", 1, 1, 1, 1, 58, 58}}},
};

class Figures : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(Figures, FollowFromTheRecords) {
  const std::vector<OpponentFigures> figures = FiguresOf(GetParam().records, Levels);
  // Stops the test when the sizes differ, because the loop indexes both lists by the same i.
  ASSERT_EQ(figures.size(), GetParam().figures.size());
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const OpponentFigures& got = figures[i];
    const OpponentFigures& want = GetParam().figures[i];
    SCOPED_TRACE(want.opponent);
    EXPECT_EQ(got.opponent, want.opponent);
    EXPECT_EQ(got.games, want.games);
    EXPECT_EQ(got.wins, want.wins);
    EXPECT_EQ(got.currentStreak, want.currentStreak);
    EXPECT_EQ(got.bestStreak, want.bestStreak);
    EXPECT_EQ(got.shotsToWin, want.shotsToWin);
    EXPECT_EQ(got.fewestToWin, want.fewestToWin);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Figures, ::testing::ValuesIn(Cases), ByName());

// The rate is 2 / 3 = 66.7% and the mean 91 / 2 = 45.5. Without a game the rate, mean and fewest
// are dashes, while counts and streaks stay 0.
TEST(FiguresText, IsATableWithADashWhereThereIsNoFigure) {
  const std::vector<OpponentFigures> figures = {{"easy", 3, 2, 1, 2, 91, 44}, None("network")};
  EXPECT_EQ(FiguresTable(figures),
            "opponent    games   wins  win rate  streak   best  mean shots  fewest\n"
            "easy            3      2     66.7%       1      2        45.5      44\n"
            "network         0      0         -       0      0           -       -\n");
}

TEST(FiguresText, IsJsonWithNullsAndEveryNameEscaped) {
  const std::vector<OpponentFigures> figures = {{"normal", 4, 1, 0, 1, 63, 63},
                                                {"odd \"one\"\\\n\x01", 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(FiguresJson(figures),
            "{\"opponents\": [\n"
            "  {\"opponent\": \"normal\", \"games\": 4, \"wins\": 1, \"win_rate\": 0.2500, "
            "\"current_streak\": 0, \"best_streak\": 1, \"mean_shots_to_win\": 63.0000, "
            "\"fewest_shots_to_win\": 63},\n"
            "  {\"opponent\": \"odd \\\"one\\\"\\\\\\u000a\\u0001\", \"games\": 0, \"wins\": 0, "
            "\"win_rate\": null, \"current_streak\": 0, \"best_streak\": 0, "
            "\"mean_shots_to_win\": null, \"fewest_shots_to_win\": null}\n"
            "]}\n");
}

}  // namespace
