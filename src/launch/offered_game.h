// Net games on the host's merged WAD: the hosting QX offers the game it runs (launch/net_offer.h),
// and a joining QX that takes the offer builds the same merged WAD from its own PWADs, checks it
// by its hash and plays the host's game with the host's switches.
#pragma once

#include <string>

namespace launch {

// Before the run of a net game that this machine may host: where the game is a source port,
// the run offers the launch just built (the player's own, or the host's game this machine
// took) for as long as it hosts. No offer when a file the build read cannot be read again.
void OfferHostedGame();

enum class OfferTaken {
  None,     // no offer, or the user declined it: the launch goes on as before
  Refused,  // the offer cannot be played here (the message said why) or the launch was abandoned
  Built,    // BuildOfferedLaunch built the host's game: CommandLine holds it
};
// Dial's first step: asks the QX at `address` for its offer and, when there is one, asks the
// user, finds the host's files here and builds the host's game.
OfferTaken TakeOffer(const std::string& address);

}  // namespace launch
