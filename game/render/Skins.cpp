/*
 * Chooses picture files from the skin folders and loads them, together with the cursors, border
 * tiles and cell textures. SelectSkinFile lists a slot's folder in a fixed order and records the
 * chosen index and name, and LoadSkinPicture turns that choice into a path and reads it in the
 * form the slot needs. LoadPictureToBuffer keeps the last full-screen picture in the work buffer
 * to save reading it again. Code that uses the work buffer for something else must call
 * ForgetWorkPicture, as LoadBorderTiles does.
 */
#include "render/Skins.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "persist/GamePath.h"
#include "render/BoardBackground.h"
#include "render/PictureFiles.h"
#include "render/Present.h"
#include "render/UnitSprites.h"

namespace {

// A count of 0 means the folder has not been listed yet, and SelectSkinFile sets -1 when it finds
// no files. Two slots share the TEXTURES folder but keep separate choices.
constexpr SkinSlotEntry InitialSkinSlots[SkinSlotCount] = {
    {"ALPHA\\FIELDS0\\", "bmp", 0, 0, ""}, {"ALPHA\\FIELDS1\\", "bmp", 0, 0, ""},
    {"ALPHA\\HOLES\\", "bmp", 0, 0, ""},   {"UNITS\\PIECES\\", "bmp", 0, 0, ""},
    {"UNITS\\JOKERS\\", "bmp", 0, 0, ""},  {"UNITS\\STOUNS\\", "bmp", 0, 0, ""},
    {"TEXTURES\\", "bmp", 0, 0, ""},       {"TEXTURES\\", "bmp", 0, 0, ""},
    {"PICTURES\\", "bmp", 0, 0, ""},
};

inline unsigned char Fold(char c)
{
    // Going through unsigned char makes bytes above 127 sort after ASCII whether or not char is
    // signed.
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}

// ASCII order without regard to case, then by bytes, so that names that
// differ only in case still have one fixed order.
bool SortsBefore(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return Fold(a[i]) < Fold(b[i]);
    // When one name is the start of the other, the shorter comes first.
    if (a.size() != b.size())
        return a.size() < b.size();
    // Reached when the names differ at most in case: "A.bmp" comes before "a.bmp".
    return a < b;
}

bool EndsWithExtension(const char* name, const char* extension)
{
    const size_t n = std::strlen(name), e = std::strlen(extension);
    // The extension is given without its dot, and the dot must stand right before it: "a.BMP"
    // matches "bmp", "abmp" does not.
    if (n < e + 1 || name[n - e - 1] != '.')
        return false;
    for (size_t i = 0; i < e; ++i)
        if (Fold(name[n - e + i]) != Fold(extension[i]))
            return false;
    return true;
}

// Equal without regard to case within the first 256 bytes of a name that
// may lack a terminator.
bool SameName(const char* wanted, const char* listed)
{
    for (int32_t i = 0; i < SkinNameSize; ++i) {
        // The terminator is compared like other characters, so a listed name that ends early
        // differs here and is not read past its end.
        if (Fold(wanted[i]) != Fold(listed[i]))
            return false;
        if (wanted[i] == 0)
            return true;
    }
    return true;
}

bool IsRegularFile(const std::string& dir, const dirent* e)
{
    if (e->d_type == DT_REG)
        return true;
    // Some file systems do not report a type, and a link does not tell what it points to. Both are
    // settled by stat, which follows links.
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK)
        return false;
    struct stat st;
    // An empty folder gets no slash, since "/name" would point to the root directory.
    const std::string path = (dir.empty() ? std::string() : dir + "/") + e->d_name;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// folder + name, or false when it does not fit.
bool SkinPath(const SkinSlotEntry& s, char* path)
{
    // The lengths are bounded because the fields may fill their arrays without a terminator.
    const size_t f = strnlen(s.folder, sizeof s.folder), n = strnlen(s.name, sizeof s.name);
    if (f + n + 1 > size_t(SkinPathSize))
        return false;
    std::memcpy(path, s.folder, f);
    std::memcpy(path + f, s.name, n);
    path[f + n] = 0;
    return true;
}

}  // namespace

SkinSlotEntry SkinSlot[SkinSlotCount] = {
    InitialSkinSlots[0], InitialSkinSlots[1], InitialSkinSlots[2],
    InitialSkinSlots[3], InitialSkinSlots[4], InitialSkinSlots[5],
    InitialSkinSlots[6], InitialSkinSlots[7], InitialSkinSlots[8],
};

int32_t ListSkinFiles(const char* folder, const char* extension, std::vector<std::string>& names,
                      int32_t max)
{
    names.clear();
    const std::string dir = HostPath(folder);
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return 0;
    while (const dirent* e = readdir(d)) {
        if (std::strchr(e->d_name, '/') || std::strchr(e->d_name, '\\'))
            continue;
        // Keeps room for the terminator when SelectSkinFile copies the name into a slot.
        if (std::strlen(e->d_name) >= size_t(SkinNameSize))
            continue;
        if (EndsWithExtension(e->d_name, extension) && IsRegularFile(dir, e))
            names.emplace_back(e->d_name);
    }
    closedir(d);
    // readdir promises no order, and the stored index has a meaning only if repeated listings
    // agree.
    std::sort(names.begin(), names.end(), SortsBefore);
    // Cut after sorting, so the first names in order remain rather than whichever were read first.
    // A negative max leaves none.
    if (int32_t(names.size()) > max)
        names.resize(size_t(std::max(max, 0)));
    return int32_t(names.size());
}

int32_t SelectSkinFile(int32_t slot, int32_t mode, const char* name, int32_t value)
{
    if (slot < 0 || slot >= SkinSlotCount || mode < 0 || mode > 2)
        return 0;
    SkinSlotEntry& s = SkinSlot[slot];
    std::vector<std::string> files;
    if (s.count == 0) {
        const int32_t n = ListSkinFiles(s.folder, s.extension, files);
        if (n == 0) {
            s.index = -1;
            s.count = -1;
            return 0;
        }
        s.count = n;
    }
    // An empty folder is not listed again until the count returns to 0, as ResetPictureState makes
    // it.
    if (s.count < 0) {
        s.index = -1;
        return 0;
    }
    // An index of -1 counts as 0 here, so a step of 1 after a failed selection aims at file 1.
    const int32_t current = std::max(s.index, 0) % s.count;
    int64_t target = 0;
    if (mode == 0) {
        // An absolute index wraps around: 7 with 5 files gives 2. Negative values give 0.
        target = std::max(value, 0) % s.count;
    } else if (mode == 1) {
        target = int64_t(current) + value;
        // A step past either end lands on the opposite end whatever its size: with 5 files, 3 + 3
        // gives 0, not 1.
        if (target >= s.count)
            target = 0;
        else if (target < 0)
            target = s.count - 1;
    }
    // The folder is walked again in the same order.
    ListSkinFiles(s.folder, s.extension, files);
    int64_t i = 0;
    if (mode == 2) {
        // A null name matches nothing, so the search runs to the end and the selection fails.
        while (i < int64_t(files.size()) && !(name && SameName(name, files[size_t(i)].c_str())))
            ++i;
    } else {
        i = std::min<int64_t>(target, int64_t(files.size()));
    }
    // The folder may have changed since it was counted. The index must fit both the stored count
    // and the new listing.
    if (i < s.count && i < int64_t(files.size())) {
        s.index = int32_t(i);
        std::memset(s.name, 0, sizeof s.name);
        std::memcpy(s.name, files[size_t(i)].c_str(), files[size_t(i)].size());
        return 1;
    }
    // Index -1 sends LoadSkinPicture to the placeholder. The old name stays in the slot but is not
    // used while the index is -1.
    s.index = -1;
    return 0;
}

// In 5-6-5 this is 32 << 5 | 16 = 0x0410.
Pixel PlaceholderColour() { return PackRgb(0, 128, 128); }

int32_t FillPlaceholder(void* dst, int32_t w, int32_t h, int32_t slot)
{
    if (slot < SkinPageTexture || slot > SkinPicture || !dst || w < 1 || h < 1)
        return 0;
    std::fill_n(static_cast<Pixel*>(dst), size_t(w) * size_t(h), PlaceholderColour());
    // The result is the same 1 as for a loaded file, so a caller that must tell them apart also
    // checks the slot's index, as LoadPictureToBuffer does.
    return 1;
}

int32_t LoadSkinPicture(void* dst, int32_t w, int32_t h, int32_t slot)
{
    if (slot < 0 || slot >= SkinSlotCount)
        return 0;
    SkinSlotEntry& s = SkinSlot[slot];
    // The first use of a slot with no selection takes the first file in sorted order.
    if (s.count == 0)
        SelectSkinFile(slot, 0, nullptr, 0);
    if (s.index == -1)
        return FillPlaceholder(dst, w, h, slot);
    char path[SkinPathSize];
    if (!SkinPath(s, path))
        return 0;
    // The reader depends on the order of the slot numbers: up to SkinHole dst receives one byte
    // per pixel, above that one Pixel.
    if (slot <= SkinHole)
        return ReadBmp8(path, static_cast<uint8_t*>(dst), w, h);
    if (slot <= SkinStone)
        return ReadBmp16(path, static_cast<Pixel*>(dst), w, h, 2, 0, 1, 1);
    return ReadBmp16(path, static_cast<Pixel*>(dst), w, h, 1, 1, 0, 0);
}

void LoadPictureToBuffer(Pixel* dst, int32_t slot)
{
    if (slot < SkinPageTexture || slot > SkinPicture || !dst)
        return;
    Pixel* work = BufferTable.slot[SlotWork];
    // An id of -1 means "nothing held", never a file index.
    if (WorkPictureSlot == slot && BufferTable.pictureId != -1 &&
        BufferTable.pictureId == SkinSlot[slot].index) {
        // The copy also repeats the same dither, whereas reading the file again would continue the
        // noise and give slightly different pixels.
        if (dst != work)
            CopyFrameBuffer(dst, work);
        return;
    }
    const int32_t loaded = LoadSkinPicture(dst, ScreenWidth, ScreenHeight, slot);
    if (dst != work)
        CopyFrameBuffer(work, dst);
    // Only a file that loaded is remembered; a placeholder or a failed read
    // is loaded again next time.
    if (loaded == 1 && SkinSlot[slot].index >= 0) {
        WorkPictureSlot = slot;
        BufferTable.pictureId = SkinSlot[slot].index;
    } else {
        ForgetWorkPicture();
    }
}

int32_t LoadCursors()
{
    int32_t all = 1;
    // A failure does not stop the loop, so the remaining shapes still load. The pictures are read
    // without dither noise because the threshold of 768 exceeds the largest sum, 765; black thus
    // stays 0, which is transparent.
    for (int32_t i = 0; i < 3; ++i)
        if (LoadFixedPicture(CursorImage[i], CursorSize, CursorSize, PictureCursorOff + i) != 1)
            all = 0;
    return all;
}

void CutTiles(uint8_t* dst, const uint8_t* src, int32_t len)
{
    const int32_t stride = 5 * len;
    // The source is a sheet of 5 x 5 tiles, stored in dst one whole tile after another. For len =
    // 10, tile 7 starts at row 10, column 20 of the sheet and goes to dst + 700.
    for (int32_t k = 0; k < 25; ++k)
        for (int32_t r = 0; r < len; ++r)
            std::memcpy(dst + (k * len + r) * len, src + ((k / 5) * len + r) * stride + (k % 5) * len,
                        size_t(len));
}

void LoadBorderTiles()
{
    // The work buffer serves as byte scratch below, so its picture is given up first. The largest
    // sheet needs 100 * 100 = 10,000 of its 614,400 bytes.
    ForgetWorkPicture();
    uint8_t* work = reinterpret_cast<uint8_t*>(BufferTable.slot[SlotWork]);
    struct Set {
        int32_t slot, len;
        uint8_t* tiles;
    };
    const Set sets[4] = {{PictureBorder10Off, 10, BorderTiles10Off},
                         {PictureBorder10On, 10, BorderTiles10On},
                         {PictureBorder20Off, 20, BorderTiles20Off},
                         {PictureBorder20On, 20, BorderTiles20On}};
    for (const Set& s : sets)
        if (LoadFixedPicture(work, 5 * s.len, 5 * s.len, s.slot) == 1)
            CutTiles(s.tiles, work, s.len);
}

void LoadCellTextures()
{
    if (CellTexturesLoaded)
        return;
    LoadSkinPicture(CellTextures[0], CellTextureSize, CellTextureSize, SkinDarkCell);
    LoadSkinPicture(CellTextures[1], CellTextureSize, CellTextureSize, SkinLightCell);
    // Set whatever the loads returned, so the textures are not read again until the flag is
    // cleared. A newly chosen skin shows only after that.
    CellTexturesLoaded = 1;
}

void LoadHoleTexture()
{
    if (HoleTextureLoaded)
        return;
    LoadSkinPicture(HoleTexture, CellTextureSize, CellTextureSize, SkinHole);
    HoleTextureLoaded = 1;
}

void ResetPictureState()
{
    // Counts return to 0, so each folder is listed afresh when its slot is next used.
    for (int32_t i = 0; i < SkinSlotCount; ++i)
        SkinSlot[i] = InitialSkinSlots[i];
    ForgetWorkPicture();
    ResetDitherState();
    ResetUnitSpriteState();
    ResetBoardBackgroundState();
}
