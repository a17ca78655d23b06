#include "persist/TablesFile.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "persist/WebAddress.h"
#include "platform/TestHooks.h"
#include "render/FrameBuffer.h"

static_assert(RulesHelpMax == FrameBytes);

namespace {
constexpr const char* TablesPath = "ALPHA\\tables.bin";
}  // namespace

ContainerFile TablesFile(TablesDirectory, TablesEntryCount, TablesPath);

char WebAddress[WebAddressSize];

namespace {
// A rules text that tools and tests put in place of the container's entry.
std::string RulesTextInPlace;
bool RulesTextReplaced = false;
}  // namespace

void UseRulesText(const char* text, int32_t n)
{
    RulesTextReplaced = text != nullptr;
    RulesTextInPlace.assign(text ? text : "", text ? size_t(std::max(n, 0)) : 0);
}

void ResetTablesState()
{
    TablesFile.Load(TablesPath);
    std::memset(WebAddress, 0, sizeof WebAddress);
    UseRulesText(nullptr, 0);
}

int32_t ReadRulesText(char* dst, int32_t max)
{
    if (!RulesTextReplaced)
        return TablesFile.ReadContainerEntry(EntryRules, dst, max);
    const int32_t n = std::min<int32_t>(int32_t(RulesTextInPlace.size()), max);
    if (dst == nullptr || n <= 0)
        return 0;
    std::memcpy(dst, RulesTextInPlace.data(), size_t(n));
    return n;
}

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
