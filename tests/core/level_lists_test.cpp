// Every list of the computer's levels is the table's (battle/levels.h): the
// options, the page's choice and the manual name exactly its levels, in its
// order, and no other.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "battle/levels.h"
#include "fleet/grids.h"
#include "game/options.h"
#include "level_choice.h"

namespace {

std::vector<std::string> TableNames() {
  std::vector<std::string> names;
  for (const Level& level : Levels) names.emplace_back(level.name);
  return names;
}

std::string SourceFile(const std::string& path) {
  std::ifstream in(std::string(TORVENHALD_SOURCE_DIR) + "/" + path);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text from the first `from` on to the first `to` after it.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return "";
  return text.substr(start, text.find(to, start + from.size()) - start);
}

// Every first group of `pattern`'s matches in `text`, in order.
std::vector<std::string> AllOf(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1]);
  return found;
}

TEST(LevelLists, TheOptionsTakeTheTablesLevelsAndNoOther) {
  for (const Level& level : Levels) {
    const char* args[] = {"torvenhald", "--level", level.name};
    const OptionsResult result = ParseOptions(3, args, "torvenhald", true, true, true);
    EXPECT_EQ(result.action, OptionsAction::Play) << level.name;
    EXPECT_EQ(result.options.level, level.number) << level.name;
  }
  const char* unknown[] = {"torvenhald", "--level", "medium"};
  const OptionsResult refused = ParseOptions(3, unknown, "torvenhald", true, true, true);
  EXPECT_EQ(refused.action, OptionsAction::Refuse);
  EXPECT_NE(refused.message.find("--level takes " + LevelNameList() + ";"), std::string::npos)
      << refused.message;

  const char* help[] = {"torvenhald", "--help"};
  const std::string text = ParseOptions(2, help, "torvenhald", true, true, true).message;
  // The help's --level line, its wrapping undone.
  const std::string line = std::regex_replace(Between(text, "  --level LEVEL", "\n  --"),
                                              std::regex("\\s+"), " ");
  EXPECT_EQ(line, " --level LEVEL the computer's strength: " + LevelNameList(true)) << text;
}

TEST(LevelLists, ThePagesChoiceIsTheTables) {
  const std::string page = SourceFile("src/frontends/web/index.html");
  const std::string select = Between(page, "<select id=\"level\">", "</select>");
  ASSERT_NE(select, "");
  EXPECT_EQ(select.find("<option"), std::string::npos) << "an option written by hand: " << select;

  const std::optional<std::string> site = WithLevelChoice(page);
  ASSERT_TRUE(site);
  const std::string chosen = Between(*site, "<select id=\"level\">", "</select>");
  EXPECT_EQ(AllOf(chosen, "<option value=\"([a-z]+)\""), TableNames()) << chosen;
  EXPECT_EQ(AllOf(chosen, ">([a-z]+)</option>"), TableNames()) << chosen;
  EXPECT_EQ(AllOf(chosen, "value=\"([a-z]+)\" selected"),
            std::vector<std::string>{LevelOf(LevelNormal).name})
      << chosen;
  EXPECT_EQ(site->substr(0, page.find(LevelChoiceMarker)), page.substr(0, page.find(LevelChoiceMarker)));
  EXPECT_FALSE(WithLevelChoice("<select id=\"level\"></select>"));
}

TEST(LevelLists, TheManualDescribesTheTablesLevelsUnderLevel) {
  const std::string manual = SourceFile("doc/torvenhald.6.in");
  const std::string described = Between(manual, ".BI \\-\\-level ", "\n.TP");
  ASSERT_NE(described, "");
  // Each level in bold at the start of its line, in the table's order.
  EXPECT_EQ(AllOf(described, "\n\\.BR? ([a-z]+)"), TableNames()) << described;
}

}  // namespace
