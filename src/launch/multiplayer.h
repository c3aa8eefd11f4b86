// The multiplayer launches: the serial driver dialling, answering or on a null-modem cable, and
// the network driver.
#pragma once

namespace launch {

void DialGame();
void AnswerGame();
void NullModemGame();
void NetworkGame();

}  // namespace launch
