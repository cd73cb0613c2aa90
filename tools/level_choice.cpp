/*
 * Splices an option element for each entry of Levels into a page in place of the marker, leaving
 * the text on both sides as it was.
 */
#include "level_choice.h"

#include <sstream>

#include "battle/levels.h"
#include "fleet/grids.h"

std::optional<std::string> WithLevelChoice(const std::string& page) {
  const std::string marker = LevelChoiceMarker;
  const std::size_t at = page.find(marker);
  if (at == std::string::npos) return std::nullopt;
  // With no newline before the marker, rfind gives npos, and adding 1 wraps to 0, the start of the
  // page.
  const std::size_t lineStart = page.rfind('\n', at) + 1;
  const std::string indent = page.substr(lineStart, at - lineStart);
  std::ostringstream options;
  for (std::size_t i = 0; i < Levels.size(); ++i)
    options << (i == 0 ? "" : indent) << "<option value=\"" << Levels[i].name << "\""
            << (Levels[i].number == LevelNormal ? " selected" : "") << ">" << Levels[i].name
            << "</option>" << (i + 1 < Levels.size() ? "\n" : "");
  return page.substr(0, at) + options.str() + page.substr(at + marker.size());
}
