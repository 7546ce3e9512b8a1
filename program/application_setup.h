#pragma once

// Once the application exists, for a run with or without a window: its names and texts, Zelvora of
// Korvel (which also names the per-user data folder and the window class, WM_CLASS "zelvora",
// "Zelvora", that the desktop entry's StartupWMClass matches), its version, and Qt's Chinese
// texts.
void SetUpApplication();

// For a run with a window, before the first one: the desktop file name com.korvel.Zelvora (a
// Wayland compositor's match of the window to its entry and icon).
void SetUpDesktop();
