// --quit-after-entry: ends the run as soon as the launcher has cloned the entry template, for
// whoever times the launch (bench/launch). At that moment one line goes to stdout:
//
//   crisp: entry template cloned; main_ms <ms since main> peak_rss_kb <VmHWM>
//
// and the application quits with 0 after the current frame, so the game's frames never run and
// the figures cover the launch alone.
#pragma once

namespace crisp::app {

// Call first in main, right after the command line is known: the time counts from there.
void InstallQuitAfterEntry();

}  // namespace crisp::app
