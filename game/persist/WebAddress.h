#pragma once

// An http or https address of printable characters without blanks: the only
// kind of address the game hands on to be opened.
bool IsWebAddress(const char* text);
