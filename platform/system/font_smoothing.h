// The system's font smoothing switch. The runtime switches smoothing on for the
// show and puts the old setting back at exit; this desktop has no such global
// switch (fonts are smoothed per application), so the layer keeps the value it is
// given and reports success.
#pragma once

namespace glowmere {

// The current setting: nonzero when smoothing is on.
int GetFontSmoothing();
// Changes the setting (and would tell every window); true on success.
bool SetFontSmoothing(int on);

}  // namespace glowmere
