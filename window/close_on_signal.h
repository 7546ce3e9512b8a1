#pragma once

class QWidget;

// Ends the run on SIGTERM, SIGINT or SIGHUP the way a close does, from the event loop: every
// open box is closed, then window closes the normal way, asking nothing (EndingOnSignal).
void CloseOnTerminationSignals(QWidget &window);
