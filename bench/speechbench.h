#pragma once

#include <QString>

// Read Aloud: the time from Ctrl+R to the first sound of the voice, recorded on a PulseAudio null sink of
// the benchmark's own, with speech-dispatcher not running yet, running, and with the engine already open;
// Qt's speechd engine, as reading aloud first spoke through it, alongside. Printed as a table of its own.
namespace SpeechBench {

// `self` is this benchmark's program: each run with speech-dispatcher not running yet is a process of its
// own, as a reader's first start is (the speech library keeps the first runtime folder it sees).
void run(const QString &self, const QString &bookFolder, int runs);

// That one run, in the child: prints the milliseconds, or nothing when nothing was heard.
int coldRun(const QString &bookFolder, bool throughQt);

} // namespace SpeechBench
