// The page's keys: a browser's KeyboardEvent.key and modifiers, and what the
// game gets of them.
#include <gtest/gtest.h>

#include <string_view>

#include "frontends/web/browser_keys.h"
#include "test_support.h"

namespace {

// Checks how a browser's key name and modifiers become the game's own key. Each row of the table
// goes through MachineKeyOf, which answers whether the game takes the key and, if so, writes it to
// its second argument. A refused key must leave that argument as it was, so the test looks at both
// the answer and the key.
struct BrowserKeyCase {
  const char* name;
  std::string_view key;
  // A row names just the modifier it holds down.
  bool ctrl = false, alt = false, meta = false;
  // Rows that set this to false leave machine out, as the test doesn't read it for them.
  bool taken = true;
  Key machine{};
};

class BrowserKeys : public ::testing::TestWithParam<BrowserKeyCase> {};

TEST_P(BrowserKeys, AsOnTheMachine) {
  const BrowserKeyCase& c = GetParam();
  // Starts with a recognisable value, so that a write made for a refused key shows up below.
  Key key{0xEE, true};
  ASSERT_EQ(MachineKeyOf({c.key, c.ctrl, c.alt, c.meta}, key), c.taken);
  if (c.taken) {
    EXPECT_EQ(key, c.machine);
  } else {
    EXPECT_EQ(key, (Key{0xEE, true})) << "a key left to the browser changes nothing";
  }
}

// CtrlEnd sends the same name as End and differs by the modifier alone, so it shows that Ctrl is
// what refuses it. NonAscii is one character in two UTF-8 bytes, and Delete is a single byte, one
// past the tilde that is still taken.
INSTANTIATE_TEST_SUITE_P(
    Table, BrowserKeys,
    ::testing::Values(
        BrowserKeyCase{.name = "Up", .key = "ArrowUp", .machine = {KeyUp, true}},
        BrowserKeyCase{.name = "Down", .key = "ArrowDown", .machine = {KeyDown, true}},
        BrowserKeyCase{.name = "Left", .key = "ArrowLeft", .machine = {KeyLeft, true}},
        BrowserKeyCase{.name = "Right", .key = "ArrowRight", .machine = {KeyRight, true}},
        BrowserKeyCase{.name = "End", .key = "End", .machine = {KeyEnd, true}},
        BrowserKeyCase{.name = "Enter", .key = "Enter", .machine = {KeyEnter, false}},
        BrowserKeyCase{.name = "Space", .key = " ", .machine = {KeySpace, false}},
        BrowserKeyCase{.name = "OldSpacebar", .key = "Spacebar", .machine = {KeySpace, false}},
        BrowserKeyCase{.name = "Escape", .key = "Escape", .machine = {KeyEsc, false}},
        BrowserKeyCase{.name = "OldEsc", .key = "Esc", .machine = {KeyEsc, false}},
        // Capital H, K, M, P and O carry the arrows' and End's scan codes.
        BrowserKeyCase{.name = "CapitalH", .key = "H", .machine = {'H', false}},
        BrowserKeyCase{.name = "CapitalO", .key = "O", .machine = {KeyEnd, false}},
        BrowserKeyCase{.name = "LowerM", .key = "m", .machine = {'m', false}},
        BrowserKeyCase{.name = "Tilde", .key = "~", .machine = {'~', false}},
        BrowserKeyCase{.name = "CtrlEnd", .key = "End", .ctrl = true, .taken = false},
        BrowserKeyCase{.name = "AltM", .key = "M", .alt = true, .taken = false},
        BrowserKeyCase{.name = "MetaR", .key = "r", .meta = true, .taken = false},
        BrowserKeyCase{.name = "Tab", .key = "Tab", .taken = false},
        BrowserKeyCase{.name = "F5", .key = "F5", .taken = false},
        BrowserKeyCase{.name = "Shift", .key = "Shift", .taken = false},
        BrowserKeyCase{.name = "Unidentified", .key = "Unidentified", .taken = false},
        BrowserKeyCase{.name = "NonAscii", .key = "\xC3\xA9", .taken = false},
        BrowserKeyCase{.name = "Delete", .key = "\x7F", .taken = false},
        BrowserKeyCase{.name = "Empty", .key = "", .taken = false}),
    ByName());

}  // namespace
