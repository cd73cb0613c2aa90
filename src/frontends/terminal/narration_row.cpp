/*
 * Shows queued sentences page by page in a few terminal rows. QueueSentences fills the queue,
 * NextPageMs tells when the page may next change, and TurnPage, given the current time, makes that
 * change, splitting or joining sentences to fill the rows. All three work on the same RowPages.
 */
#include "frontends/terminal/narration_row.h"

#include <string_view>
#include <utility>
#include <vector>

#include "listeners/narration.h"

namespace {

// How much of `text` the lines take, each as WrapText breaks it: all of it
// when it fits.
std::size_t Fitting(std::string_view text, int width, int rows) {
  std::size_t at = 0;
  for (int line = 0; line < rows && at < text.size(); ++line) {
    while (at < text.size() && text[at] == ' ') ++at;
    const std::string_view rest = text.substr(at);
    if (rest.size() <= static_cast<std::size_t>(width)) return text.size();
    at += LineLength(rest, width);
  }
  return at;
}

}  // namespace

void QueueSentences(RowPages& row, const std::vector<std::string>& sentences, std::size_t looks) {
  if (sentences.empty()) return;
  std::erase_if(row.waiting, [](const WaitingSentence& waiting) { return waiting.look; });
  // The last `looks` sentences get the mark: of 5 with looks 2, those at 3 and 4. The next batch
  // that isn't empty drops them if they still wait.
  for (std::size_t i = 0; i < sentences.size(); ++i)
    row.waiting.push_back({sentences[i], i + looks >= sentences.size()});
}

std::int64_t NextPageMs(const RowPages& row) {
  if (row.again) return row.shownMs + BlankBeforeAgainMs;
  // -1 means nothing is due; 0 lets the very first page show at once.
  if (row.waiting.empty()) return -1;
  return row.started ? row.shownMs + PageHoldMs : 0;
}

bool TurnPage(RowPages& row, int width, int rows, std::int64_t nowMs) {
  if (width <= 0 || rows <= 0) return false;
  if (row.again) {
    if (nowMs < row.shownMs + BlankBeforeAgainMs) return false;
    row.shown = WrapText(*row.again, width, rows);
    row.again.reset();
    row.shownMs = nowMs;
    return true;
  }
  if (row.waiting.empty()) return false;
  if (row.started && nowMs < row.shownMs + PageHoldMs) return false;
  const WaitingSentence first = row.waiting.front();
  std::string page = first.text;
  row.waiting.pop_front();
  const std::size_t fits = Fitting(page, width, rows);
  if (fits < page.size()) {
    std::string rest = page.substr(fits);
    rest.erase(0, rest.find_first_not_of(' '));
    page.resize(fits);
    while (!page.empty() && page.back() == ' ') page.pop_back();
    // The rest goes back to the front, before later sentences, and keeps its mark, so a newer
    // batch can still drop it.
    row.waiting.push_front({rest, first.look});
  } else {
    while (!row.waiting.empty()) {
      const std::string longer = page + " " + row.waiting.front().text;
      if (Fitting(longer, width, rows) < longer.size()) break;
      page = longer;
      row.waiting.pop_front();
    }
  }
  std::vector<std::string> lines = WrapText(page, width, rows);
  // Identical lines would show no change, so the row goes blank first; the text is kept and
  // wrapped afresh after BlankBeforeAgainMs.
  if (row.started && lines == row.shown) {
    row.shown.clear();
    row.again = page;
  } else {
    row.shown = std::move(lines);
  }
  row.shownMs = nowMs;
  row.started = true;
  return true;
}
