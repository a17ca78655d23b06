// Writes the game's font ALPHA/font.bin (256 glyphs of 8 x 16, 16 bytes a
// glyph, top row first, bit 7 leftmost) from its readable source:
//   mkfont SOURCE FONT_BIN
// and draws a sheet of every glyph in several text colours through the
// game's own font builder and text drawing, to judge the emboss:
//   mkfont --preview SOURCE PREVIEW_BMP
// The source holds "glyph CODE [label]" lines (decimal or 0x hex), each
// followed by exactly 16 rows of 8 characters of '#' and '.'; lines starting
// with ';' and empty lines between glyphs are skipped. Glyphs not given are
// blank. Any other line, a bad row, a short glyph, a code outside 0..255 or
// a code given twice is refused and nothing is written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "render/FrameBuffer.h"
#include "render/Text.h"
#include "tools/BmpWriter.h"

namespace {

constexpr int GlyphSourceRows = 16;

bool Fail(int line, const std::string& why)
{
    std::cerr << "mkfont: line " << line << ": " << why << "\n";
    return false;
}

// "glyph CODE ..." gives the code (-1 when it is not a number 0..255).
bool ParseCodeLine(const std::string& line, int& code)
{
    if (line.compare(0, 6, "glyph ") != 0)
        return false;
    const char* p = line.c_str() + 6;
    while (*p == ' ')
        ++p;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(p, &end, 0);
    const bool number = end != p && (*end == 0 || *end == ' ') && errno == 0;
    code = number && v >= 0 && v <= 255 ? int(v) : -1;
    return true;
}

bool IsGlyphRow(const std::string& line)
{
    return line.size() == 8 && line.find_first_not_of("#.") == std::string::npos;
}

bool ShortGlyph(int line, int code, int codeLine, int rows)
{
    return Fail(line, "glyph " + std::to_string(code) + " of line " + std::to_string(codeLine) + " has " +
                          std::to_string(rows) + " rows, 16 expected");
}

bool ReadFontSource(const std::string& path, std::vector<uint8_t>& font)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "mkfont: cannot read " << path << "\n";
        return false;
    }
    font.assign(FontFileBytes, 0);
    std::vector<int> definedAt(256, 0);
    int lineNo = 0, code = -1, rows = GlyphSourceRows, codeLine = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (rows < GlyphSourceRows) {
            if (!IsGlyphRow(line)) {
                int next = 0;
                if (line.empty() || ParseCodeLine(line, next))
                    return ShortGlyph(lineNo, code, codeLine, rows);
                return Fail(lineNo, "a glyph row is 8 characters of '#' and '.'");
            }
            uint8_t bits = 0;
            for (int c = 0; c < 8; ++c)
                if (line[size_t(c)] == '#')
                    bits |= uint8_t(0x80 >> c);
            font[size_t(16 * code + rows)] = bits;
            ++rows;
            continue;
        }
        if (line.empty() || line[0] == ';')
            continue;
        if (!ParseCodeLine(line, code)) {
            if (IsGlyphRow(line))
                return Fail(lineNo, "a glyph row outside a glyph (more than 16 rows?)");
            return Fail(lineNo, "expected \"glyph CODE\", a comment or an empty line");
        }
        if (code < 0)
            return Fail(lineNo, "the glyph code is not a number 0..255");
        if (definedAt[size_t(code)])
            return Fail(lineNo, "glyph " + std::to_string(code) + " is given twice (first at line " +
                                    std::to_string(definedAt[size_t(code)]) + ")");
        definedAt[size_t(code)] = lineNo;
        codeLine = lineNo;
        rows = 0;
    }
    if (rows < GlyphSourceRows)
        return ShortGlyph(lineNo, code, codeLine, rows);
    return true;
}

// ---- the preview sheet ----

struct Canvas {
    int width, height;
    std::vector<Pixel> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
    void Fill(int y0, int y1, int r, int g, int b)
    {
        for (int y = y0; y < y1 && y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // A faint grain, so that the emboss is judged over a texture.
                uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u;
                h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
                const int n = int(h >> 29) - 4;
                pixels[size_t(y) * width + x] = PackRgb(r + n, g + n, b + n);
            }
    }
    void Text(int column, int row, const std::string& text, int colour, int half)
    {
        DrawText(TextCellWidth * column, TextCellHeight * row, text.c_str(), int(text.size()),
                 pixels.data(), width, height, &ColorRamp[colour][10 * half]);
    }
    bool Save(const std::string& path) const
    {
        std::vector<uint8_t> rgb;
        rgb.reserve(pixels.size() * 3);
        for (Pixel p : pixels) {
            rgb.push_back(uint8_t(RedOf(p)));
            rgb.push_back(uint8_t(GreenOf(p)));
            rgb.push_back(uint8_t(BlueOf(p)));
        }
        return WriteBmp24(path, width, height, rgb);
    }
};

bool WritePreview(const std::vector<uint8_t>& font, const std::string& path)
{
    BuildFont(font.data());
    BuildTextColors();
    // Per block: a text colour, its label and the background it is shown on.
    struct Block {
        int colour;
        int r, g, b;
    };
    const Block blocks[] = {{0, 70, 78, 96},    {2, 70, 78, 96},    {3, 70, 78, 96},    {11, 70, 78, 96},
                            {6, 70, 78, 96},    {27, 70, 78, 96},   {44, 70, 78, 96},   {47, 70, 78, 96},
                            {70, 150, 128, 96}, {71, 150, 128, 96}, {14, 150, 128, 96}, {72, 40, 40, 48}};
    const int blockRows = 6;
    Canvas sheet(640, TextCellHeight * blockRows * int(std::size(blocks)) + 2 * TextCellHeight);
    sheet.Fill(0, sheet.height, 70, 78, 96);
    int row = 0;
    for (const Block& b : blocks) {
        sheet.Fill(TextCellHeight * row, TextCellHeight * (row + blockRows), b.r, b.g, b.b);
        const int32_t* c = TextColor(b.colour);
        char label[96];
        std::snprintf(label, sizeof label, "Colour %i  (%i, %i, %i) profile %i", b.colour, c[0], c[1], c[2], c[3]);
        sheet.Text(1, row, label, b.colour, 0);
        std::string glyphs;
        for (int k = 0; k < 256; ++k)
            glyphs += k == 0 ? ' ' : char(k);
        for (int line = 0; line < 4; ++line)
            sheet.Text(0, row + 1 + line, glyphs.substr(size_t(64 * line), 64), b.colour, 0);
        sheet.Text(1, row + 5, "Pressed: The quick brown fox jumps over 13 lazy dogs!", b.colour, 1);
        row += blockRows;
    }
    sheet.Text(1, row, "Score 001234  Level Normal  Turn 57   [F1] Help  <Undo>  Save & EXIT", 3, 0);
    sheet.Text(1, row + 1, "Best records:  1. Ann 98765   2. Bo 54321   Name: Zed\xB3", 71, 0);
    return sheet.Save(path);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool preview = argc == 4 && std::strcmp(argv[1], "--preview") == 0;
    if (argc != 3 && !preview) {
        std::cerr << "usage: mkfont SOURCE FONT_BIN | mkfont --preview SOURCE PREVIEW_BMP\n";
        return 2;
    }
    const std::string source = argv[preview ? 2 : 1], target = argv[preview ? 3 : 2];
    std::vector<uint8_t> font;
    if (!ReadFontSource(source, font))
        return 1;
    const bool ok = preview ? WritePreview(font, target) : WriteFileReplacing(target, font);
    if (!ok) {
        std::cerr << "mkfont: cannot write " << target << "\n";
        return 1;
    }
    return 0;
}
