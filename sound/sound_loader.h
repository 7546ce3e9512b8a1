#pragma once

#include "sound_output.h"

#include <QString>

// The sound plugin, loaded on the first call and kept for the rest of the run; nothing, with
// why in *reason, when it cannot be loaded (the sound packages are not installed). The plugin
// is looked for where the program is installed ("../lib/<arch>/zelvora" from its folder),
// then beside the program, as a build leaves it.
SoundOutput *LoadSoundOutput(QString *reason);

// Ends the sound, when it was loaded (see SoundOutput::end); false when the process must end
// with _exit.
bool EndSound();
