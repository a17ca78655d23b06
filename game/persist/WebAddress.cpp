/*
 * Checks the scheme prefix in any letter case, then rejects control characters, blanks and bytes
 * beyond '~'.
 */
#include "persist/WebAddress.h"

#include <strings.h>

bool IsWebAddress(const char* text)
{
    if (!text)
        return false;
    if (strncasecmp(text, "http://", 7) != 0 && strncasecmp(text, "https://", 8) != 0)
        return false;
    for (const char* p = text; *p; ++p)
        if (*p <= ' ' || *p > '~')
            return false;
    return true;
}
