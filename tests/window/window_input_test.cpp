// The window's keys and mouse as the game sees them.
#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include <string>

#include "by_name.h"
#include "frontends/window/window_input.h"

namespace {

// One row of the key table. Its rows use designated initialisers, which C++ wants in declaration
// order, so moving a field here breaks them.
struct KeyCase {
  const char* name;
  SDL_Scancode scancode;
  std::uint16_t modifiers;
  KeyMeaning meaning;
  Key key = {0, false};
};

class KeysDown : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysDown, MeanWhatPollKeyGivesOnTheMachine) {
  const KeyCase c = GetParam();
  const KeyPress got = MeaningOfKeyDown(c.scancode, c.modifiers);
  EXPECT_EQ(got.meaning, c.meaning);
  // The key is compared only for GameKey. For Nothing and the two toggles the test leaves open
  // what got.key holds.
  if (c.meaning == KeyMeaning::GameKey) {
    EXPECT_EQ(got.key, c.key);
  }
}

// The flag is part of the expected key: the table gives true to the arrows and End, false to Enter
// and Esc.
constexpr Key Ext(std::int16_t code) { return {static_cast<std::uint8_t>(code), true}; }
constexpr Key Plain(std::int16_t code) { return {static_cast<std::uint8_t>(code), false}; }
constexpr KeyMeaning GameKey = KeyMeaning::GameKey;
constexpr KeyMeaning Nothing = KeyMeaning::Nothing;
constexpr KeyMeaning FullScreen = KeyMeaning::ToggleFullScreen;
constexpr KeyMeaning Sound = KeyMeaning::ToggleSound;

// Modifiers decide as much as the scancode. Shift leaves Up as it is, Ctrl or Alt takes an arrow
// or End away, and Alt turns either Enter into the full-screen toggle. Keypad 8 is KeyUp with
// modifiers 0 but Nothing under KMOD_NUM, whereas keypad Enter stays Enter. Space, letters and
// digits expect Nothing because KeyOfText, tested below, takes them as text; a meaning in both
// places could count one press twice.
INSTANTIATE_TEST_SUITE_P(
    Window, KeysDown,
    ::testing::Values(
        KeyCase{.name = "Up", .scancode = SDL_SCANCODE_UP, .modifiers = 0, .meaning = GameKey, .key = Ext(KeyUp)},
        KeyCase{.name = "Left", .scancode = SDL_SCANCODE_LEFT, .modifiers = 0, .meaning = GameKey, .key = Ext(KeyLeft)},
        KeyCase{.name = "Right", .scancode = SDL_SCANCODE_RIGHT, .modifiers = 0, .meaning = GameKey, .key = Ext(KeyRight)},
        KeyCase{.name = "Down", .scancode = SDL_SCANCODE_DOWN, .modifiers = 0, .meaning = GameKey, .key = Ext(KeyDown)},
        KeyCase{.name = "End", .scancode = SDL_SCANCODE_END, .modifiers = 0, .meaning = GameKey, .key = Ext(KeyEnd)},
        KeyCase{.name = "ShiftUpIsUp", .scancode = SDL_SCANCODE_UP, .modifiers = KMOD_LSHIFT, .meaning = GameKey, .key = Ext(KeyUp)},
        KeyCase{.name = "CtrlRightIsNothing", .scancode = SDL_SCANCODE_RIGHT, .modifiers = KMOD_LCTRL, .meaning = Nothing},
        KeyCase{.name = "AltEndIsNothing", .scancode = SDL_SCANCODE_END, .modifiers = KMOD_RALT, .meaning = Nothing},
        KeyCase{.name = "KeypadUpNumLockOff", .scancode = SDL_SCANCODE_KP_8, .modifiers = 0, .meaning = GameKey, .key = Ext(KeyUp)},
        KeyCase{.name = "KeypadLeftNumLockOff", .scancode = SDL_SCANCODE_KP_4, .modifiers = 0, .meaning = GameKey, .key = Ext(KeyLeft)},
        KeyCase{.name = "KeypadRightNumLockOff", .scancode = SDL_SCANCODE_KP_6, .modifiers = 0, .meaning = GameKey, .key = Ext(KeyRight)},
        KeyCase{.name = "KeypadDownNumLockOff", .scancode = SDL_SCANCODE_KP_2, .modifiers = 0, .meaning = GameKey, .key = Ext(KeyDown)},
        KeyCase{.name = "KeypadEndNumLockOff", .scancode = SDL_SCANCODE_KP_1, .modifiers = 0, .meaning = GameKey, .key = Ext(KeyEnd)},
        KeyCase{.name = "KeypadDigitNumLockOnIsText", .scancode = SDL_SCANCODE_KP_8, .modifiers = KMOD_NUM, .meaning = Nothing},
        KeyCase{.name = "KeypadOneNumLockOnIsText", .scancode = SDL_SCANCODE_KP_1, .modifiers = KMOD_NUM, .meaning = Nothing},
        KeyCase{.name = "KeypadFiveIsNothing", .scancode = SDL_SCANCODE_KP_5, .modifiers = 0, .meaning = Nothing},
        KeyCase{.name = "Enter", .scancode = SDL_SCANCODE_RETURN, .modifiers = 0, .meaning = GameKey, .key = Plain(KeyEnter)},
        KeyCase{.name = "KeypadEnter", .scancode = SDL_SCANCODE_KP_ENTER, .modifiers = KMOD_NUM, .meaning = GameKey, .key = Plain(KeyEnter)},
        KeyCase{.name = "CtrlEnterIsNothing", .scancode = SDL_SCANCODE_RETURN, .modifiers = KMOD_RCTRL, .meaning = Nothing},
        KeyCase{.name = "Esc", .scancode = SDL_SCANCODE_ESCAPE, .modifiers = 0, .meaning = GameKey, .key = Plain(KeyEsc)},
        KeyCase{.name = "SpaceIsText", .scancode = SDL_SCANCODE_SPACE, .modifiers = 0, .meaning = Nothing},
        KeyCase{.name = "LetterIsText", .scancode = SDL_SCANCODE_H, .modifiers = KMOD_LSHIFT, .meaning = Nothing},
        KeyCase{.name = "F11", .scancode = SDL_SCANCODE_F11, .modifiers = 0, .meaning = FullScreen},
        KeyCase{.name = "F2", .scancode = SDL_SCANCODE_F2, .modifiers = 0, .meaning = Sound},
        KeyCase{.name = "ShiftF2", .scancode = SDL_SCANCODE_F2, .modifiers = KMOD_LSHIFT, .meaning = Sound},
        KeyCase{.name = "F3IsNothing", .scancode = SDL_SCANCODE_F3, .modifiers = 0, .meaning = Nothing},
        KeyCase{.name = "AltEnter", .scancode = SDL_SCANCODE_RETURN, .modifiers = KMOD_LALT, .meaning = FullScreen},
        KeyCase{.name = "AltKeypadEnter", .scancode = SDL_SCANCODE_KP_ENTER, .modifiers = KMOD_RALT, .meaning = FullScreen}),
    ByName());

struct TextCase {
  const char* name;
  std::string text;
  bool isKey;
  // Read only when isKey is true, so the refused rows leave it 0.
  std::uint8_t code = 0;
};

class Texts : public ::testing::TestWithParam<TextCase> {};

TEST_P(Texts, PrintableAsciiIsItself) {
  const TextCase c = GetParam();
  Key key{0, false};
  // Stops the test on a wrong verdict, since key is worth comparing only after KeyOfText has
  // returned true.
  ASSERT_EQ(KeyOfText(c.text.c_str(), key), c.isKey);
  if (c.isKey) {
    // Text keys carry false as their flag. The extra parentheses are needed because the
    // preprocessor would split the macro's arguments at the comma inside the braces.
    EXPECT_EQ(key, (Key{c.code, false}));
  }
}

// Space (0x20) and tilde (0x7E) are the two ends of printable ASCII. The accented row is one
// character but two UTF-8 bytes, and is refused just as the two letters of "ab" are.
INSTANTIATE_TEST_SUITE_P(
    Window, Texts,
    ::testing::Values(TextCase{.name = "Space", .text = " ", .isKey = true, .code = KeySpace},
                      TextCase{.name = "CapitalM", .text = "M", .isKey = true, .code = 'M'},
                      TextCase{.name = "SmallH", .text = "h", .isKey = true, .code = 'h'},
                      TextCase{.name = "Digit", .text = "8", .isKey = true, .code = '8'},
                      TextCase{.name = "Tilde", .text = "~", .isKey = true, .code = '~'},
                      TextCase{.name = "Accented", .text = "\xC3\xA9", .isKey = false},
                      TextCase{.name = "TwoCharacters", .text = "ab", .isKey = false},
                      TextCase{.name = "Empty", .text = "", .isKey = false}),
    ByName());

TEST(WindowPointer, ButtonsAndCells) {
  EXPECT_EQ(ActionOfButton(SDL_BUTTON_LEFT, SDL_BUTTON_LEFT), PointerAction::Left);
  EXPECT_EQ(ActionOfButton(SDL_BUTTON_MIDDLE, SDL_BUTTON_LEFT), PointerAction::Middle);
  EXPECT_EQ(ActionOfButton(SDL_BUTTON_RIGHT, SDL_BUTTON_LEFT), PointerAction::Right);
  // A side button has no action, and PointerAt makes no event of None, as the last check shows.
  EXPECT_EQ(ActionOfButton(SDL_BUTTON_X1, SDL_BUTTON_LEFT), PointerAction::None);

  // 1000 x 800: k 3, the picture at (20, 40).
  const Viewport v = FitViewport(1000, 800);
  PointerEvent event{};
  // Less the picture's corner, the point is (653, 174): 27 whole steps of 24 and 5 over across,
  // six steps of 29 down. Counted from one that is column 28 and row 7, and the event holds the
  // row first.
  ASSERT_TRUE(PointerAt(v, PointerAction::Left, 20 + 24 * 27 + 5, 40 + 29 * 6, event));
  EXPECT_EQ(event, (PointerEvent{PointerAction::Left, 7, 28}));
  // x = 10 lies left of the picture, which starts at 20, so there is no cell to report.
  EXPECT_FALSE(PointerAt(v, PointerAction::Left, 10, 400, event));
  // This point is inside the picture; the missing action alone makes the result false.
  EXPECT_FALSE(PointerAt(v, PointerAction::None, 500, 400, event));
}

}  // namespace
