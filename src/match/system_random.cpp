/*
 * Draws each random field of a match's secrets in turn; one failed FillRandom discards them all.
 */
#include "match/system_random.h"

namespace match {

std::optional<MatchSecrets> DrawMatchSecrets() {
  MatchSecrets secrets;
  if (!FillRandom(secrets.hello) || !FillRandom(secrets.coin)) return std::nullopt;
  for (Salt& salt : secrets.salts)
    if (!FillRandom(salt)) return std::nullopt;
  return secrets;
}

}  // namespace match
