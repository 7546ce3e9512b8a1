#pragma once

class QCoreApplication;

// The application's names and texts, for a run with or without a window: Zelvora of Korvel
// (which also names the per-user data folder and the window class, WM_CLASS "zelvora",
// "Zelvora", that the desktop entry's StartupWMClass matches), its version, and Qt's Chinese
// texts.
void SetUpApplication(QCoreApplication &app);

// For a run with a window, before the first one: the desktop file name com.korvel.Zelvora (a
// Wayland compositor's match of the window to its entry and icon).
void SetUpDesktop();
