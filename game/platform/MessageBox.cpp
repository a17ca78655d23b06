/*
 * Asks through the hook when one is set, otherwise through SDL, and as a last resort prints the
 * text to standard error and answers OK, so the caller gets an answer even without a display.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>

#include "platform/TestHooks.h"

namespace win {

namespace {
MessageBoxHook Hook = nullptr;
}

void SetMessageBoxHook(MessageBoxHook hook) { Hook = hook; }

void ResetMessageBoxState() { Hook = nullptr; }

int ShowMessageBox(Handle owner, const char* caption, const char* text, BoxButtons buttons)
{
    if (!caption)
        caption = "";
    if (!text)
        text = "";
    if (Hook)
        return Hook(caption, text, buttons);

    SDL_MessageBoxButtonData data[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
    };
    const bool withCancel = buttons == BoxButtons::OkCancel;
    // With OK alone the Cancel entry is not passed to SDL, so OK must answer Escape as well.
    if (!withCancel)
        data[0].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    SDL_MessageBoxData box{};
    box.flags = 0;  // no icon
    box.window = SdlWindowOf(owner);
    box.title = caption;
    box.message = text;
    box.numbuttons = withCancel ? 2 : 1;
    box.buttons = data;
    int answer = -1;
    // The answer stays negative when the box was closed without a button; that case also takes the
    // fallback below.
    if (EnsureVideo() && SDL_ShowMessageBox(&box, &answer) == 0 && answer >= 0)
        return answer;
    // No box can be shown (no display): the text goes to the terminal.
    std::fprintf(stderr, "%s: %s%s", caption, text, withCancel ? "(OK taken)\n" : "");
    std::fflush(stderr);
    return IDOK;
}

}  // namespace win
