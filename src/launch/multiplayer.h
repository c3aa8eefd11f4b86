// The multiplayer launches: the serial driver dialling, answering or on a null-modem cable, and
// the network driver.
#pragma once

#include <string>

namespace launch {

void DialGame();
void AnswerGame();
void NullModemGame();
void NetworkGame();

// The typed telephone number, or "" when cancelled.
std::string ManualDialDialog();
// 1, 2, 3 for two, three or four players; 4 for Cancel.
int NetworkSetupDialog();

}  // namespace launch
