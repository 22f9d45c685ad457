// Replay recording of geometry operations: when recording is switched on,
// recordable operations write their inputs and outputs as records that can
// be run again to compare results.
#pragma once

// Whether the operation `name` (with an optional sub-name) is recorded now.
// False unless recording has been switched on.
bool qxReplayIsEnabled(const char16_t* name, const char16_t* subName = nullptr);
