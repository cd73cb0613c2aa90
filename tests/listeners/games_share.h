// The share of their random games that the listeners' tests play: all of
// them, or a tenth under the sanitizers (TORVENHALD_FEWER_GAMES), which look
// for faults of memory, not of the narration or the sound.
#pragma once

#ifdef TORVENHALD_FEWER_GAMES
inline constexpr int Share = 10;
#else
inline constexpr int Share = 1;
#endif
