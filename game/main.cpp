// The game program: everything happens in WinMain.
#include "shell/Shell.h"
#include "sound/SoundManager.h"

int main()
{
    // The long-lived objects in their order: the music list first, since the
    // settings' default music index is looked up in it, then the settings.
    InitMusicPlaylist();
    SetDefaultMusicSettings();
    return WinMain(nullptr, nullptr, "", win::SW_SHOWNORMAL);
}
