#pragma once
// The host's frame loop: 1/60 s frames for the given seconds, the scripted taps and typing at their
// times, paced in real time unless fast. A fast run holds its clock while a transfer is out (a
// server request, a boot document or the patch package): frames of no time run so the completion
// can arrive, until it does or the transfer's time limit has passed without progress, so scripted
// input lands after the replies as it would in real time.

#include <functional>

#include "HostOptions.h"

namespace host {

// Whether the HTTP client has requests out or the boot scene's package transfer runs.
bool transfersOut();
// Wall-clock seconds a fast run waits for transfers without one of them finishing.
double holdLimit();

// Runs the frames; returns the frames of time run. `busy` replaces transfersOut (tests); `perFrame`
// runs before each frame, after its scripted input.
long long runFrames(const HostOptions& options, const std::function<bool()>& busy = transfersOut,
                    const std::function<void()>& perFrame = {});

}  // namespace host
