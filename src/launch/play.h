// The single-player launch: "Just Play".
#pragma once

namespace launch {

void PlayGame();

}  // namespace launch
