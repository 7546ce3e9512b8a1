#pragma once

#include <QString>

class QLabel;
class QWidget;

// The lines below the version line (a stack's, its second pass's, a shared tally's): plain
// text that never takes the focus, hidden until there is something to say.
QLabel *MakeStatusLine(QWidget *window, const QString &objectName, bool wraps);

// Shows text on line, in the warning colour of the notice when warning; hides the line when
// text is empty. Whether what the line shows changed (the window then lays itself out again).
bool ShowStatusLine(QLabel *line, const QString &text, bool warning);
// A line that wraps breaks by the composed texts' rule at width, its place's width.
void FitStatusLine(QLabel *line, int width);
