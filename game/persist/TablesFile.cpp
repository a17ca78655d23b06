#include "persist/TablesFile.h"

#include <cstring>

#include "persist/WebAddress.h"
#include "render/FrameBuffer.h"

static_assert(RulesHelpMax == FrameBytes);

namespace {
constexpr const char* TablesPath = "ALPHA\\tables.bin";
}  // namespace

ContainerFile TablesFile(TablesDirectory, TablesEntryCount, TablesPath);

char WebAddress[WebAddressSize];

void ResetTablesState()
{
    TablesFile.Load(TablesPath);
    std::memset(WebAddress, 0, sizeof WebAddress);
}

int32_t ReadRulesText(char* dst, int32_t max) { return TablesFile.ReadContainerEntry(EntryRules, dst, max); }

int32_t ReadHelpText(void* dst, int32_t max)
{
    // The text overwrites the picture kept in the work buffer.
    if (dst != nullptr && dst == BufferTable.slot[SlotWork])
        ForgetWorkPicture();
    return TablesFile.ReadContainerEntry(EntryRulesHelp, dst, max);
}

void ReadWebAddress()
{
    std::memset(WebAddress, 0, sizeof WebAddress);
    // One byte short of the buffer, so the text always ends in a terminator.
    TablesFile.ReadContainerEntry(EntryWebAddress, WebAddress, WebAddressMax);
    if (!IsWebAddress(WebAddress))
        std::memset(WebAddress, 0, sizeof WebAddress);
}
