// The rules-help text as the help screen takes it: parsed from a buffer of
// exactly its size, then a few passes of the scroller with page steps and a
// jump to the last page, each drawing the pages it shows. The pages must stay within the store, and every
// record within the limits the drawing relies on.
#include <cstring>
#include <vector>

#include "TessaranFuzz.h"
#include "render/FrameBuffer.h"
#include "ui/RulesHelp.h"

namespace {

// The pages as the parser left them: inside the store, records that walk
// exactly to the page's end, rows 0..23, the first record a row.
void CheckPages()
{
    FUZZ_CHECK(HelpPageCount >= 1 && HelpPageCount <= HelpPageMax);
    for (int32_t page = 0; page < HelpPageCount; ++page) {
        const HelpPageEntry& e = HelpPageTable[page];
        FUZZ_CHECK(e.border >= 0 && e.border <= 4);
        FUZZ_CHECK(std::memchr(e.picture, 0, sizeof e.picture) != nullptr);
        FUZZ_CHECK(e.offset >= 0 && e.length >= 0 && e.offset + e.length <= HelpStoreSize);
        int32_t rows = 0;
        int32_t o = e.offset;
        while (o < e.offset + e.length) {
            FUZZ_CHECK(o + HelpRecordHead <= e.offset + e.length);
            const uint8_t* r = HelpStore + o;
            FUZZ_CHECK(r[0] == ' ' || (r[0] == '+' && rows > 0));
            FUZZ_CHECK(r[1] < 80 && r[2] <= 1 && r[3] <= HelpTextMaxLength);
            rows += r[0] == ' ';
            o += HelpRecordHead + r[3];
        }
        FUZZ_CHECK(o == e.offset + e.length && rows <= HelpPageRows);
    }
}

}  // namespace

void FuzzSetUp() { FreshState(); }

void FuzzWriteSeeds(FuzzSeeds& seeds)
{
    FUZZ_CHECK(TablesFile.Load(ShippedTables));
    std::vector<char> text(HelpTextBufferSize);
    const int32_t n = ReadHelpText(text.data(), int32_t(text.size()));
    seeds.Add("shipped.txt", {text.data(), size_t(n)});
    seeds.Add("near-end.txt", "{p   1 abcdefghijklm");
    for (const char* word : {"{p   1 ", "{}", "\r\n", ".bmp;", " 020", "+071", " 99x", "    "})
        seeds.AddWord(word);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(HelpTextBufferSize))
        return 0;
    FreshState();
    std::vector<char> text(data, data + size);
    ParseHelpText(text.data(), int32_t(text.size()));
    CheckPages();
    const uint32_t seed = InputHash(data, size);
    for (int32_t pass = 0; pass < 6; ++pass) {
        HelpPageStep = int32_t((seed >> (4 * pass)) & 7) - 3;
        HelpJumpRequest = pass == 4 ? 2 : 0;
        HelpScroller();
        FUZZ_CHECK(HelpScrollPos >= 0 && HelpScrollPos <= (HelpPageCount - 1) * HelpPageHeight);
        FUZZ_CHECK(BufferTable.slot[SlotPresented] ==
                   FrameBuffers[0].pixels + (HelpScrollPos % HelpPageHeight) * ScreenWidth);
    }
    return 0;
}
