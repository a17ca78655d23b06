#include "persist/TablesFile.h"

#include <cstring>

#include "persist/WebAddress.h"

ContainerFile TablesFile(TablesDirectory, TablesEntryCount, "ALPHA\\tables.bin");

char WebAddress[WebAddressSize];

int32_t ReadRulesText(char* dst, int32_t max) { return TablesFile.ReadContainerEntry(EntryRules, dst, max); }

int32_t ReadHelpText(void* dst, int32_t max)
{
    return TablesFile.ReadContainerEntry(EntryRulesHelp, dst, max);
}

void ReadWebAddress()
{
    std::memset(WebAddress, 0, sizeof WebAddress);
    // At most 119 bytes, so the text always ends in a terminator.
    TablesFile.ReadContainerEntry(EntryWebAddress, WebAddress, WebAddressSize - 1);
    if (!IsWebAddress(WebAddress))
        std::memset(WebAddress, 0, sizeof WebAddress);
}
