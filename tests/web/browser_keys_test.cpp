// The page's keys: a browser's KeyboardEvent.key and modifiers, and what the
// game gets of them.
#include <gtest/gtest.h>

#include <string_view>

#include "frontends/web/browser_keys.h"
#include "test_support.h"

namespace {

// Checks two translations the web page needs: a browser key with its modifiers into a machine key,
// and a canvas point into a screen cell. Both tests are table-driven, with a case struct feeding a
// parameterised fixture. The function under test returns whether it accepts the input and writes
// its result through reference arguments. The test first fills those arguments with values no
// accepted case expects, so a refusal can be checked for leaving them untouched.
struct BrowserKeyCase {
  const char* name;
  std::string_view key;
  bool ctrl = false, alt = false, meta = false;
  bool taken = true;
  Key machine{};
};

class BrowserKeys : public ::testing::TestWithParam<BrowserKeyCase> {};

TEST_P(BrowserKeys, AsOnTheMachine) {
  const BrowserKeyCase& c = GetParam();
  Key key{0xEE, true};
  // The assertion ends the case on a wrong answer, so the branch below can rely on c.taken being
  // what the function returned.
  ASSERT_EQ(MachineKeyOf({c.key, c.ctrl, c.alt, c.meta}, key), c.taken);
  if (c.taken) {
    EXPECT_EQ(key, c.machine);
  } else {
    // The parentheses around Key{0xEE, true} are needed: the preprocessor would otherwise split
    // the macro's arguments at the comma inside the braces.
    EXPECT_EQ(key, (Key{0xEE, true})) << "a key left to the browser changes nothing";
  }
}

// The refused rows pin the limits. "Tab" and "F5" begin with printable characters, so looking at
// the first byte alone would wrongly accept them. "~" is taken but the next byte, "\x7F", is not.
// End is taken bare and refused with Ctrl.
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

// A point of the canvas, however the page scaled it, and its cell.
struct CanvasPointCase {
  const char* name;
  double x, y, width, height;
  bool on;
  // Cells count from 1, so the default 0 names no cell; rows that are off the canvas leave it, and
  // it is not compared.
  std::int16_t row = 0, col = 0;
};

class CanvasPoints : public ::testing::TestWithParam<CanvasPointCase> {};

TEST_P(CanvasPoints, AreScreenCells) {
  const CanvasPointCase& c = GetParam();
  std::int16_t row = -1, col = -1;
  ASSERT_EQ(CellAtCanvasPoint(c.x, c.y, c.width, c.height, row, col), c.on);
  if (c.on) {
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(col, c.col);
  } else {
    EXPECT_EQ(row, -1);
    EXPECT_EQ(col, -1);
  }
}

// Cells are width/40 by height/25. At 320 x 240 that is 8 x 9.6, so (319.9, 239.9) gives 39.98 and
// 24.99 whole cells, hence column 40, row 25. At 389 x 291.75 a cell is 9.725 x 11.67: a point
// exactly on that edge belongs to the next cell, and one just short of it to cell 1. The right
// edge itself is therefore outside, and a canvas of zero size has no cells, even at (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Table, CanvasPoints,
    ::testing::Values(
        CanvasPointCase{.name = "TopLeft", .x = 0, .y = 0, .width = 320, .height = 240,
                        .on = true, .row = 1, .col = 1},
        CanvasPointCase{.name = "BottomRightAtScaleOne", .x = 319.9, .y = 239.9,
                        .width = 320, .height = 240, .on = true, .row = 25, .col = 40},
        // A phone's canvas of 1167 x 875.25 device pixels at a ratio of 3.
        CanvasPointCase{.name = "CellEdgesAtANonWholeScale", .x = 9.725, .y = 11.67,
                        .width = 389, .height = 291.75, .on = true, .row = 2, .col = 2},
        CanvasPointCase{.name = "JustBeforeACellEdge", .x = 9.72, .y = 11.66,
                        .width = 389, .height = 291.75, .on = true, .row = 1, .col = 1},
        CanvasPointCase{.name = "RightEdgeIsOff", .x = 320, .y = 10, .width = 320,
                        .height = 240, .on = false},
        CanvasPointCase{.name = "AboveIsOff", .x = 10, .y = -0.5, .width = 320,
                        .height = 240, .on = false},
        CanvasPointCase{.name = "NotLaidOutYet", .x = 0, .y = 0, .width = 0, .height = 0,
                        .on = false}),
    ByName());

}  // namespace
