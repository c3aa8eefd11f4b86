#include "launch/multiplayer.h"

#include "config/message_box.h"

namespace launch {

void DialGame() { config::NotAvailableYet("Dialling a game"); }
void AnswerGame() { config::NotAvailableYet("Answering a game"); }
void NullModemGame() { config::NotAvailableYet("A null-modem game"); }
void NetworkGame() { config::NotAvailableYet("A network game"); }

}  // namespace launch
