// Expands a terminfo string capability with its numeric parameters (%p1%d, %i, %?..%t..%e..%;
// and the rest of the terminfo parameter language). Pure: no terminal, no terminfo database.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform::emu {

std::string ExpandCapability(std::string_view cap, std::initializer_list<int> params = {});

}  // namespace platform::emu
