#include "shell/option_dialogs.h"

#include "config/message_box.h"

namespace shell {

void RandomizerSettings() { config::NotAvailableYet("The randomizer settings"); }
void TurboSpeedDialog(int16_t&) { config::NotAvailableYet("The turbo speed dialog"); }
void TimerDialog(int16_t&) { config::NotAvailableYet("The timer dialog"); }
void LightLevelsDialog(int16_t&, int16_t&) { config::NotAvailableYet("The light levels dialog"); }

}  // namespace shell
