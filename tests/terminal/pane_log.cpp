// The end-to-end tests' record of what the game sent to its terminal, with
// the time each piece arrived, and the screens that those bytes made:
//
//   torvenhald-pane-log stamp RAW LOG   copies standard input (a tmux pane's
//       output, from pipe-pane) to RAW as it comes, and to LOG as chunks,
//       each after a line "@SECONDS BYTES" of the monotonic clock
//   torvenhald-pane-log clock           the monotonic clock and the real one,
//       in seconds, on one line: for a script to turn $EPOCHREALTIME into
//       the log's time
//   torvenhald-pane-log screens LOG COLS ROWS [FROM [UNTIL]]
//       the pane of COLS x ROWS as the bytes of LOG left it after each chunk
//       that came from FROM to UNTIL (seconds of the log's clock), the first
//       one as it stood at FROM: each a line "@SECONDS" and the rows as
//       `tmux capture-pane -p -e -N` writes them (a colour change as an SGR
//       sequence in front of the cell)
//   torvenhald-pane-log last LOG COLS ROWS
//       the pane as the whole log left it, the same way without the time
//   torvenhald-pane-log time LOG
//       the time of the log's last chunk, 0 when it has none
//
// The screens follow what tmux does with the sequences that curses sends to
// it; a test checks the last one against tmux's own capture of the pane, so
// a sequence followed otherwise shows as a failure, not as a wrong count.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

double Clock(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

int Stamp(const char* rawPath, const char* logPath) {
  FILE* raw = std::fopen(rawPath, "wb");
  FILE* log = std::fopen(logPath, "wb");
  if (!raw || !log) {
    std::perror("torvenhald-pane-log");
    return 1;
  }
  // Each chunk goes out whole as soon as it is read: a test reads the log
  // while the game runs.
  std::setvbuf(raw, nullptr, _IONBF, 0);
  std::setvbuf(log, nullptr, _IONBF, 0);
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? 0 : 1;
    const double at = Clock(CLOCK_MONOTONIC);
    char header[64];
    const int length = std::snprintf(header, sizeof header, "@%.6f %zd\n", at, n);
    std::string chunk(header, static_cast<size_t>(length));
    chunk.append(buffer, static_cast<size_t>(n));
    if (!WriteAll(fileno(raw), buffer, static_cast<size_t>(n)) ||
        !WriteAll(fileno(log), chunk.data(), chunk.size()))
      return 1;
  }
}

// ---- The terminal ------------------------------------------------------------

struct Look {
  std::string fg = "", bg = "";  // SGR parameters as sent ("31", "38;5;9"), "" for the default
  bool bold = false, dim = false, italic = false, underline = false, blink = false, reverse = false;
  bool operator==(const Look&) const = default;
};

struct Cell {
  std::string text = " ";
  Look look;
};

class Terminal {
 public:
  Terminal(int cols, int rows)
      : cols_(cols), rows_(rows), main_(Blank()), alternate_(Blank()), bottom_(rows - 1) {}

  void Feed(const std::string& bytes) {
    for (const char c : bytes) Byte(static_cast<unsigned char>(c));
  }

  // The rows as `capture-pane -p -e -N` gives them: the look's SGR sequence
  // wherever it changes along the row, from the default at its start.
  std::string Rows() const {
    std::string out;
    for (const auto& row : Grid()) {
      Look shown;
      for (const Cell& cell : row) {
        if (!(cell.look == shown)) {
          out += Sgr(cell.look);
          shown = cell.look;
        }
        out += cell.text;
      }
      if (!(shown == Look{})) out += "\x1b[0m";
      out += '\n';
    }
    return out;
  }

 private:
  using Screen = std::vector<std::vector<Cell>>;

  Screen Blank() const { return Screen(rows_, std::vector<Cell>(cols_)); }
  Screen& Grid() { return onAlternate_ ? alternate_ : main_; }
  const Screen& Grid() const { return onAlternate_ ? alternate_ : main_; }

  static std::string Sgr(const Look& look) {
    std::string s = "\x1b[0";
    if (look.bold) s += ";1";
    if (look.dim) s += ";2";
    if (look.italic) s += ";3";
    if (look.underline) s += ";4";
    if (look.blink) s += ";5";
    if (look.reverse) s += ";7";
    if (!look.fg.empty()) s += ";" + look.fg;
    if (!look.bg.empty()) s += ";" + look.bg;
    return s + "m";
  }

  // An erased cell keeps the current background only, as tmux does.
  Cell Erased() const {
    Cell cell;
    cell.look.bg = pen_.bg;
    return cell;
  }

  void Byte(unsigned char c) {
    switch (state_) {
      case State::Ground: Ground(c); return;
      case State::Escape: Escape(c); return;
      case State::Charset:
        // tmux keeps the letters of the line-drawing set as they came, and
        // so does its capture of the pane.
        state_ = State::Ground;
        return;
      case State::Csi:
        if (c >= 0x40 && c <= 0x7e) {
          Csi(static_cast<char>(c));
          state_ = State::Ground;
        } else {
          csi_ += static_cast<char>(c);
        }
        return;
      case State::String:
        // OSC, DCS and the like end with BEL or ST.
        if (c == 0x07) state_ = State::Ground;
        else if (c == 0x1b) state_ = State::StringEscape;
        return;
      case State::StringEscape:
        state_ = c == '\\' ? State::Ground : State::String;
        return;
    }
  }

  void Ground(unsigned char c) {
    if (utf8Left_ > 0 && (c & 0xc0) == 0x80) {
      utf8_ += static_cast<char>(c);
      if (--utf8Left_ == 0) Print(utf8_);
      return;
    }
    utf8Left_ = 0;
    if (c >= 0xc0 && c < 0xf8) {
      utf8_ = std::string(1, static_cast<char>(c));
      utf8Left_ = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;
      return;
    }
    if (c >= 0x80) return;
    switch (c) {
      case 0x1b: state_ = State::Escape; return;
      case '\r': x_ = 0; wrapNext_ = false; return;
      case '\n': case 0x0b: case 0x0c: LineFeed(); return;
      case '\b': if (x_ > 0) --x_; wrapNext_ = false; return;
      case '\t': x_ = std::min(cols_ - 1, (x_ / 8 + 1) * 8); wrapNext_ = false; return;
      default: break;
    }
    if (c < 0x20 || c == 0x7f) return;
    Print(std::string(1, static_cast<char>(c)));
  }

  void Escape(unsigned char c) {
    state_ = State::Ground;
    switch (c) {
      case '[': csi_.clear(); state_ = State::Csi; return;
      case ']': case 'P': case '_': case '^': case 'X': state_ = State::String; return;
      case '(': case ')': state_ = State::Charset; return;
      case '7': SaveCursor(); return;
      case '8': RestoreCursor(); return;
      case 'D': LineFeed(); return;
      case 'E': x_ = 0; LineFeed(); return;
      case 'M': ReverseIndex(); return;
      case 'c': *this = Terminal(cols_, rows_); return;
      default: return;  // keypad modes and the like change no cell
    }
  }

  std::vector<int> Params(std::string& prefix, int count, int fallback) const {
    std::string body = csi_;
    prefix.clear();
    while (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '=' || body[0] == '<')) {
      prefix += body[0];
      body.erase(0, 1);
    }
    std::vector<int> params;
    size_t at = 0;
    while (at <= body.size()) {
      const size_t end = body.find_first_of(";:", at);
      const std::string part = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
      params.push_back(part.empty() ? -1 : std::atoi(part.c_str()));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    while (static_cast<int>(params.size()) < count) params.push_back(-1);
    for (int& p : params)
      if (p < 0) p = fallback;
    return params;
  }

  void Csi(char final) {
    if (final == 'm') {
      if (csi_.find_first_of("?>=<") == std::string::npos) Sgr(csi_);
      return;
    }
    std::string prefix;
    const bool zeroDefault = final == 'J' || final == 'K' || final == 'h' || final == 'l' ||
                       final == 'r' || final == 's' || final == 'u' || final == 't' ||
                       final == 'n' || final == 'c' || final == 'q';
    std::vector<int> p = Params(prefix, 2, zeroDefault ? 0 : 1);
    if (!prefix.empty() && final != 'h' && final != 'l') return;
    if (csi_.find_first_of(" !\"$'") != std::string::npos) return;  // intermediates: no cell
    const int n = std::max(1, p[0]);
    wrapNext_ = false;
    switch (final) {
      case 'A': y_ = std::max(y_ < top_ ? 0 : top_, y_ - n); return;
      case 'B': case 'e': y_ = std::min(y_ > bottom_ ? rows_ - 1 : bottom_, y_ + n); return;
      case 'C': case 'a': x_ = std::min(cols_ - 1, x_ + n); return;
      case 'D': x_ = std::max(0, x_ - n); return;
      case 'E': x_ = 0; y_ = std::min(bottom_, y_ + n); return;
      case 'F': x_ = 0; y_ = std::max(top_, y_ - n); return;
      case 'G': case '`': x_ = std::min(cols_, n) - 1; return;
      case 'd': y_ = std::min(rows_, n) - 1; return;
      case 'H': case 'f':
        y_ = std::min(rows_, std::max(1, p[0])) - 1;
        x_ = std::min(cols_, std::max(1, p[1])) - 1;
        return;
      case 'J': EraseDisplay(p[0]); return;
      case 'K': EraseLine(p[0]); return;
      case 'X':
        for (int i = x_; i < std::min(cols_, x_ + n); ++i) Grid()[y_][i] = Erased();
        return;
      case '@': {
        auto& row = Grid()[y_];
        for (int i = 0; i < n && x_ < cols_; ++i) {
          row.insert(row.begin() + x_, Erased());
          row.pop_back();
        }
        return;
      }
      case 'P': {
        auto& row = Grid()[y_];
        for (int i = 0; i < n && x_ < cols_; ++i) {
          row.erase(row.begin() + x_);
          row.push_back(Erased());
        }
        return;
      }
      case 'L':
        if (y_ >= top_ && y_ <= bottom_)
          for (int i = 0; i < n; ++i) ScrollDown(y_, bottom_);
        return;
      case 'M':
        if (y_ >= top_ && y_ <= bottom_)
          for (int i = 0; i < n; ++i) ScrollUp(y_, bottom_);
        return;
      case 'S': for (int i = 0; i < n; ++i) ScrollUp(top_, bottom_); return;
      case 'T': for (int i = 0; i < n; ++i) ScrollDown(top_, bottom_); return;
      case 'b':
        for (int i = 0; i < n && !last_.empty(); ++i) Print(last_);
        return;
      case 'r':
        top_ = std::max(1, p[0]) - 1;
        bottom_ = (p[1] <= 0 ? rows_ : std::min(rows_, p[1])) - 1;
        if (top_ >= bottom_) { top_ = 0; bottom_ = rows_ - 1; }
        x_ = 0;
        y_ = 0;
        return;
      case 's': SaveCursor(); return;
      case 'u': RestoreCursor(); return;
      case 'h': case 'l': Modes(prefix, p, final == 'h'); return;
      default: return;
    }
  }

  void Modes(const std::string& prefix, const std::vector<int>& modes, bool set) {
    for (const int mode : modes) {
      if (prefix.empty()) {
        if (mode == 4) insert_ = set;
        continue;
      }
      if (prefix != "?") continue;
      if (mode == 7) autowrap_ = set;
      if (mode == 1049 || mode == 1047 || mode == 47) {
        if (set == onAlternate_) continue;
        if (set && mode == 1049) SaveCursor();
        onAlternate_ = set;
        if (set) alternate_ = Blank();
        if (!set && mode == 1049) RestoreCursor();
      }
    }
  }

  void Sgr(const std::string& body) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
      const size_t end = body.find(';', at);
      parts.push_back(body.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      // Colours in the form 38:5:n come as one part.
      if (parts[i].find(':') != std::string::npos) {
        std::string colour = parts[i];
        for (char& ch : colour)
          if (ch == ':') ch = ';';
        if (colour.rfind("38;", 0) == 0) pen_.fg = colour;
        if (colour.rfind("48;", 0) == 0) pen_.bg = colour;
        continue;
      }
      const int c = parts[i].empty() ? 0 : std::atoi(parts[i].c_str());
      if (c == 0) pen_ = Look{};
      else if (c == 1) pen_.bold = true;
      else if (c == 2) pen_.dim = true;
      else if (c == 3) pen_.italic = true;
      else if (c == 4) pen_.underline = true;
      else if (c == 5) pen_.blink = true;
      else if (c == 7) pen_.reverse = true;
      else if (c == 22) pen_.bold = pen_.dim = false;
      else if (c == 23) pen_.italic = false;
      else if (c == 24) pen_.underline = false;
      else if (c == 25) pen_.blink = false;
      else if (c == 27) pen_.reverse = false;
      else if ((c >= 30 && c <= 37) || (c >= 90 && c <= 97)) pen_.fg = parts[i];
      else if (c == 39) pen_.fg.clear();
      else if ((c >= 40 && c <= 47) || (c >= 100 && c <= 107)) pen_.bg = parts[i];
      else if (c == 49) pen_.bg.clear();
      else if ((c == 38 || c == 48) && i + 2 < parts.size() && parts[i + 1] == "5") {
        (c == 38 ? pen_.fg : pen_.bg) = parts[i] + ";5;" + parts[i + 2];
        i += 2;
      } else if ((c == 38 || c == 48) && i + 4 < parts.size() && parts[i + 1] == "2") {
        (c == 38 ? pen_.fg : pen_.bg) =
            parts[i] + ";2;" + parts[i + 2] + ";" + parts[i + 3] + ";" + parts[i + 4];
        i += 4;
      }
    }
  }

  void Print(const std::string& text) {
    if (wrapNext_ && autowrap_) {
      x_ = 0;
      LineFeed();
    }
    wrapNext_ = false;
    auto& row = Grid()[y_];
    if (insert_) {
      row.insert(row.begin() + x_, Erased());
      row.pop_back();
    }
    row[x_].text = text;
    row[x_].look = pen_;
    last_ = text;
    if (x_ == cols_ - 1) wrapNext_ = true;
    else ++x_;
  }

  void LineFeed() {
    wrapNext_ = false;
    if (y_ == bottom_) ScrollUp(top_, bottom_);
    else if (y_ < rows_ - 1) ++y_;
  }
  void ReverseIndex() {
    wrapNext_ = false;
    if (y_ == top_) ScrollDown(top_, bottom_);
    else if (y_ > 0) --y_;
  }
  void ScrollUp(int from, int to) {
    auto& grid = Grid();
    grid.erase(grid.begin() + from);
    grid.insert(grid.begin() + to, std::vector<Cell>(cols_, Erased()));
  }
  void ScrollDown(int from, int to) {
    auto& grid = Grid();
    grid.erase(grid.begin() + to);
    grid.insert(grid.begin() + from, std::vector<Cell>(cols_, Erased()));
  }

  void EraseLine(int how) {
    auto& row = Grid()[y_];
    const int from = how == 0 ? x_ : 0, to = how == 1 ? x_ : cols_ - 1;
    for (int i = from; i <= to && i < cols_; ++i) row[i] = Erased();
  }
  void EraseDisplay(int how) {
    auto& grid = Grid();
    if (how == 0) {
      EraseLine(0);
      for (int r = y_ + 1; r < rows_; ++r) grid[r].assign(cols_, Erased());
    } else if (how == 1) {
      EraseLine(1);
      for (int r = 0; r < y_; ++r) grid[r].assign(cols_, Erased());
    } else if (how == 2 || how == 3) {
      for (auto& row : grid) row.assign(cols_, Erased());
    }
  }

  void SaveCursor() { saved_ = {x_, y_, pen_}; }
  void RestoreCursor() {
    x_ = std::min(cols_ - 1, saved_.x);
    y_ = std::min(rows_ - 1, saved_.y);
    pen_ = saved_.pen;
    wrapNext_ = false;
  }

  enum class State { Ground, Escape, Charset, Csi, String, StringEscape };
  struct Saved {
    int x = 0, y = 0;
    Look pen;
  };

  int cols_, rows_;
  Screen main_, alternate_;
  bool onAlternate_ = false;
  int x_ = 0, y_ = 0, top_ = 0, bottom_;
  bool wrapNext_ = false, autowrap_ = true, insert_ = false;
  Look pen_;
  Saved saved_;
  State state_ = State::Ground;
  std::string csi_, utf8_, last_;
  int utf8Left_ = 0;
};

struct Chunk {
  double at;
  std::string bytes;
};

bool ReadLog(const char* path, std::vector<Chunk>& chunks) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "torvenhald-pane-log: cannot read " << path << "\n";
    return false;
  }
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = 0;
  while (at < all.size()) {
    const size_t eol = all.find('\n', at);
    double time = 0;
    size_t size = 0;
    if (eol == std::string::npos || std::sscanf(all.c_str() + at, "@%lf %zu", &time, &size) != 2) {
      std::cerr << "torvenhald-pane-log: " << path << ": no chunk at byte " << at << "\n";
      return false;
    }
    // The last chunk may still be being written: only whole ones count.
    if (eol + 1 + size > all.size()) break;
    chunks.push_back({time, all.substr(eol + 1, size)});
    at = eol + 1 + size;
  }
  return true;
}

int Screens(const char* path, int cols, int rows, double from, double until, bool lastOnly) {
  std::vector<Chunk> chunks;
  if (!ReadLog(path, chunks)) return 1;
  Terminal terminal(cols, rows);
  bool started = false;
  for (const Chunk& chunk : chunks) {
    if (chunk.at > until) break;
    if (!lastOnly && !started && chunk.at > from) {
      std::printf("@%.6f\n%s", from, terminal.Rows().c_str());
      started = true;
    }
    terminal.Feed(chunk.bytes);
    if (started) std::printf("@%.6f\n%s", chunk.at, terminal.Rows().c_str());
  }
  if (lastOnly) std::fputs(terminal.Rows().c_str(), stdout);
  else if (!started) std::printf("@%.6f\n%s", from, terminal.Rows().c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "stamp" && argc == 4) return Stamp(argv[2], argv[3]);
  if (command == "clock" && argc == 2) {
    std::printf("%.6f %.6f\n", Clock(CLOCK_MONOTONIC), Clock(CLOCK_REALTIME));
    return 0;
  }
  if (command == "screens" && argc >= 5 && argc <= 7)
    return Screens(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argc > 5 ? std::atof(argv[5]) : 0,
                   argc > 6 ? std::atof(argv[6]) : 1e300, false);
  if (command == "time" && argc == 3) {
    std::vector<Chunk> chunks;
    if (!ReadLog(argv[2], chunks)) return 1;
    std::printf("%.6f\n", chunks.empty() ? 0.0 : chunks.back().at);
    return 0;
  }
  if (command == "last" && argc == 5)
    return Screens(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), 0, 1e300, true);
  std::cerr << "usage: torvenhald-pane-log stamp RAW LOG | clock | screens LOG COLS ROWS [FROM [UNTIL]]"
               " | last LOG COLS ROWS | time LOG\n";
  return 2;
}
