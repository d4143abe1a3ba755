// Registers the audio components (AudioSource with its settings, AudioListener) with the type
// registry, so object templates can carry them; the play state is not a setting and a clone
// starts stopped. Calling it again does nothing. Main thread.
#pragma once

namespace crisp::platform {

void RegisterAudioTypes();

}  // namespace crisp::platform
