#include "launch/play.h"

#include "config/message_box.h"

namespace launch {

void PlayGame() { config::NotAvailableYet("Starting a game"); }

}  // namespace launch
