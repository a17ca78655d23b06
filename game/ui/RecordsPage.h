// The Best Records page on the screen: the records' texts put into the
// page's items and drawn, and the name line of a new entry with its
// blinking caret.
#pragma once

// Fills the page's title and entry lines, draws the page into buffer 2 and
// shows it.
void MakeRecordsPage();
// The typed name on the new entry's line, every pass while a name is
// being entered.
void DrawNameEntry();
