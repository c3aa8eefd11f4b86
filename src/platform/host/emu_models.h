// The machine models the terminal speaks to, under the host's own names: the key decoder and
// the wait on the serial lines.
#pragma once

#include "platform/emu/keydecode.h"
#include "platform/emu/serial_wait.h"

namespace platform::host {

using emu::Decoded;
using emu::KeyDecoder;
using emu::MouseReport;
using emu::WaitSource;

}  // namespace platform::host
