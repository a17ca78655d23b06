// The game program: everything happens in WinMain.
#include "shell/Shell.h"

int main()
{
    return WinMain(nullptr, nullptr, "", win::SW_SHOWNORMAL);
}
