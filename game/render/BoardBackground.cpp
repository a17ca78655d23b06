#include "render/BoardBackground.h"

#include <cstring>

uint8_t CellTextures[2][CellTextureSize * CellTextureSize];
int32_t CellTexturesLoaded = 0;
uint8_t HoleTexture[CellTextureSize * CellTextureSize];
int32_t HoleTextureLoaded = 0;

uint8_t BorderTiles10Off[BorderTileCount * 10 * 10];
uint8_t BorderTiles10On[BorderTileCount * 10 * 10];
uint8_t BorderTiles20Off[BorderTileCount * 20 * 20];
uint8_t BorderTiles20On[BorderTileCount * 20 * 20];

void ResetBoardBackgroundState()
{
    std::memset(CellTextures, 0, sizeof CellTextures);
    std::memset(HoleTexture, 0, sizeof HoleTexture);
    CellTexturesLoaded = 0;
    HoleTextureLoaded = 0;
    std::memset(BorderTiles10Off, 0, sizeof BorderTiles10Off);
    std::memset(BorderTiles10On, 0, sizeof BorderTiles10On);
    std::memset(BorderTiles20Off, 0, sizeof BorderTiles20Off);
    std::memset(BorderTiles20On, 0, sizeof BorderTiles20On);
}
