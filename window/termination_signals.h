#pragma once

class QWidget;

// Makes SIGTERM, SIGINT and SIGHUP close window the normal way, from the event loop, so
// its close handling (which records pending answers and saves the note) runs.
void CloseOnTerminationSignals(QWidget *window);
