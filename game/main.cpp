// The game program: the long-lived objects are built before the window
// exists, then everything happens in WinMain.
#include "persist/Config.h"
#include "shell/Shell.h"
#include "sound/SoundManager.h"

int main()
{
    // The music list first, since the settings' default music index is
    // looked up in it, then the settings of config.bin (written at once with
    // the defaults when they are not valid).
    InitMusicPlaylist();
    InitConfig();
    return WinMain(nullptr, nullptr, "", win::SW_SHOWNORMAL);
}
