// The CD player panel.
#pragma once

namespace cdaudio {

void CdPanel();

}  // namespace cdaudio
