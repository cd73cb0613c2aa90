#!/bin/bash
# The window's sound, as SDL's disk driver writes it into a pipe that the
# test reads into a file of the build tree:
#   shots      a random fleet, then shots until the player has missed and
#              hit: the file holds each cue's tones, in order, with silence
#              between the shots;
#   mute       with --mute nothing, until F2 turns the sound on;
#   toggle     F2 turns it off (a shot then is silent) and on again;
#   cut        F2 during a shot's cue: the tone sounding fades out, never
#              stops at once, and nothing more sounds;
#   whole      a whole game, a click on every cell of the computer's grid
#              row by row: the sound ends with the cue of the banner shown,
#              a win's or a loss's;
#   no-driver  with no audio driver to be had the game plays, closes with
#              status 0, and says so in one line on standard error.
source "$(dirname "$0")/lib.sh"
CASE=${3:?usage: $0 game check shots|mute|toggle|cut|whole|no-driver}

suppress_system_leaks

start_display

if [ "$CASE" = no-driver ]; then
  SDL_AUDIODRIVER=none start_window_game
  wait_shows placement
  window_keys End
  wait_shows battle
  said() { [ -s "$WORK/stderr" ]; }
  wait_until "the line on standard error" said
  close_window
  wait_status 0
  [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "not one line on standard error"
  grep -q '^torvenhald-sdl: playing without sound: ' "$WORK/stderr" || fail "no word of the sound"
  exit 0
fi

# The pipe is held open for writing by the test too, so that the reader
# sees no end while the game closes its device between cues.
SOUND_DIR=$(mktemp -d "$(dirname "$CHECK")/sound.XXXXXX")
mkfifo "$SOUND_DIR/pipe"
exec 3<>"$SOUND_DIR/pipe"
cat <&3 >"$SOUND_DIR/sound.raw" &
READER=$!
eval "$(declare -f cleanup | sed '1s/^cleanup/window_cleanup/')"
cleanup() {
  kill "$READER" 2>/dev/null
  wait "$READER" 2>/dev/null
  exec 3>&-
  rm -rf "$SOUND_DIR"
  window_cleanup
}
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$SOUND_DIR/pipe"

heard() { "$CHECK" heard "$SOUND_DIR/sound.raw" "$@" >"$WORK/check.log" 2>&1; }
# wait_heard CUE|-...: the file holds just these cues.
wait_heard() { wait_until "the sound of $*" heard "$@"; }

mark_counts() { shoot && "$CHECK" marks "$WORK/shot.ppm"; }

# fire X Y [F2]: the shot, in a game that goes on after it; CUES then holds
# the cues both sides' shots should have sounded, and SHOT hit or miss. The
# computer fires after each miss of the player's, so its marks tell a miss
# from a hit.
fire() {
  local hits0 misses0 hits1 misses1
  read -r hits0 misses0 < <(mark_counts)
  shot_at "$@" || fail "the game ended at the shot at ($1, $2)"
  read -r hits1 misses1 < <(mark_counts)
  if [ "$hits1" = "$hits0" ] && [ "$misses1" = "$misses0" ]; then
    SHOT=hit CUES=(PlayerHit)
    return
  fi
  SHOT=miss CUES=(PlayerMiss)
  for ((i = hits0; i < hits1; i++)); do CUES+=(ComputerHit); done
  for ((i = misses0; i < misses1; i++)); do CUES+=(ComputerMiss); done
}

case $CASE in
  shots)
    start_window_battle
    expected=(RandomFleet)
    wait_heard "${expected[@]}"
    missed='' hit=''
    for x in 1 2 3 4 5 6 7 8 9 10; do
      for y in 1 3 5 7 9; do
        fire "$x" "$y"
        expected+=(- "${CUES[@]}")
        wait_heard "${expected[@]}"
        [ "$SHOT" = hit ] && hit=1 || missed=1
        [ -n "$hit" ] && [ -n "$missed" ] && break 2
      done
    done
    [ -n "$hit" ] && [ -n "$missed" ] || fail "no hit and miss in fifty shots"
    ;;
  mute)
    start_window_battle --mute
    fire 1 1
    window_keys F2
    fire 3 3
    wait_heard "${CUES[@]}"
    ;;
  toggle)
    start_window_battle
    wait_heard RandomFleet
    window_keys F2
    fire 1 1
    window_keys F2
    fire 3 3
    # The device was closed and opened again in between: how much silence
    # it wrote before the close is the test's own pace, not the game's.
    wait_heard RandomFleet "${CUES[@]}"
    ;;
  cut)
    # Until F2 comes while a tone sounds (a hit's cue, the longest, gives
    # it half a second): that tone then falls to silence over its ramp, and
    # nothing more sounds. Each shot's sound is judged from where the sound
    # stood before it, once F2 has closed the device; F2 between two tones
    # cuts nothing, and the next shot tries again.
    start_window_battle
    wait_heard RandomFleet
    wait_until "the audio device closed after the cue" audio_closed
    cut=''
    for y in 2 4 6 8 10; do
      for x in 1 2 3 4 5 6 7 8 9 10; do
        from=$(stat -c %s "$SOUND_DIR/sound.raw")
        fire "$x" "$y" F2
        wait_until "the audio device closed after F2" audio_closed
        status=0
        "$CHECK" cut "$SOUND_DIR/sound.raw" "$from" "${CUES[@]}" >"$WORK/check.log" 2>&1 || status=$?
        [ "$status" = 0 ] && { cut=1; break 2; }
        [ "$status" = 3 ] || fail "the sound of the shot at ($x, $y) is not its cues'"
        window_keys F2
      done
    done
    [ -n "$cut" ] || fail "F2 never came while a tone sounded, in fifty shots"
    echo "F2 at ($x, $y): $(cat "$WORK/check.log")"
    ;;
  whole)
    start_window_battle
    wait_heard RandomFleet
    over=''
    for ((y = 1; y <= 10 && !over; y++)); do
      for ((x = 1; x <= 10; x++)); do
        shot_at "$x" "$y" || { over=1; break; }
      done
    done
    [ -n "$over" ] || fail "no banner after a shot at every cell"
    end=$(cat "$WORK/banner")
    wait_until "the audio device closed after the banner" audio_closed
    "$CHECK" heard-end "$SOUND_DIR/sound.raw" "$end" >"$WORK/check.log" 2>&1 ||
      fail "the sound does not end with the cue of $end"
    echo "the game over at ($x, $y), the banner's cue $end heard last"
    ;;
  *) fail "unknown case $CASE" ;;
esac
close_window
wait_status 0
