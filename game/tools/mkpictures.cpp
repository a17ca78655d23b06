// Writes every picture of the game into its data tree from the picture
// list (game/data/pictures.txt):
//   mkpictures LIST DATA_DIR
// and a contact sheet of the written set, read back through the game's own
// readers, with board mock-ups in the 16-bit and the 8-bit look:
//   mkpictures --sheet LIST DATA_DIR SHEET_BMP
// A list line is "PATH KIND [ARG...]"; lines starting with '#' and empty
// lines are skipped. Height maps are stored top row first, the order in
// which the game's height-map reader hands rows out.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "render/FrameBuffer.h"
#include "render/PictureFiles.h"
#include "render/Text.h"
#include "render/UnitSprites.h"
#include "tools/BmpWriter.h"
#include "tools/PictureArt.h"

namespace {

// One request from the list. The line number travels with it so that a refusal by PaintPicture can
// point back to the list; args stay as text and are read later by whoever needs a number.
struct ListEntry {
    int line;
    std::string path, kind;
    std::vector<std::string> args;
};

// Words are split at white space, so a path cannot hold a space, and a comment may be indented.
// The first line without a kind ends the reading with false; entries found before it stay in the
// vector, but main then stops before it uses them.
bool ReadList(const std::string& path, std::vector<ListEntry>& entries)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "mkpictures: cannot read " << path << "\n";
        return false;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        ListEntry e{n, {}, {}, {}};
        if (!(words >> e.path) || e.path[0] == '#')
            continue;
        if (!(words >> e.kind)) {
            std::cerr << "mkpictures: line " << n << ": a picture needs a kind\n";
            return false;
        }
        for (std::string w; words >> w;)
            e.args.push_back(w);
        entries.push_back(e);
    }
    return true;
}

// Paints one entry in memory first and touches the disk only when that worked, so a refused kind
// or argument creates neither folder nor file.
bool WritePicture(const ListEntry& e, const std::string& dataDir)
{
    Picture p;
    std::string why;
    if (!PaintPicture(e.kind, e.args, p, why)) {
        std::cerr << "mkpictures: line " << e.line << ": " << why << "\n";
        return false;
    }
    const std::filesystem::path target = std::filesystem::path(dataDir) / e.path;
    std::error_code ec;
    // The error code is not looked at here: a folder that could not be made shows up as the failed
    // write just below.
    std::filesystem::create_directories(target.parent_path(), ec);
    // Grey pictures, such as height maps, go out with 8 bits a pixel and their own writer; the
    // others hold three bytes a pixel.
    const bool ok = p.grey ? WriteBmp8Stored(target.string(), p.width, p.height, p.data)
                           : WriteBmp24(target.string(), p.width, p.height, p.data);
    if (!ok)
        std::cerr << "mkpictures: cannot write " << target.string() << "\n";
    return ok;
}

// ---- the contact sheet ----

// 5-6-5 and the 3-3-2 layout of the 8-bit mode.
void Use565() { ChannelFormat = {{11, 15, 5, 3, 31}, {5, 10, 6, 2, 63}, {0, 4, 5, 3, 31}, 0x7BEF7BEFu}; }
void Use332()
{
    // Red lies in bits 13..15, green in 8..10 and blue in 3..4, the places Shown332 reads. The
    // mask starts at 0 because PackRgb needs this layout in place before it can make the mask.
    ChannelFormat = {{13, 15, 3, 5, 7}, {8, 10, 3, 5, 7}, {3, 4, 2, 6, 3}, 0};
    // 127 leaves the top bit of each channel clear, so after a shift right by one the mask drops
    // the bit that slid in from the channel above. In 5-6-5 the same value is 0x7BEF. The factor
    // 0x10001 repeats the 16-bit mask in the upper half.
    ChannelFormat.blendMask = uint32_t(PackRgb(127, 127, 127)) * 0x10001u;
}

// What the 8-bit display shows for an internal pixel, as a 5-6-5 pixel.
Pixel Shown332(Pixel p)
{
    // Gathers the three fields into one byte, RRRGGGBB, and drops the unused bits between them.
    const int i = ((p >> 13) & 7) << 5 | ((p >> 8) & 7) << 2 | ((p >> 3) & 3);
    // The fields are moved to the top of their bytes without filling the low bits, so full white
    // comes out as 224, 224, 192, which packs to 0xE718.
    const int r = i & 224, g = (i & 28) << 3, b = (i & 3) << 6;
    return Pixel((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Pixels lie row by row from the top. A pixel carries no note of its layout, so the user must know
// whether it was packed under Use565 or Use332. at checks no bounds; callers keep x and y inside.
struct Image {
    int w = 0, h = 0;
    std::vector<Pixel> px;
    Image() = default;
    Image(int width, int height, Pixel fill = 0) : w(width), h(height), px(size_t(width) * size_t(height), fill) {}
    Pixel& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    Pixel at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// Lighting by a height value as the board drawing does it: 128 keeps the
// pixel, 255 nearly doubles it, 0 makes it black.
Pixel Lit(Pixel p, int h)
{
    // The factor 256 with the shift by 8 is full strength, so v comes out equal to h. With h 255 a
    // channel of 100 becomes (25500 + 64) >> 7 = 199, and one of 200 is capped at 255; with h 128
    // each channel keeps its value.
    const int v = std::max(0, ((h - 128) * 256 >> 8) + 128);
    auto ch = [v](int c) { return std::min(255, (c * v + 64) >> 7); };
    return PackRgb(ch(RedOf(p)), ch(GreenOf(p)), ch(BlueOf(p)));
}

// Enlarges by repeating each source pixel scale times in both directions. What passes the right or
// bottom edge is cut off, but x0 and y0 must not be negative. With keyed set, pixels of value 0
// leave the ground as it is.
void Paste(Image& dst, const Image& src, int x0, int y0, int scale = 1, bool keyed = false)
{
    for (int y = 0; y < src.h * scale; ++y)
        for (int x = 0; x < src.w * scale; ++x) {
            const Pixel p = src.at(x / scale, y / scale);
            if ((keyed && p == 0) || x0 + x >= dst.w || y0 + y >= dst.h)
                continue;
            dst.at(x0 + x, y0 + y) = p;
        }
}

// Each pixel is the mean of a 2 x 2 block, taken channel by channel; an odd last row or column is
// dropped.
Image HalfSize(const Image& src)
{
    Image out(src.w / 2, src.h / 2);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            int r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                const Pixel p = src.at(2 * x + k % 2, 2 * y + k / 2);
                r += RedOf(p);
                g += GreenOf(p);
                b += BlueOf(p);
            }
            out.at(x, y) = PackRgb(r / 4, g / 4, b / 4);
        }
    return out;
}

// Paths are relative to the data folder, which WriteSheet makes current first. The layout set at
// the call decides how the pixels are to be taken afterwards. A file that does not read is
// reported and the sheet goes on without it.
Image ReadColour(const std::string& path, int w, int h, int fit, int tile, int threshold, int key)
{
    Image img(w, h);
    if (ReadBmp16(path.c_str(), img.px.data(), w, h, fit, tile, threshold, key) != 1)
        std::cerr << "mkpictures: the game does not read " << path << "\n";
    return img;
}

std::vector<uint8_t> ReadHeights(const std::string& path, int w, int h)
{
    // The map starts at 128, the value at which Lit changes nothing, so heights that are not
    // filled in neither darken nor brighten the board.
    std::vector<uint8_t> m(size_t(w) * size_t(h), 128);
    if (ReadBmp8(path.c_str(), m.data(), w, h) != 1)
        std::cerr << "mkpictures: the game does not read " << path << "\n";
    return m;
}

// Shows heights as grey levels: the neutral 128 appears as middle grey, raised parts lighter and
// sunken parts darker.
Image Grey(const std::vector<uint8_t>& m, int w, int h)
{
    Image img(w, h);
    for (int i = 0; i < w * h; ++i)
        img.px[size_t(i)] = PackRgb(m[size_t(i)], m[size_t(i)], m[size_t(i)]);
    return img;
}

// Needs the font and the text colours, which WriteSheet prepares before its first label. x and y
// are pixels of the sheet.
void Label(Image& sheet, int x, int y, const std::string& text, int colour = 71)
{
    DrawText(x, y, text.c_str(), int(text.size()), sheet.px.data(), sheet.w, sheet.h, &ColorRamp[colour][0]);
}

// One look of the board: which file of each folder.
struct Look {
    // The folders are fixed in MockBoard, so these are bare file names. The name in cells is used
    // twice, for the dark map in FIELDS0 and the light one in FIELDS1.
    const char *texture, *picture, *cells, *pieces;
};

// A small board as the game screen shows it: the background picture, the
// board texture lit by the two cell maps in a checkerboard, a hole through
// which the picture shows, a lit frame, and units with their shadows.
Image MockBoard(const Look& look)
{
    // The cells cover x 60..299 and y 50..249. With the surround the board reaches from (20, 10)
    // to (339, 289), which leaves a margin of picture on all four sides.
    const int W = 360, H = 300, cols = 6, rows = 5, bx = 60, by = 50;
    // All the drawing below runs in the layout set by the caller, so the whole function must run
    // under one of Use565 and Use332.
    const Image picture = ReadColour(std::string("PICTURES/") + look.picture, 640, 480, 1, 1, 0, 0);
    const Image texture = ReadColour(std::string("TEXTURES/") + look.texture, 640, 480, 1, 1, 0, 0);
    const auto dark = ReadHeights(std::string("ALPHA/FIELDS0/") + look.cells, 40, 40);
    const auto light = ReadHeights(std::string("ALPHA/FIELDS1/") + look.cells, 40, 40);
    const auto hole = ReadHeights("ALPHA/HOLES/_default.bmp", 40, 40);
    const auto frame = ReadHeights("ALPHA/bor20on.bmp", 100, 100);
    const Image pieces = ReadColour(std::string("UNITS/PIECES/") + look.pieces, 32, 384, 2, 0, 1, 1);
    const Image jokers = ReadColour("UNITS/JOKERS/_default.bmp", 32, 96, 2, 0, 1, 1);
    const Image stone = ReadColour("UNITS/STOUNS/_default.bmp", 32, 32, 2, 0, 1, 1);

    Image out(W, H);
    // The offset (140, 90) takes the middle of the picture: (640 - 360) / 2 and (480 - 300) / 2.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            out.at(x, y) = picture.at(x + 140, y + 90);
    // The board area with its 40-pixel surround shows the texture.
    const int x0 = bx - 40, y0 = by - 40, x1 = bx + 40 * cols + 39, y1 = by + 40 * rows + 39;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            out.at(x, y) = texture.at(x, y);
    // The layout table further down has 0 at this cell, so no unit covers the hole.
    const int holeRow = 1, holeCol = 4;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // The bottom left cell is dark for any number of rows: there r is rows - 1 and the sum
            // 2 * rows - 1 is odd.
            const auto& map = (rows + r + c) % 2 == 0 ? light : dark;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    Pixel& p = out.at(bx + 40 * c + x, by + 40 * r + y);
                    p = Lit(p, map[size_t(y * 40 + x)]);
                    if (r == holeRow && c == holeCol) {
                        const int hv = hole[size_t(y * 40 + x)];
                        // Height 0 is the open part. It takes the picture with the same offset as
                        // the background, so both join without a seam; the other heights light the
                        // cell's pixel a second time, as the rim.
                        p = hv == 0 ? picture.at(bx + 40 * c + x + 140, by + 40 * r + y + 90) : Lit(p, hv);
                    }
                }
        }
    // The frame: the 20-pixel tiles of the ring round the 100 x 100 map.
    auto tile = [&](int k, int tx, int ty, int cx1, int cy1) {
        // k counts the tiles of the map's 5 x 5 grid row by row: 14 is row 2, column 4, so map
        // pixels x 80..99 and y 40..59. cx1 and cy1 are the last pixels that may be touched.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (tx + x <= cx1 && ty + y <= cy1)
                    out.at(tx + x, ty + y) = Lit(out.at(tx + x, ty + y), frame[size_t(((k / 5) * 20 + y) * 100 + (k % 5) * 20 + x)]);
    };
    // Here 320 and 270, the top left of the bottom right corner tile.
    const int right = x1 - 19, bottom = y1 - 19;
    // The sides run from y 30 in steps of 20 up to 250 and end at 269, where the corner begins.
    // Lit works on the pixel in place, so tiles must not overlap, or the shared pixels would be
    // lit twice.
    for (int y = y0 + 20; y < bottom; y += 20) {
        tile(10, x0, y, x1, y1 - 20);
        tile(14, right, y, x1, y1 - 20);
    }
    for (int x = x0 + 20; x < right; x += 20) {
        tile(2, x, y0, x1 - 20, y1);
        tile(22, x, bottom, x1 - 20, y1);
    }
    tile(0, x0, y0, x1, y1);
    tile(4, right, y0, x1, y1);
    tile(20, x0, bottom, x1, y1);
    tile(24, right, bottom, x1, y1);
    // Units: codes 1..12 and the specials over the cells.
    const int layout[5][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 0, 11}, {12, 13, 14, 15, 16, 1},
                              {2, 2, 3, 0, 4, 16}, {5, 6, 7, 1, 3, 2}};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int code = layout[r][c];
            if (code == 0)
                continue;
            // Codes 1..12 are pieces, 13..15 jokers and 16 the stone. Each sheet is a strip of
            // 32-pixel sprites, and first is the place in it: code 14 is joker 1, rows 32..63.
            const Image& sheet = code <= 12 ? pieces : code <= 15 ? jokers : stone;
            const int first = code <= 12 ? code - 1 : code <= 15 ? code - 13 : 0;
            // A 32-pixel sprite in a 40-pixel cell leaves 4 pixels on each side.
            const int sx = bx + 40 * c + 4, sy = by + 40 * r + 4;
            const uint16_t half = uint16_t(ChannelFormat.blendMask & 0xFFFF);
            if (code >= 16) {
                // Stones are a half-and-half mix with the cell.
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        // Both pixels are halved in packed form and added. No channel can carry
                        // into the next: for 5-bit red the largest sum is 15 + 15 = 30.
                        Pixel& p = out.at(sx + x, sy + y);
                        const Pixel s = sheet.at(x, 32 * first + y);
                        p = Pixel(((s >> 1) & half) + ((p >> 1) & half));
                    }
                // A stone fills its whole square without a key and gets no shadow.
                continue;
            }
            // The shadow comes first, so that the unit covers the part beneath it. It is the
            // unit's outline moved by (4, 3) and reaches at most pixel 39 of the cell, so it
            // cannot darken a neighbour already drawn.
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    if (sheet.at(x, 32 * first + y) != 0) {
                        Pixel& p = out.at(sx + x + 4, sy + y + 3);
                        p = Pixel((p >> 1) & half);
                    }
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    if (const Pixel s = sheet.at(x, 32 * first + y))
                        out.at(sx + x, sy + y) = s;
        }
    return out;
}

// The program's icon as the game reads it, scaled to size x size by the
// mean over the area each pixel covers, as a desktop shows it smaller.
Image IconAt(const std::string& path, int w, int size)
{
    std::vector<uint32_t> icon(size_t(w) * size_t(w), 0);
    if (ReadBmp32(path.c_str(), icon.data(), w, w) != 1)
        std::cerr << "mkpictures: the game does not read " << path << "\n";
    Image out(size, size);
    // Source pixels per output pixel. From 48 to 32 it is 1.5, and output column 1 covers 1.5 to
    // 3: half of source column 1 and all of column 2.
    const double k = double(w) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0}, area = 0;
            for (int sy = int(y * k); sy < std::min(w, int(std::ceil((y + 1) * k))); ++sy)
                for (int sx = int(x * k); sx < std::min(w, int(std::ceil((x + 1) * k))); ++sx) {
                    // The weight is the overlap of the source pixel with the covered area, width
                    // times height.
                    const double a = (std::min(sx + 1.0, (x + 1) * k) - std::max(double(sx), x * k)) *
                                     (std::min(sy + 1.0, (y + 1) * k) - std::max(double(sy), y * k));
                    // Red, green and blue come from bits 16..23, 8..15 and 0..7; the top byte
                    // plays no part.
                    const uint32_t c = icon[size_t(sy) * size_t(w) + size_t(sx)];
                    for (int ch = 0; ch < 3; ++ch)
                        sum[ch] += a * double((c >> (16 - 8 * ch)) & 255);
                    area += a;
                }
            out.at(x, y) = PackRgb(int(sum[0] / area + 0.5), int(sum[1] / area + 0.5), int(sum[2] / area + 0.5));
        }
    return out;
}

// The image is taken by value, so the caller's own pixels stay in the internal layout.
Image InThe8BitLook(Image img)
{
    for (Pixel& p : img.px)
        p = Shown332(p);
    return img;
}

bool WriteSheet(const std::vector<ListEntry>& entries, const std::string& dataDir, const std::string& out)
{
    std::error_code ec;
    const auto previous = std::filesystem::current_path(ec);
    // The readers get paths relative to the data tree. The current folder belongs to the whole
    // process, so it is set back once the last picture is read.
    std::filesystem::current_path(dataDir, ec);
    if (ec) {
        std::cerr << "mkpictures: no data folder " << dataDir << "\n";
        return false;
    }
    // The sheet itself is 5-6-5 throughout. Each stretch under Use332 below must therefore end
    // with Use565 before anything new is packed for the sheet or the sheet is unpacked.
    Use565();
    Image sheet(1120, 1640, PackRgb(36, 38, 46));
    if (LoadFont() != 1)
        std::cerr << "mkpictures: no font, the sheet has no labels\n";
    BuildTextColors();

    const Look looks[3] = {{"_default.bmp", "_default.bmp", "_default.bmp", "_default.bmp"},
                           {"walnut.bmp", "nebula.bmp", "pillow.bmp", "crystal.bmp"},
                           {"jade.bmp", "aurora.bmp", "grain.bmp", "candy.bmp"}};
    int y = 0;
    Label(sheet, 10, y, "Board looks, 16-bit (top) and 8-bit 3-3-2 (below), with the first three files of each folder");
    y += 20;
    for (int i = 0; i < 3; ++i)
        Paste(sheet, MockBoard(looks[i]), 10 + 370 * i, y);
    y += 305;
    Use332();
    for (int i = 0; i < 3; ++i) {
        // Starting the dither state afresh keeps a board from depending on what was read before
        // it.
        DitherState = 0;
        const Image board = MockBoard(looks[i]);
        Use565();
        Paste(sheet, InThe8BitLook(board), 10 + 370 * i, y);
        Use332();
    }
    Use565();
    y += 310;

    // Every file by kind.
    Label(sheet, 10, y, "TEXTURES (half size)");
    Label(sheet, 10, y + 260, "PICTURES (half size)");
    // Each kind has its own row and running x. Halves of 320 pixels in steps of 330 let three fit,
    // ending at 990, before the icon column at 1000.
    int tx = 10, px = 10;
    for (const ListEntry& e : entries) {
        if (e.kind != "texture" && e.kind != "picture")
            continue;
        // A reference, so that the step at the end moves only the row of this kind.
        int& x = e.kind == "texture" ? tx : px;
        const int top = y + (e.kind == "texture" ? 20 : 280);
        Paste(sheet, HalfSize(ReadColour(e.path, 640, 480, 1, 1, 0, 0)), x, top);
        // Cuts off the first folder; a path without a slash is shown whole, as npos + 1 is 0.
        Label(sheet, x, top + 220, e.path.substr(e.path.find('/') + 1), 70);
        x += 330;
    }

    // The icon beside them: twice its size, as made, and as a desktop shows
    // it in a window list and a title bar, on dark and on light ground.
    for (const ListEntry& e : entries) {
        if (e.kind != "icon")
            continue;
        // An icon entry must have its side length in pixels as first argument; it is both the size
        // to read and the base of the spacing below.
        const int size = std::atoi(e.args[0].c_str());
        Label(sheet, 1000, y, "ICON");
        Paste(sheet, IconAt(e.path, size, size), 1000, y + 20, 2);
        for (int ground = 0; ground < 2; ++ground) {
            const int top = y + 30 + 2 * size + 70 * ground;
            Paste(sheet, Image(110, 64, ground ? PackRgb(226, 222, 212) : PackRgb(24, 26, 40)), 1000, top);
            Paste(sheet, IconAt(e.path, size, size), 1004, top + 8);
            // The 32-pixel copy starts 6 pixels after the full one, and the 16-pixel copy at 44 =
            // 6 + 32 + 6.
            Paste(sheet, IconAt(e.path, size, 32), 1004 + size + 6, top + 8);
            Paste(sheet, IconAt(e.path, size, 16), 1004 + size + 44, top + 8);
        }
    }
    y += 530;

    // Sprite sheets: 32 pixels, the 24-pixel copies and the 8-bit look.
    Label(sheet, 10, y, "UNITS: 32, 24, 8-bit 32 px");
    const int unitsTop = y + 20;
    int col = 0;
    for (const ListEntry& e : entries) {
        if (e.kind != "gems" && e.kind != "jokers" && e.kind != "stone")
            continue;
        // Twelve, three or one sprite of 32 pixels, the same strips MockBoard reads.
        const int h = e.kind == "gems" ? 384 : e.kind == "jokers" ? 96 : 32;
        const Image s = ReadColour(e.path, 32, h, 2, 0, 1, 1);
        Image small(24, h * 3 / 4);
        // Shrinks while the 5-6-5 layout that s was read in is still set; a 384-pixel strip
        // becomes 288 high, 24 for each sprite.
        ShrinkSprites(small.px.data(), s.px.data(), 32, h);
        Use332();
        DitherState = 0;
        Image s8 = ReadColour(e.path, 32, h, 2, 0, 1, 1);
        Use565();
        // Value 0 must stay 0, since the keyed Paste takes it as transparent.
        for (Pixel& p : s8.px)
            p = p ? Shown332(p) : 0;
        // The first three sheets get a column each. The fourth and fifth share the fourth column,
        // 130 pixels apart, so the list should give the tall gem sheets first.
        const int x = 10 + 110 * col, top = col < 3 ? unitsTop : unitsTop + (col == 3 ? 0 : 130);
        const int left = col < 3 ? x : 10 + 110 * 3;
        // A plain ground 100 wide holds the three versions, at 0..31, 36..59 and 64..95.
        Paste(sheet, Image(100, h, PackRgb(104, 110, 124)), left, top);
        Paste(sheet, s, left, top, 1, true);
        Paste(sheet, small, left + 36, top, 1, true);
        Paste(sheet, s8, left + 64, top, 1, true);
        Label(sheet, left, top + h + 2, e.path.substr(e.path.rfind('/') + 1).substr(0, 10), 70);
        ++col;
    }

    // Height maps as read, twice the size.
    int hx = 470, hy = y, rowHeight = 0;
    Label(sheet, hx, hy, "Height maps as read (2x): borders, cells, hole");
    hy += 20;
    for (const ListEntry& e : entries) {
        int w = 0;
        // The argument is the side of one frame tile and a map has five by five: 20 gives the 100
        // x 100 that MockBoard uses. Other kinds keep w at 0 and are passed over.
        if (e.kind == "border")
            w = 5 * std::atoi(e.args[0].c_str());
        else if (e.kind == "cell" || e.kind == "hole")
            w = 40;
        if (w == 0)
            continue;
        // Starts a new row when the doubled map would pass x 1110. The step down is the tallest
        // map of the finished row and a gap of 10.
        if (hx + 2 * w > sheet.w - 10) {
            hx = 470;
            hy += rowHeight + 10;
            rowHeight = 0;
        }
        Paste(sheet, Grey(ReadHeights(e.path, w, w), w, w), hx, hy, 2);
        hx += 2 * w + 10;
        rowHeight = std::max(rowHeight, 2 * w);
    }
    // The wrap above counts finished rows only, so the last one is added here.
    hy += rowHeight;

    // Cursors at 4:1 and 1:1 on dark and light ground, 16-bit and 8-bit.
    hy += 10;
    hx = 470;
    Label(sheet, hx, hy, "Cursors, 16-bit (top) and 8-bit, on dark and light");
    hy += 20;
    for (int mode = 0; mode < 2; ++mode)
        for (int k = 0; k < 3; ++k) {
            // Only the reading runs in the 8-bit layout; the grounds below are packed for the
            // 5-6-5 sheet.
            if (mode == 1)
                Use332();
            Image c = ReadColour(std::string("ALPHA/") + (k == 0 ? "curoff.bmp" : k == 1 ? "curon.bmp" : "curon1.bmp"), 16, 16, 2, 0, 768, 0);
            Use565();
            if (mode == 1)
                for (Pixel& p : c.px)
                    p = p ? Shown332(p) : 0;
            const int x = hx + 200 * k, yy = hy + 80 * mode;
            Paste(sheet, Image(95, 72, PackRgb(24, 26, 40)), x, yy);
            Paste(sheet, Image(95, 72, PackRgb(200, 196, 170)), x + 95, yy);
            // Enlarged, the 16-pixel cursor takes 64 of the 95 columns of its ground, which leaves
            // room at 74 for the one in true size.
            Paste(sheet, c, x + 4, yy + 4, 4, true);
            Paste(sheet, c, x + 99, yy + 4, 4, true);
            Paste(sheet, c, x + 74, yy + 50, 1, true);
            Paste(sheet, c, x + 169, yy + 50, 1, true);
        }
    std::filesystem::current_path(previous, ec);

    // RedOf and its fellows unpack by the layout in force, which must be 5-6-5 again by now.
    std::vector<uint8_t> rgb;
    rgb.reserve(sheet.px.size() * 3);
    for (Pixel p : sheet.px) {
        rgb.push_back(uint8_t(RedOf(p)));
        rgb.push_back(uint8_t(GreenOf(p)));
        rgb.push_back(uint8_t(BlueOf(p)));
    }
    return WriteBmp24(out, sheet.w, sheet.h, rgb);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool sheet = argc == 5 && std::strcmp(argv[1], "--sheet") == 0;
    if (argc != 3 && !sheet) {
        std::cerr << "usage: mkpictures LIST DATA_DIR | mkpictures --sheet LIST DATA_DIR SHEET_BMP\n";
        return 2;
    }
    std::vector<ListEntry> entries;
    // The whole list is read before the first picture is painted, so a malformed line leaves the
    // data tree untouched.
    if (!ReadList(argv[sheet ? 2 : 1], entries))
        return 1;
    const std::string dataDir = argv[sheet ? 3 : 2];
    if (sheet) {
        // Made absolute now, because WriteSheet changes the current folder and a relative name
        // would then mean another place.
        const std::string out = std::filesystem::absolute(argv[4]).string();
        // Pictures that could not be read are only reported on the way; the status tells whether
        // the sheet was written.
        return WriteSheet(entries, dataDir, out) ? 0 : 1;
    }
    // Works in list order and stops at the first failure; pictures written before it stay in
    // place.
    for (const ListEntry& e : entries)
        if (!WritePicture(e, dataDir))
            return 1;
    return 0;
}
