#pragma once

#include "speech/speechoutput.h"
#include "base/storeresult.h"

class SettingsStore;

// The reader's voice for reading aloud, in the [ReadAloud] group of the settings file: Engine, Language,
// Voice, Rate and Pitch. Missing or unreadable values leave the choice to the engine (rate and pitch 0).
namespace VoiceSettings {

VoiceChoice load(const SettingsStore &store);
StoreResult save(SettingsStore &store, const VoiceChoice &choice);

} // namespace VoiceSettings
