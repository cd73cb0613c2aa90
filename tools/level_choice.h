// The page's choice of the computer's level, from the table of levels
// (battle/levels.h): what torvenhald-level-choice writes into index.html,
// and what the tests hold the page's choice to.
#pragma once

#include <optional>
#include <string>

// The line of the page that the options take the place of.
inline constexpr const char* LevelChoiceMarker = "<!-- the levels of battle/levels.h -->";

// `page` with the marker replaced by an option for each level, in the
// table's order, which is the order SetComputerLevel counts, the game's own
// level chosen; each option after the first on a line of its own, indented
// as the marker is. Nothing when the page holds no marker.
std::optional<std::string> WithLevelChoice(const std::string& page);
