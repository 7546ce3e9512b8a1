#pragma once

class QApplication;

// The application's names, before the first window: Zelvora of Korvel (which also names the
// per-user data folder and the window class, WM_CLASS "zelvora", "Zelvora", that the desktop
// entry's StartupWMClass matches), the desktop file name com.korvel.Zelvora (a Wayland
// compositor's match of the window to its entry and icon), and Qt's Chinese texts.
void SetUpApplication(QApplication &app);
