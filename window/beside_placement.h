#pragma once

class QWidget;

// Shows window, a tool window of main's, right of main, else left of it, always on main's
// screen (placed when it shows, left where the operator moved it after), and gives the focus
// back to main, whose box keeps the typing even where the window manager activates what shows.
void ShowBeside(QWidget *window, QWidget *main);
