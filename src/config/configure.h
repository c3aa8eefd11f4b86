// The configuration screens on the program's configuration.
#pragma once

namespace config {

void Configure();

}  // namespace config
