// The ships a 10 x 10 grid shows, as the rule that ships never touch makes
// them: groups of ship cells joined by a side or a corner.
#pragma once

#include <utility>
#include <vector>

// Each group as its cells, (x, y) from 1, the first the group's top left
// cell in reading order; IS_SHIP(x, y) tells a ship cell.
template <typename IsShip>
std::vector<std::vector<std::pair<int, int>>> ShipGroups(IsShip isShip) {
  bool seen[11][11] = {};
  std::vector<std::vector<std::pair<int, int>>> groups;
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) {
      if (seen[y][x] || !isShip(x, y)) continue;
      std::vector<std::pair<int, int>> group{{x, y}};
      seen[y][x] = true;
      for (std::size_t i = 0; i < group.size(); ++i)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int cx = group[i].first + dx, cy = group[i].second + dy;
            if (cx < 1 || cx > 10 || cy < 1 || cy > 10 || seen[cy][cx] || !isShip(cx, cy)) continue;
            seen[cy][cx] = true;
            group.emplace_back(cx, cy);
          }
      groups.push_back(std::move(group));
    }
  return groups;
}
