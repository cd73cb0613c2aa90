// A dishonest guest, scripted from the library's own pieces, against an
// honest host: each way of cheating or of breaking the protocol ends the
// match as the guest's loss, with the fault and the cell that proves it, and
// the host's verdict tells the guest the same.
#include <gtest/gtest.h>

#include <functional>

#include "duel.h"
#include "match/commitments.h"

namespace {

using namespace duel;

// One case: how the guest cheats (set up on the duel before it plays, with
// the cell that must be named), and the fault that the host must find.
struct Cheat {
  // Shown through SCOPED_TRACE when a check fails, which is how a failing row of the table is told
  // from the others.
  const char* name;
  // Runs once, before any payload moves. A filter that it installs may fill `proof` later, during
  // play, so `proof` is passed by reference and has to outlive the duel's play. Left unset, it
  // means that the host must name no cell.
  std::function<void(Duel&, std::optional<Cell>& proof)> script;
  Fault fault;
};

// A payload without a space is all kind, since find gives npos and substr then takes everything;
// an empty payload has an empty kind. The view points into `payload` and must not outlive it.
std::string_view KindOf(const std::string& payload) {
  return std::string_view(payload).substr(0, payload.find(' '));
}

template <typename M>
M As(const std::string& payload) {
  // The decoded message is dereferenced unchecked, and std::get throws if it holds another type.
  // Call this only on a payload whose kind has been checked, as the filters below do.
  return std::get<M>(*DecodeMessage(payload));
}

// Passes every payload but the `nth` (from 1) of `kind`, which `change`
// replaces with what it gives.
Filter OnNth(std::string_view kind, int nth,
             std::function<std::vector<std::string>(const std::string&)> change) {
  // `seen` lives in the closure and goes up only when the kind matches, because || stops at the
  // first true test. It keeps counting past `nth`, so the change happens once. `kind` is kept as a
  // view, which is fine for the string literals passed here but would dangle for a temporary
  // string.
  return [kind, nth, change, seen = 0](const std::string& payload) mutable {
    if (KindOf(payload) != kind || ++seen != nth) return std::vector<std::string>{payload};
    return change(payload);
  };
}

// The payload sent twice over.
std::vector<std::string> Twice(const std::string& payload) { return {payload, payload}; }

// The first answer whose bit is `ship`, changed by `change`.
Filter OnFirstAnswer(bool ship, std::function<void(Answer&)> change, std::optional<Cell>& proof) {
  // `proof` is held by reference because the cell is known only when the answer passes through,
  // long after the script has returned.
  return [ship, change, &proof, done = false](const std::string& payload) mutable {
    // The kind is tested before the payload is decoded, as As<Answer> must not meet any other
    // message.
    if (done || KindOf(payload) != "answer" || As<Answer>(payload).ship != ship)
      return std::vector<std::string>{payload};
    done = true;
    Answer answer = As<Answer>(payload);
    // The cell is noted before `change` runs, so the proof is the cell that the host asked about,
    // whatever the change does to the answer.
    proof = answer.cell;
    change(answer);
    return std::vector<std::string>{EncodeMessage(answer)};
  };
}

// The guest's own opening, as an honest guest sends it at the end.
std::string GuestOpen(const Duel& d) {
  // Reads the fleet and salts when called, so a fleet put in by GuestFleet is the one opened.
  return EncodeMessage(Open{d.guestFleet, d.guestSecrets.salts});
}

// The host sinks the guest's fleet first, the guest only misses: the end
// comes by the host's shots, and the guest's fleet is opened.
void HostSinksGuest(Duel& d) {
  // The orders are worked out from the fleets as they stand now. A script that also calls
  // GuestFleet has to call it first, or the host would aim at the fleet that was replaced.
  d.hostOrder = ShipsFirst(d.guestFleet);
  d.guestOrder = ShipsLast(d.hostFleet);
}
void GuestSinksHost(Duel& d) {
  d.hostOrder = ShipsLast(d.guestFleet);
  d.guestOrder = ShipsFirst(d.hostFleet);
}

// The guest's fleet replaced, before the duel plays, by one drawn as rows.
void GuestFleet(Duel& d, const std::vector<std::string>& rows) {
  // Both the duel's copy of the fleet and the Match must change: the scripts aim and open from the
  // copy, while the Match commits to its own. The secrets stay the same, so d.guestSecrets still
  // holds the salts that the new Match uses.
  d.guestFleet = Rows(rows);
  d.guest = Match(Side::Guest, Code, d.guestFleet, d.guestSecrets);
}

// A legal fleet of 20 cells: one ship of 4, two of 3, three of 2 and four of 1. The single at (0,
// 6) is the one that the cases below move or take away, and the rows from 7 down are free for
// added ships.
const std::vector<std::string> LegalRows = {
    "####.###..", "..........", "###.##.##.", "..........", "##.#.#.#..", "..........",
    "#.........", "..........", "..........", "..........",
};
// Works on its own copy of the rows, so LegalRows stays as it is for the next case. Cells are
// given as (x, y) but the rows are indexed by y first.
std::vector<std::string> With(std::vector<std::string> rows,
                              std::initializer_list<std::pair<Cell, char>> cells) {
  for (const auto& [cell, mark] : cells)
    rows[static_cast<std::size_t>(cell.y)][static_cast<std::size_t>(cell.x)] = mark;
  return rows;
}

// Some rows differ only in who hits first or in when a message is sent, and that alone decides the
// expected fault. Change a firing order and the fault may change with it.
const std::vector<Cheat> Cheats = {
    {"a lie about a hit",
     [](Duel& d, auto& proof) {
       // With the fleet's cells first, the host's opening shot is already a hit, so the lie comes
       // with the first answer.
       HostSinksGuest(d);
       d.filter = OnFirstAnswer(true, [](Answer& a) { a.ship = false; }, proof);
     },
     Fault::FalseAnswer},
    {"a lie about a miss",
     [](Duel& d, auto& proof) {
       d.filter = OnFirstAnswer(false, [](Answer& a) { a.ship = true; }, proof);
     },
     Fault::FalseAnswer},
    {"an answer opened with a wrong salt",
     [](Duel& d, auto& proof) {
       // The bit stays true and only one bit of the salt is flipped: the salt is part of the hash,
       // so the answer no longer fits its commitment.
       d.filter = OnFirstAnswer(false, [](Answer& a) { a.salt[7] ^= 0x10; }, proof);
     },
     Fault::FalseAnswer},
    {"an answer for another cell",
     [](Duel& d, auto& proof) {
       d.filter = OnNth("answer", 3, [&proof](const std::string& payload) {
         Answer answer = As<Answer>(payload);
         proof = answer.cell;
         // Moves the answer one column to the right, wrapping from 9 to 0 so that it stays on the
         // grid and still decodes. The proof, taken just above, is the cell that was asked for.
         answer.cell.x = (answer.cell.x + 1) % 10;
         return std::vector<std::string>{EncodeMessage(answer)};
       });
     },
     Fault::WrongCell},
    {"the end claimed before the fleet is sunk",
     [](Duel& d, auto&) {
       // The opening is genuine and follows a true answer; only its time is wrong, since five
       // answers cannot cover a fleet of 20 cells. No cell proves this, so `proof` stays empty.
       d.filter = OnNth("answer", 5, [&d](const std::string& payload) {
         return std::vector<std::string>{payload, GuestOpen(d)};
       });
     },
     Fault::EarlyOpen},
    {"the fleet opened before the battle",
     [](Duel& d, auto&) {
       d.filter = OnNth("fleet", 1, [&d](const std::string& payload) {
         return std::vector<std::string>{payload, GuestOpen(d)};
       });
     },
     Fault::EarlyOpen},
    {"firing on after its fleet is sunk",
     [](Duel& d, auto& proof) {
       HostSinksGuest(d);
       // The first ship cell of the host in reading order. The guest fires at empty cells first,
       // so it has not shot here yet, and the only thing wrong with the shot is that it comes
       // after the end.
       proof = CellAt(static_cast<int>(std::find(d.hostFleet.begin(), d.hostFleet.end(), true) -
                                       d.hostFleet.begin()));
       // The shot goes in front of the guest's opening, so the host gets it when the fleet is sunk
       // but not yet opened.
       d.filter = OnNth("open", 1, [&proof](const std::string& payload) {
         return std::vector<std::string>{EncodeMessage(Shot{*proof}), payload};
       });
     },
     Fault::AfterEnd},
    {"firing on after its own win",
     [](Duel& d, auto& proof) {
       GuestSinksHost(d);
       proof = Cell{9, 9};
       d.filter = OnNth("open", 1, [&proof](const std::string& payload) {
         return std::vector<std::string>{EncodeMessage(Shot{*proof}), payload};
       });
     },
     Fault::AfterEnd},
    {"an answer after the end",
     [](Duel& d, auto& proof) {
       HostSinksGuest(d);
       d.filter = OnNth("open", 1, [&d, &proof](const std::string& payload) {
         proof = Cell{0, 0};
         return std::vector<std::string>{
             EncodeMessage(Answer{*proof, d.guestFleet[0], d.guestSecrets.salts[0]}), payload};
       });
     },
     Fault::AfterEnd},
    {"a cell opened with a wrong salt",
     [](Duel& d, auto& proof) {
       HostSinksGuest(d);
       proof = Cell{6, 4};
       d.filter = OnNth("open", 1, [](const std::string& payload) {
         Open open = As<Open>(payload);
         // Index 46 is row 4, column 6 (4 * 10 + 6), the cell (6, 4) set as the proof above. The
         // two have to change together.
         open.salts[46][0] ^= 1;
         return std::vector<std::string>{EncodeMessage(open)};
       });
     },
     Fault::FalseOpen},
    {"another fleet than the committed one revealed",
     [](Duel& d, auto& proof) {
       HostSinksGuest(d);
       const ShipBits other = GameFleet(99);
       // The expected proof is the first cell in reading order where the two fleets differ, which
       // needs seeds that place different fleets.
       proof = CellAt(static_cast<int>(
           std::mismatch(other.begin(), other.end(), d.guestFleet.begin()).first - other.begin()));
       // `other` is captured by value, because the filter runs after the script and its locals are
       // gone.
       d.filter = OnNth("open", 1, [other](const std::string& payload) {
         Open open = As<Open>(payload);
         open.ships = other;
         return std::vector<std::string>{EncodeMessage(open)};
       });
     },
     Fault::FalseOpen},
    {"a touching fleet revealed in place of the committed one",
     [](Duel& d, auto& proof) {
       GuestFleet(d, LegalRows);
       HostSinksGuest(d);
       // The single moves from (0, 6) to (2, 5), where it touches (1, 4) and (3, 4) by the
       // corners. Those two cells are the only ones that differ from the commitments, and (2, 5),
       // index 52, comes before (0, 6), index 60. The fault is the false opening, not the touching
       // ships.
       proof = Cell{2, 5};
       d.filter = OnNth("open", 1, [](const std::string& payload) {
         Open open = As<Open>(payload);
         open.ships = Rows(With(LegalRows, {{{0, 6}, '.'}, {{2, 5}, '#'}}));
         return std::vector<std::string>{EncodeMessage(open)};
       });
     },
     Fault::FalseOpen},
    {"a touching fleet committed and revealed",
     [](Duel& d, auto& proof) {
       // The same fleet as in the case before, but here it is also the committed one, so every
       // cell opens correctly and only the placement is left to find fault with.
       GuestFleet(d, With(LegalRows, {{{0, 6}, '.'}, {{2, 5}, '#'}}));
       HostSinksGuest(d);
       proof = Cell{2, 5};
     },
     Fault::ShipsTouch},
    {"a bent ship committed",
     [](Duel& d, auto& proof) {
       GuestFleet(d, With(LegalRows, {{{0, 6}, '.'}, {{0, 5}, '#'}}));
       HostSinksGuest(d);
       // The cell at (0, 5) hangs below the ship at (0, 4) and (1, 4). The proof is the corner of
       // the bend, not the cell that was added.
       proof = Cell{0, 4};
     },
     Fault::ShipsTouch},
    {"a ship of 5 committed",
     [](Duel& d, auto& proof) {
       // Row 0 becomes one ship of 5, from (0, 0) to (4, 0), in place of the 4 and the 3. The
       // cells added in rows 8 and 9 bring the total back to 20 and touch nothing, so length is
       // the fault to be found; the proof is the fifth cell.
       GuestFleet(d, With(LegalRows, {{{0, 6}, '.'}, {{4, 0}, '#'}, {{5, 0}, '.'}, {{6, 0}, '.'},
                                      {{7, 0}, '.'}, {{0, 8}, '#'}, {{0, 9}, '#'}, {{2, 9}, '#'}}));
       HostSinksGuest(d);
       proof = Cell{4, 0};
     },
     Fault::ShipTooLong},
    {"a ship too many committed",
     [](Duel& d, auto& proof) {
       // This makes 21 cells, with a fifth single standing clear of the other ships. The extra
       // cell is the last in reading order, and it is the proof.
       GuestFleet(d, With(LegalRows, {{{9, 9}, '#'}}));
       HostSinksGuest(d);
       proof = Cell{9, 9};
     },
     Fault::WrongFleet},
    {"a ship short committed, the other fleet sunk first",
     [](Duel& d, auto&) {
       // Only 19 cells are left. The guest wins before the host has searched the grid, so the
       // shortage shows in the opened fleet, and a ship that is not there has no cell to name.
       GuestFleet(d, With(LegalRows, {{{0, 6}, '.'}}));
       GuestSinksHost(d);
     },
     Fault::WrongFleet},
    {"a ship short committed, shot to the last cell",
     [](Duel& d, auto& proof) {
       GuestFleet(d, With(LegalRows, {{{0, 6}, '.'}}));
       // The host hits 19 times, then misses 81 times, ending at (9, 9). The guest has 80 misses
       // to spend against a fleet of 20 cells, so with the host firing first, the host's last miss
       // comes just before the guest would have to start hitting.
       HostSinksGuest(d);
       proof = Cell{9, 9};
     },
     Fault::FleetShort},
    {"a shot replayed after a hit",
     [](Duel& d, auto& proof) {
       // The guest's first shot must be a hit: it then keeps the turn, so the copy is in turn and
       // is at fault for its cell.
       GuestSinksHost(d);
       d.filter = OnNth("shot", 1, [&proof](const std::string& payload) {
         proof = As<Shot>(payload).cell;
         return Twice(payload);
       });
     },
     Fault::ShotAgain},
    {"a shot replayed after a miss",
     [](Duel& d, auto& proof) {
       // Here the first shot must be a miss: the turn has passed to the host, so the same copy is
       // out of turn.
       d.guestOrder = ShipsLast(d.hostFleet);
       d.filter = OnNth("shot", 1, [&proof](const std::string& payload) {
         proof = As<Shot>(payload).cell;
         return Twice(payload);
       });
     },
     Fault::OutOfTurn},
    {"an old shot replayed later",
     [](Duel& d, auto& proof) {
       GuestSinksHost(d);
       d.filter = [&proof, first = std::string()](const std::string& payload) mutable {
         if (KindOf(payload) != "shot") return std::vector<std::string>{payload};
         // An empty `first` means that no shot has passed yet, as a payload of kind "shot" is
         // never empty. From the second shot on, each is replaced by the first.
         if (first.empty()) {
           first = payload;
           proof = As<Shot>(payload).cell;
           return std::vector<std::string>{payload};
         }
         return std::vector<std::string>{first};
       };
     },
     Fault::ShotAgain},
    {"an answer replayed",
     [](Duel& d, auto& proof) {
       HostSinksGuest(d);
       // Both copies reach the host in one go, before Play lets it fire again, so the second finds
       // no shot waiting for an answer.
       d.filter = OnNth("answer", 2, [&proof](const std::string& payload) {
         proof = As<Answer>(payload).cell;
         return Twice(payload);
       });
     },
     Fault::UnaskedAnswer},
    {"the hello replayed",
     [](Duel& d, auto&) {
       d.filter = OnNth("hello", 1, Twice);
     },
     Fault::HelloAgain},
    {"the fleet replayed",
     [](Duel& d, auto&) {
       d.filter = OnNth("fleet", 1, Twice);
     },
     Fault::OutOfOrder},
    {"the coin opened twice",
     [](Duel& d, auto&) {
       d.filter = OnNth("coin-open", 1, Twice);
     },
     Fault::OutOfOrder},
    {"the coin opened before its commitment",
     [](Duel& d, auto&) {
       d.filter = OnNth("coin", 1, [&d](const std::string&) {
         // The value is the guest's true coin, sent in place of the commitment, so the order is
         // the only fault.
         return std::vector<std::string>{EncodeMessage(CoinOpen{d.guestSecrets.coin})};
       });
     },
     Fault::OutOfOrder},
    {"a coin opened to another value",
     [](Duel& d, auto&) {
       d.filter = OnNth("coin-open", 1, [](const std::string& payload) {
         CoinOpen open = As<CoinOpen>(payload);
         // Flips the low bit of the first byte, the bit that decides who fires first: the guest
         // would be turning the toss round.
         open.coin[0] ^= 1;
         return std::vector<std::string>{EncodeMessage(open)};
       });
     },
     Fault::FalseCoin},
    {"a hello of another version",
     [](Duel& d, auto&) {
       d.filter = OnNth("hello", 1, [](const std::string& payload) {
         Hello hello = As<Hello>(payload);
         hello.version = 2;
         return std::vector<std::string>{EncodeMessage(hello)};
       });
     },
     Fault::Version},
    {"a shot out of turn",
     [](Duel& d, auto& proof) {
       // The host's first shot has to hit, so that the turn is still the host's when the guest's
       // shot follows the answer.
       HostSinksGuest(d);
       proof = Cell{9, 9};
       d.filter = OnNth("answer", 1, [&proof](const std::string& payload) {
         return std::vector<std::string>{payload, EncodeMessage(Shot{*proof})};
       });
     },
     Fault::OutOfTurn},
    {"a shot before the battle",
     [](Duel& d, auto&) {
       d.filter = OnNth("fleet", 1, [](const std::string& payload) {
         return std::vector<std::string>{payload, "shot 1 1"};
       });
     },
     Fault::OutOfOrder},
    {"an answer to no shot",
     [](Duel& d, auto& proof) {
       proof = Cell{0, 0};
       // Play fires nothing until the opening exchange has run dry, so no shot can be waiting when
       // this answer arrives. Its bit and salt are true ones.
       d.filter = OnNth("coin-open", 1, [&d](const std::string& payload) {
         return std::vector<std::string>{
             payload, EncodeMessage(Answer{{0, 0}, d.guestFleet[0], d.guestSecrets.salts[0]})};
       });
     },
     Fault::UnaskedAnswer},
    {"an oversized message",
     [](Duel& d, auto&) {
       d.filter = OnNth("answer", 2, [](const std::string& payload) {
         // The padding alone is as long as the limit, so the message is over it whatever the
         // length of the answer in front.
         return std::vector<std::string>{payload + ' ' + std::string(MaxPayloadBytes, 'a')};
       });
     },
     Fault::TooBig},
    {"a fleet of one cell too many",
     [](Duel& d, auto&) {
       d.filter = OnNth("fleet", 1, [](const std::string& payload) {
         // 64 hex digits are one SHA-256 digest, so the list grows by exactly one whole
         // commitment.
         return std::vector<std::string>{payload + std::string(64, '0')};
       });
     },
     Fault::Malformed},
    {"garbage bytes",
     [](Duel& d, auto&) {
       d.filter = OnNth("answer", 1, [](const std::string&) {
         // The length is given because the text starts with a zero byte, at which a plain C string
         // would end and leave the message empty.
         return std::vector<std::string>{std::string("\x00\xff\x1b[2J\r\n", 7)};
       });
     },
     Fault::Malformed},
    {"a shot off the grid",
     [](Duel& d, auto&) {
       d.filter = OnNth("shot", 1, [](const std::string&) {
         // Columns run from 0 to 9, so 10 is the first one off the grid. The message does not
         // decode, and so no cell is named.
         return std::vector<std::string>{"shot 10 3"};
       });
     },
     Fault::Malformed},
    {"an empty message",
     [](Duel& d, auto&) {
       // One empty string is a message of no bytes; an empty vector would drop the message
       // instead.
       d.filter = OnNth("coin", 1, [](const std::string&) { return std::vector<std::string>{""}; });
     },
     Fault::Malformed},
};

TEST(Cheats, EachIsCaughtWithItsProof) {
  for (const Cheat& cheat : Cheats) {
    SCOPED_TRACE(cheat.name);
    // A new duel for each case, always from the same seeds, so that no state carries over and a
    // failure repeats.
    Duel d(GameFleet(1), GameFleet(2), 1);
    std::optional<Cell> proof;
    cheat.script(d, proof);
    d.Play();
    const auto result = d.HostResult();
    // HostResult is empty unless there was exactly one MatchOver, so this also catches a match
    // that ended twice. A failure here leaves the test, and the cheats after it are not run.
    ASSERT_TRUE(result);
    // The message is compared with itself, which leaves it out of this check; the next test covers
    // it.
    EXPECT_EQ(*result, (MatchOver{Side::Host, Ending::Cheat, cheat.fault, proof,
                                  result->message}));
    EXPECT_EQ(d.host.phase(), Phase::Over);
    // The host's verdict names the same fault and cell to the guest, which
    // takes it as the end of the match, or, once it had its result, as the
    // verdict on its fleet.
    const Verdict told{cheat.fault, proof};
    const auto guestResult = d.GuestResult();
    const auto guestVerdicts = EventsOf<PeerVerdict>(d.guestEvents);
    // Without a PeerVerdict the guest must have been stopped by the verdict itself. With one,
    // there must be just that one, and it must carry the same fault and cell.
    if (guestVerdicts.empty()) {
      ASSERT_TRUE(guestResult);
      EXPECT_EQ(guestResult->ending, Ending::Stopped);
      EXPECT_EQ((Verdict{guestResult->fault, guestResult->cell}), told);
    } else {
      EXPECT_EQ(guestVerdicts, std::vector<PeerVerdict>{PeerVerdict{told}});
    }
  }
}

// The kind of the message at fault comes with the result.
TEST(Cheats, TheResultNamesTheMessageAtFault) {
  // The hello and the shot decode, so their kinds are named. The bare "open" lacks its fields and
  // "resign now" has a word too many, and such messages give an empty kind.
  const std::pair<std::string, std::string_view> cases[] = {
      {"shot 1 1", "shot"}, {"hello 1 000102030405060708090a0b0c0d0e0f", "hello"},
      {"open" , ""}, {"resign now", ""}};
  for (const auto& [payload, kind] : cases) {
    Duel d(GameFleet(1), GameFleet(2), 1);
    // Runs the opening exchange but fires nothing. The shot at (1, 1) is then at fault because the
    // first turn is the host's, which rests on the coins drawn from seed 1.
    d.Pump();
    d.GuestSends(payload);
    ASSERT_TRUE(d.HostResult()) << payload;
    EXPECT_EQ(d.HostResult()->message, kind) << payload;
  }
}

}  // namespace
