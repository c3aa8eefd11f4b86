// The dumb terminal for the modem.
#pragma once

namespace comm {

void Terminal();

}  // namespace comm
