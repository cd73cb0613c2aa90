#include "frontends/terminal/narration_row.h"

#include <string_view>

#include "listeners/narration.h"

namespace {

// How much of `text` the lines take, wrapped at blanks: all of it when it
// fits.
std::size_t Fitting(std::string_view text, int width, int rows) {
  std::size_t at = 0;
  for (int line = 0; line < rows && at < text.size(); ++line) {
    while (at < text.size() && text[at] == ' ') ++at;
    const std::string_view rest = text.substr(at);
    if (rest.size() <= static_cast<std::size_t>(width)) return text.size();
    std::size_t cut = rest.rfind(' ', static_cast<std::size_t>(width));
    if (cut == std::string_view::npos || cut == 0) cut = static_cast<std::size_t>(width);
    at += cut;
  }
  return at;
}

}  // namespace

void QueueSentences(RowPages& row, const std::vector<std::string>& sentences) {
  row.waiting.insert(row.waiting.end(), sentences.begin(), sentences.end());
}

std::int64_t NextPageMs(const RowPages& row) {
  if (row.waiting.empty()) return -1;
  return row.started ? row.shownMs + PageHoldMs : 0;
}

bool TurnPage(RowPages& row, int width, int rows, std::int64_t nowMs) {
  if (row.waiting.empty() || width <= 0 || rows <= 0) return false;
  if (row.started && nowMs < row.shownMs + PageHoldMs) return false;
  std::string page = row.waiting.front();
  row.waiting.pop_front();
  const std::size_t fits = Fitting(page, width, rows);
  if (fits < page.size()) {
    std::string rest = page.substr(fits);
    rest.erase(0, rest.find_first_not_of(' '));
    page.resize(fits);
    while (!page.empty() && page.back() == ' ') page.pop_back();
    row.waiting.push_front(rest);
  } else {
    while (!row.waiting.empty()) {
      const std::string longer = page + " " + row.waiting.front();
      if (Fitting(longer, width, rows) < longer.size()) break;
      page = longer;
      row.waiting.pop_front();
    }
  }
  row.shown = WrapText(page, width, rows);
  row.shownMs = nowMs;
  row.started = true;
  return true;
}
