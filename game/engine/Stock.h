// New units: colour ranges, start units, the upper stock with its refill,
// its layout over the columns and its transfer onto the board.
#pragma once

#include <cstdint>

void AllColours(int32_t& lo, int32_t& hi);
// The colour range of one batch of new units, by the nphnumcolors weights.
void NewUnitColours(int32_t& lo, int32_t& hi);
// Places up to count units (code lo, or lo..hi at random) on random empty
// cells of the rectangle; the number placed.
int32_t PlaceRandomUnits(int32_t count, int32_t lo, int32_t hi, int32_t plane, int32_t r0, int32_t c0,
                         int32_t r1, int32_t c1);
int32_t PlaceRandomUnitsAnywhere(int32_t count, int32_t lo, int32_t hi, int32_t plane);
void PlaceStartUnits();
void RefillStock();
// n new stock units (at most the board's cells): quotas, jokers, then one
// batch of colours.
void SpawnStockUnits(int64_t n);
int32_t LayoutStock(int32_t n, int32_t lo, int32_t hi);
// How many stock units a drop lets in: after a killing move of the player
// the bonus number, rounded at random; else all of them.
int32_t StockDropCount();
int32_t StockToBoard(int32_t n);
// Moves up to n stock units onto the board by nextphfrom; the units moved.
int32_t TransferStock(int32_t n);
// Up to n stock units straight down onto free cells, in reading order, then
// those over units onto random free cells (lost on a full board); the units
// moved.
int32_t TransferStockAnywhere(int32_t n);
