#include "tools/PictureArt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// ---- small maths ----

constexpr double Pi = 3.14159265358979323846;

double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
double Mix(double a, double b, double t) { return a + (b - a) * t; }
double Smooth(double e0, double e1, double x)
{
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct Rgb {
    double r, g, b;
};
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb Mix(Rgb a, Rgb b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

struct Vec3 {
    double x, y, z;
};
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalize(Vec3 v)
{
    const double l = std::sqrt(Dot(v, v));
    return l > 0 ? Vec3{v.x / l, v.y / l, v.z / l} : Vec3{0, 0, 1};
}

// Light from the upper left, a little in front.
const Vec3 Light = Normalize({-1.0, -1.15, 1.5});
const Vec3 HalfVector = Normalize({Light.x, Light.y, Light.z + 1.0});

uint8_t Byte(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); }

void Put(Picture& p, int x, int y, Rgb c)
{
    uint8_t* o = p.data.data() + (size_t(y) * size_t(p.width) + size_t(x)) * 3;
    o[0] = Byte(c.r);
    o[1] = Byte(c.g);
    o[2] = Byte(c.b);
}
void PutGrey(Picture& p, int x, int y, double v) { p.data[size_t(y) * size_t(p.width) + size_t(x)] = Byte(v); }

// ---- noise ----

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}
double Hash01(int x, int y, uint32_t seed) { return Hash(uint32_t(x), uint32_t(y), seed) / 4294967295.0; }

// Smooth value noise in -1..1.
double Noise(double x, double y, uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const double tx = x - fx, ty = y - fy;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    const double c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    return 2 * Mix(Mix(a, b, sx), Mix(c, d, sx), sy) - 1;
}

double Fbm(double x, double y, int octaves, uint32_t seed)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(x, y, seed + uint32_t(o) * 101u);
        norm += amp;
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 5.3;
        amp *= 0.5;
    }
    return sum / norm;
}

// ---- argument helpers ----

int IntArg(const std::vector<std::string>& args, size_t i, int fallback)
{
    return i < args.size() ? std::atoi(args[i].c_str()) : fallback;
}
std::string WordArg(const std::vector<std::string>& args, size_t i)
{
    return i < args.size() ? args[i] : std::string();
}

// Distance to the nearest edge of a w x h picture and which edge it is:
// 0 top, 1 left (the lit ones), 2 bottom, 3 right.
int EdgeDistance(int x, int y, int w, int h, int& side)
{
    const int d[4] = {y, x, h - 1 - y, w - 1 - x};
    side = 0;
    for (int s = 1; s < 4; ++s)
        if (d[s] < d[side])
            side = s;
    return d[side];
}

// ---- border height maps: a bevelled ring round a 5 len x 5 len map ----

// `border LEN raised|sunken`: 128 inside; the outer band lit on its upper
// and left sides (raised) or its lower and right sides (sunken). The value
// depends only on the distance to the nearest edge, so edge tiles repeat
// seamlessly.
bool PaintBorder(const std::vector<std::string>& args, Picture& p, std::string& why)
{
    const int len = IntArg(args, 0, 0);
    const std::string style = WordArg(args, 1);
    if ((len != 10 && len != 20) || (style != "raised" && style != "sunken")) {
        why = "border takes 10 or 20 and raised or sunken";
        return false;
    }
    const int size = 5 * len;
    const int band = len == 20 ? 9 : 5;
    const double sign = style == "raised" ? 1 : -1;
    p.Make(size, size, true);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int side;
            const int dist = EdgeDistance(x, y, size, size, side);
            double h = 128;
            if (dist < band) {
                // Light on the top and left faces, shade on the others; the
                // outermost pixel is a dark line that keeps the frame crisp.
                const bool lit = side < 2;
                const double t = double(dist) / (band - 1);
                const double face = lit ? 92 - 40 * t : -(78 - 38 * t);
                h = dist == 0 ? 128 - 70 : 128 + sign * face;
                if (dist == band - 1)  // a soft step down to the flat inside
                    h = 128 + sign * (lit ? 22 : -18);
            }
            PutGrey(p, x, y, h);
        }
    return true;
}

// ---- the mouse cursors: a ring with four ticks round the hot spot (8, 8) ----

bool PaintCursor(const std::vector<std::string>& args, Picture& p, std::string& why)
{
    const int shape = IntArg(args, 0, -1);
    if (shape < 0 || shape > 2) {
        why = "cursor takes 0, 1 or 2";
        return false;
    }
    const Rgb fills[3] = {{250, 250, 250}, {255, 204, 40}, {90, 214, 255}};
    const Rgb edge = {72, 72, 80};
    p.Make(16, 16, false);
    auto ink = [](int x, int y) {
        const double dx = x - 8, dy = y - 8, r = std::sqrt(dx * dx + dy * dy);
        const bool ring = std::fabs(r - 4.6) < 0.75;
        const bool tick = (dx == 0 && std::fabs(dy) >= 5 && std::fabs(dy) <= 7) ||
                          (dy == 0 && std::fabs(dx) >= 5 && std::fabs(dx) <= 7);
        const bool dot = dx == 0 && dy == 0;
        return ring || tick || dot;
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (ink(x, y)) {
                Put(p, x, y, fills[shape]);
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < 16 && y + dy >= 0 && y + dy < 16 && ink(x + dx, y + dy))
                        near = true;
            if (near)
                Put(p, x, y, edge);
        }
    return true;
}

// ---- cell height maps (40 x 40) ----

// `cell dark|light bevel|pillow|grain`: the dark cell below 128, the light
// one above, each with a bevel lit from the upper left.
bool PaintCell(const std::vector<std::string>& args, Picture& p, std::string& why)
{
    const std::string tone = WordArg(args, 0), style = WordArg(args, 1);
    if ((tone != "dark" && tone != "light") || (style != "bevel" && style != "pillow" && style != "grain")) {
        why = "cell takes dark or light and bevel, pillow or grain";
        return false;
    }
    const double base = tone == "dark" ? 100 : 158;
    const uint32_t seed = tone == "dark" ? 11 : 12;
    p.Make(40, 40, true);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            int side;
            const int dist = EdgeDistance(x, y, 40, 40, side);
            const bool lit = side < 2;
            double h = base;
            if (style == "bevel") {
                h += 2.5 * Fbm(x / 5.0, y / 5.0, 2, seed);
                static const double Lit[3] = {200, 182, 160}, Dark[3] = {50, 66, 84};
                if (dist < 3)
                    h = lit ? Lit[dist] : Dark[dist];
            } else if (style == "pillow") {
                // A soft cushion: the slope of a rounded square, lit from the
                // upper left.
                const double cx = x - 19.5, cy = y - 19.5;
                const double q = std::pow(std::pow(std::fabs(cx) / 19.5, 4) + std::pow(std::fabs(cy) / 19.5, 4), 0.25);
                const double slope = Smooth(0.55, 1.0, q);
                const double len = std::sqrt(cx * cx + cy * cy) + 1e-9;
                const double facing = -(cx + cy) / (len * std::sqrt(2.0));  // 1 toward the light
                h = base + 70 * slope * facing + 1.5 * Fbm(x / 6.0, y / 6.0, 2, seed);
                if (dist == 0)
                    h = lit ? base + 40 : 50;
            } else {
                // Grained stone with a narrow chamfer.
                h += 7 * Fbm(x / 4.0, y / 4.0, 3, seed) + 4 * (Hash01(x, y, seed) - 0.5);
                static const double Lit[2] = {196, 170}, Dark[2] = {54, 74};
                if (dist < 2)
                    h = lit ? Lit[dist] : Dark[dist];
            }
            PutGrey(p, x, y, h);
        }
    return true;
}

// ---- the hole: a round opening (0) with a sunk rim, 128 round it ----

bool PaintHole(const std::vector<std::string>&, Picture& p, std::string&)
{
    p.Make(40, 40, true);
    const double opening = 14.5, rim = 3.0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const double dx = x - 19.5, dy = y - 19.5, r = std::sqrt(dx * dx + dy * dy);
            double h = 128;
            if (r <= opening) {
                h = 0;
            } else if (r <= opening + rim) {
                // The inner wall: it faces away from the light on the upper
                // left, toward it on the lower right.
                const double facing = -(dx + dy) / (r * std::sqrt(2.0));
                const double depth = 1 - (r - opening) / rim;
                h = 128 - (70 + 20 * depth) * facing - 10 * depth;
                h = std::max(h, 24.0);
            }
            PutGrey(p, x, y, h);
        }
    return true;
}

// ---- sprites ----

// The twelve colours in piece order: the first seven, which the levels use
// most, are the most distinct; all keep apart in the 3-3-2 palette.
const Rgb PieceColours[12] = {
    {232, 36, 36},   // red
    {40, 196, 52},   // green
    {48, 96, 255},   // blue
    {252, 222, 28},  // yellow
    {164, 64, 236},  // violet
    {24, 214, 222},  // cyan
    {255, 128, 16},  // orange
    {236, 236, 236}, // white
    {244, 72, 176},  // pink
    {164, 246, 56},  // lime
    {150, 92, 50},   // brown
    {92, 100, 124},  // slate
};

// Everything the sprite painters draw is opaque: pure black is kept for the
// transparent background.
Rgb Opaque(Rgb c)
{
    return {std::max(c.r, 4.0), std::max(c.g, 4.0), std::max(c.b, 4.0)};
}

// A glossy dome of colour `base` at (cx, cy) with radius R: pixel colour
// and whether (x, y) lies on it.
bool Dome(double px, double py, double cx, double cy, double R, Rgb base, Rgb& out)
{
    const double nx = (px - cx) / R, ny = (py - cy) / R, d2 = nx * nx + ny * ny;
    if (d2 > 1)
        return false;
    const double d = std::sqrt(d2);
    const Vec3 n = Normalize({nx, ny, std::sqrt(1 - d2) * 0.95});
    const double diffuse = std::max(0.0, Dot(n, Light));
    const double nh = std::max(0.0, Dot(n, HalfVector));
    const double spec = std::pow(nh, 70) * 1.1 + std::pow(nh, 9) * 0.12;
    // Light gathered inside the stone shows on the side away from the lamp.
    const double glow = std::max(0.0, (nx + ny) / std::sqrt(2.0)) * Smooth(0.45, 0.92, d) * 0.55;
    Rgb c = base * (0.22 + 0.86 * diffuse + glow) + Rgb{255, 255, 255} * spec;
    if (d > 1 - 1.3 / R)
        c = base * 0.42 + Rgb{8, 8, 8};  // a darker rim of the same hue
    out = Opaque(c);
    return true;
}

// A cut stone: an octagon with a flat table and eight facets, each lit by
// where it faces.
bool Octagon(double px, double py, double cx, double cy, double R, Rgb base, Rgb& out)
{
    const double x = px - cx, y = py - cy;
    const double apothem = R * std::cos(Pi / 8);
    double best = -1e9;
    int facet = 0;
    for (int k = 0; k < 8; ++k) {
        const double a = k * Pi / 4;
        const double v = x * std::cos(a) + y * std::sin(a);
        if (v > best) {
            best = v;
            facet = k;
        }
    }
    if (best > apothem)
        return false;
    const double table = 0.52 * apothem;
    Rgb c;
    if (best <= table) {
        // The table, brighter toward the upper left, with a glint.
        const double t = (x + y) / (2 * table);
        c = base * (0.95 - 0.25 * t);
        const double gx = x + table * 0.45, gy = y + table * 0.45;
        c = c + Rgb{255, 255, 255} * (0.85 * std::exp(-(gx * gx + gy * gy) / 5.0));
    } else {
        const double a = facet * Pi / 4;
        const Vec3 n = Normalize({std::cos(a) * 0.8, std::sin(a) * 0.8, 1.0});
        const double diffuse = std::max(0.0, Dot(n, Light));
        const double spec = std::pow(std::max(0.0, Dot(n, HalfVector)), 30);
        c = base * (0.18 + 0.95 * diffuse) + Rgb{255, 255, 255} * (0.45 * spec);
        if (best > apothem - 1.2)
            c = base * 0.42 + Rgb{8, 8, 8};
    }
    out = Opaque(c);
    return true;
}

// A rounded square sweet with a glossy top.
bool Candy(double px, double py, double cx, double cy, double R, Rgb base, Rgb& out)
{
    const double x = px - cx, y = py - cy, corner = 7;
    const double qx = std::fabs(x) - (R - corner), qy = std::fabs(y) - (R - corner);
    const double outside = std::sqrt(std::max(qx, 0.0) * std::max(qx, 0.0) + std::max(qy, 0.0) * std::max(qy, 0.0)) +
                           std::min(std::max(qx, qy), 0.0) - corner;
    if (outside > 0)
        return false;
    const double depth = -outside;  // distance in from the edge
    // Direction out of the sweet at this point.
    double ox, oy;
    if (qx > 0 && qy > 0) {
        const double l = std::sqrt(qx * qx + qy * qy);
        ox = (x < 0 ? -qx : qx) / l;
        oy = (y < 0 ? -qy : qy) / l;
    } else if (qx > qy) {
        ox = x < 0 ? -1 : 1;
        oy = 0;
    } else {
        ox = 0;
        oy = y < 0 ? -1 : 1;
    }
    const double w = 6;
    const double slope = depth < w ? (1 - depth / w) * 1.6 : 0;
    const Vec3 n = Normalize({ox * slope, oy * slope, 1});
    const double diffuse = std::max(0.0, Dot(n, Light));
    const double nh = std::max(0.0, Dot(n, HalfVector));
    Rgb c = base * (0.25 + 0.8 * diffuse) + Rgb{255, 255, 255} * (std::pow(nh, 40) * 0.9);
    // A soft reflected window on the upper left of the top.
    const double sx = x + R * 0.35, sy = y + R * 0.45;
    if (depth > 2.5 && std::fabs(sx + sy * 0.3) < 4.5 && std::fabs(sy) < 2.2)
        c = Mix(c, Rgb{255, 255, 255}, 0.55);
    if (depth < 1.2)
        c = base * 0.42 + Rgb{8, 8, 8};
    out = Opaque(c);
    return true;
}

Rgb Hue(double h)
{
    h = h - std::floor(h);
    const double r = Clamp01(std::fabs(h * 6 - 3) - 1), g = Clamp01(2 - std::fabs(h * 6 - 2)),
                 b = Clamp01(2 - std::fabs(h * 6 - 4));
    return {40 + 215 * r, 40 + 215 * g, 40 + 215 * b};
}

// `gems round|cut|candy`: the twelve pieces, top to bottom, on black.
bool PaintGems(const std::vector<std::string>& args, Picture& p, std::string& why)
{
    const std::string style = WordArg(args, 0);
    std::function<bool(double, double, double, double, double, Rgb, Rgb&)> shape;
    double R = 14;
    if (style == "round") {
        shape = Dome;
    } else if (style == "cut") {
        shape = Octagon;
        R = 14.6;
    } else if (style == "candy") {
        shape = Candy;
        R = 13;
    } else {
        why = "gems takes round, cut or candy";
        return false;
    }
    p.Make(32, 32 * 12, false);
    for (int k = 0; k < 12; ++k)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                Rgb c;
                if (shape(x + 0.5, y + 0.5, 16, 16, R, PieceColours[k], c))
                    Put(p, x, 32 * k + y, c);
            }
    return true;
}

// A fuse with a spark rising to the upper right of a bomb at (cx, cy).
bool Fuse(double px, double py, double cx, double cy, double R, Rgb& out)
{
    // The cap where the fuse leaves the shell.
    const double a = -Pi / 4;
    const double capX = cx + std::cos(a) * (R + 0.5), capY = cy + std::sin(a) * (R + 0.5);
    const double ux = std::cos(a), uy = std::sin(a);
    const double along = (px - capX) * ux + (py - capY) * uy, across = -(px - capX) * uy + (py - capY) * ux;
    if (along > -2.5 && along < 1.5 && std::fabs(across) < 3.2) {
        out = Rgb{150, 150, 160} * (across < 0 ? 1.15 : 0.75);
        return true;
    }
    // The cord: a short curve.
    for (double t = 0; t <= 1.0; t += 0.02) {
        const double fx = capX + 5.5 * t, fy = capY - 5.5 * t + 2.5 * t * t;
        if ((px - fx) * (px - fx) + (py - fy) * (py - fy) < 1.3) {
            out = Rgb{196, 164, 110};
            return true;
        }
    }
    // The spark: a small star.
    const double sx = capX + 6.5, sy = capY - 4.2;
    const double dx = px - sx, dy = py - sy, r = std::sqrt(dx * dx + dy * dy);
    const double ang = std::atan2(dy, dx);
    const double reach = 1.8 + 2.2 * std::pow(std::fabs(std::cos(2 * ang)), 6);
    if (r < reach) {
        out = Mix(Rgb{255, 250, 190}, Rgb{255, 140, 20}, Clamp01(r / reach));
        return true;
    }
    return false;
}

// A five-pointed star of radius R at (cx, cy).
bool Star(double px, double py, double cx, double cy, double R)
{
    const double dx = px - cx, dy = py - cy, r = std::sqrt(dx * dx + dy * dy);
    double ang = std::atan2(dy, dx) + Pi / 2;
    const double sector = 2 * Pi / 5;
    ang = std::fmod(std::fmod(ang, sector) + sector, sector) - sector / 2;
    const double inner = R * 0.45;
    // The edge from an outer point (angle 0) to an inner one (half a sector).
    const double ex = inner * std::cos(sector / 2) - R, ey = inner * std::sin(sector / 2);
    const double qx = r * std::cos(std::fabs(ang)) - R, qy = r * std::sin(std::fabs(ang));
    return ex * qy - ey * qx >= 0;
}

// `jokers`: cracker, joker and cracker-joker, top to bottom.
bool PaintJokers(const std::vector<std::string>&, Picture& p, std::string&)
{
    p.Make(32, 96, false);
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                Rgb c;
                bool drawn = false;
                if (k == 1) {
                    const double ang = std::atan2(py - 16, px - 16);
                    drawn = Dome(px, py, 16, 16, 14, Hue(ang / (2 * Pi) + 0.05), c);
                    if (drawn && Star(px, py, 15.5, 16.4, 9.0)) {
                        const bool edge = !Star(px, py, 15.5, 16.4, 7.4);
                        c = edge ? Rgb{120, 80, 20} : Mix(Rgb{255, 252, 228}, Rgb{255, 214, 90}, Clamp01((px + py - 26) / 10));
                    }
                } else {
                    const double cx = 14.5, cy = 18, R = 11.5;
                    Rgb shell = k == 0 ? Rgb{84, 92, 116} : Hue(std::atan2(py - cy, px - cx) / (2 * Pi) + 0.05);
                    drawn = Dome(px, py, cx, cy, R, shell, c);
                    if (!drawn)
                        drawn = Fuse(px, py, cx, cy, R, c);
                }
                if (drawn)
                    Put(p, x, 32 * k + y, Opaque(c));
            }
    return true;
}

// `stone`: a granite block filling its square edge to edge.
bool PaintStone(const std::vector<std::string>&, Picture& p, std::string&)
{
    p.Make(32, 32, false);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double grain = Fbm(x / 5.0, y / 5.0, 3, 31);
            const double speck = Hash01(x, y, 32);
            double v = 148 + 18 * grain;
            if (speck > 0.9)
                v += 40;
            else if (speck < 0.12)
                v -= 45;
            int side;
            const int dist = EdgeDistance(x, y, 32, 32, side);
            if (dist < 3)
                v = side < 2 ? 228 - 14 * dist : 58 + 14 * dist;
            Put(p, x, y, Rgb{v, v, v * 1.04});
        }
    return true;
}

// ---- textures (640 x 480): the board, the side panels and the pages ----

// The colour of texture `style` (slate, walnut or jade) at (x, y).
Rgb TextureColour(const std::string& style, double x, double y)
{
    Rgb c;
    if (style == "slate") {
        const double m = Fbm(x / 150.0, y / 150.0, 4, 101);
        const double layers = std::sin((x * 0.55 + y * 0.84) / 7.0 + 5 * Fbm(x / 90.0, y / 90.0, 3, 102));
        const double grain = Fbm(x / 2.5, y / 2.5, 2, 103);
        c = Mix(Rgb{82, 92, 112}, Rgb{104, 110, 124}, 0.5 + 0.6 * m) + Rgb{1, 1, 1.2} * (3 * layers + 4 * grain);
    } else if (style == "walnut") {
        const double warp = 30 * Fbm(x / 260.0, y / 70.0, 4, 201);
        const double rings = 0.5 + 0.5 * std::sin((y + warp) / 6.5);
        const double streak = Fbm(x / 55.0, y / 1.6, 3, 202);
        c = Mix(Rgb{92, 68, 52}, Rgb{124, 94, 70}, rings * 0.7 + 0.3 * (0.5 + 0.5 * streak)) +
            Rgb{1, 1, 1} * (3 * Fbm(x / 3.0, y / 3.0, 2, 203));
    } else {
        // Marble: soft veins along a warped diagonal, a finer second
        // set, over clouded green.
        const double turb = Fbm(x / 170.0, y / 170.0, 3, 301);
        const double vein = std::pow(1 - std::fabs(std::sin((x * 0.7 + y) / 70.0 + 5 * turb)), 14);
        const double fine = std::pow(1 - std::fabs(std::sin((x - y * 0.6) / 23.0 + 7 * Fbm(x / 90.0, y / 90.0, 3, 303))), 24);
        const double cloud = Fbm(x / 60.0, y / 60.0, 4, 302);
        c = Mix(Rgb{72, 102, 94}, Rgb{94, 124, 114}, 0.5 + 0.6 * cloud) + Rgb{30, 32, 28} * vein +
            Rgb{12, 14, 12} * fine;
    }
    return c;
}

// `texture slate|walnut|jade`: mid-dark, low in contrast (channels about
// 80..130) so that light text stays readable and a bevel has headroom.
bool PaintTexture(const std::vector<std::string>& args, Picture& p, std::string& why)
{
    const std::string style = WordArg(args, 0);
    if (style != "slate" && style != "walnut" && style != "jade") {
        why = "texture takes slate, walnut or jade";
        return false;
    }
    p.Make(640, 480, false);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            Put(p, x, y, TextureColour(style, x, y));
    return true;
}

// ---- the program's icon ----

// `icon SIZE`: a red unit with its shadow on a light cell of the slate
// board, SIZE pixels square (16..256), each pixel the mean of 4 x 4 samples
// so that the round edge stays smooth when a desktop shows it small.
bool PaintIcon(const std::vector<std::string>& args, Picture& p, std::string& why)
{
    const int size = IntArg(args, 0, 0);
    if (size < 16 || size > 256) {
        why = "icon takes a size of 16 to 256";
        return false;
    }
    const double k = size / 40.0;  // icon pixels per pixel of a board cell
    const double cx = 0.48 * size, cy = 0.48 * size, R = 0.36 * size;
    const double shadow = 0.07 * size;  // the unit's shadow falls down right
    const double band = 3 * k;          // the cell's bevel
    p.Make(size, size, false);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgb sum{0, 0, 0};
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const double px = x + (i + 0.5) / 4, py = y + (j + 0.5) / 4;
                    // The board texture lit by the light cell: flat at 158,
                    // the bevel light on the upper left, dark on the lower right.
                    const double edge[4] = {py, px, size - py, size - px};
                    int side = 0;
                    for (int e = 1; e < 4; ++e)
                        if (edge[e] < edge[side])
                            side = e;
                    double h = 158 + 2.5 * Fbm(px / k / 5.0, py / k / 5.0, 2, 12);
                    if (edge[side] < band) {
                        const double t = edge[side] / band;
                        h = side < 2 ? Mix(206, 162, t) : Mix(46, 88, t);
                    }
                    Rgb c = TextureColour("slate", 200 + px / k, 150 + py / k) * (h / 128);
                    Rgb unit;
                    if (Dome(px, py, cx, cy, R, PieceColours[0], unit))
                        c = unit;
                    else if (Dome(px, py, cx + shadow, cy + shadow, R, PieceColours[0], unit))
                        c = c * 0.5;
                    sum = sum + c;
                }
            Put(p, x, y, sum * (1.0 / 16));
        }
    return true;
}

// ---- help pages (640 x 480): quiet and dark under 24 rows of light text ----

// Soft light from the upper left fading into the corners.
double Vignette(int x, int y)
{
    const double dx = (x - 250.0) / 520.0, dy = (y - 170.0) / 420.0;
    return 1.0 - 0.35 * Clamp01(dx * dx + dy * dy);
}

// `page main|kids|easy|norm|hard`: each channel below about 60, the pattern
// a few levels above its ground, so that every text colour stays readable.
bool PaintHelpPage(const std::vector<std::string>& args, Picture& p, std::string& why)
{
    const std::string style = WordArg(args, 0);
    if (style != "main" && style != "kids" && style != "easy" && style != "norm" && style != "hard") {
        why = "page takes main, kids, easy, norm or hard";
        return false;
    }
    p.Make(640, 480, false);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const double grain = Fbm(x / 2.2, y / 2.2, 2, 801);
            const double cloud = Fbm(x / 170.0, y / 170.0, 4, 802);
            double lift = 0;  // 0..1: where the pattern lies
            Rgb ground, pattern;
            if (style == "main") {
                ground = Mix(Rgb{22, 30, 56}, Rgb{10, 14, 32}, y / 479.0);
                pattern = Rgb{18, 26, 46};
                lift = Clamp01(0.5 + 0.9 * cloud);
            } else if (style == "kids") {
                // Large soft bubbles on plum.
                ground = Mix(Rgb{40, 20, 50}, Rgb{22, 12, 34}, y / 479.0);
                pattern = Rgb{20, 12, 24};
                for (int k = 0; k < 9; ++k) {
                    const double cx = 640 * Hash01(k, 1, 811), cy = 480 * Hash01(k, 2, 811);
                    const double r = 40 + 70 * Hash01(k, 3, 811);
                    const double d = std::hypot(x - cx, y - cy) / r;
                    lift = std::max(lift, d < 1 ? 0.45 + 0.55 * d * d * d * d : 0.0);
                }
            } else if (style == "easy") {
                // Felt: fine fibres over dark green.
                ground = Mix(Rgb{16, 44, 30}, Rgb{8, 26, 18}, Clamp01(0.5 + 0.8 * cloud));
                pattern = Rgb{10, 18, 12};
                lift = Clamp01(0.5 + 0.9 * Fbm(x / 1.3, y / 9.0, 3, 821));
            } else if (style == "norm") {
                // Faint columns, like the stacks of the board.
                ground = Mix(Rgb{16, 28, 46}, Rgb{8, 16, 30}, y / 479.0);
                pattern = Rgb{12, 18, 24};
                const double column = std::fmod(x + 8 * Fbm(x / 60.0, y / 90.0, 2, 831), 64.0) / 64.0;
                lift = Smooth(0.0, 0.12, column) * (1 - Smooth(0.82, 1.0, column)) * (0.7 + 0.3 * cloud);
            } else {
                // Charcoal with the outlines of a few dark red blocks.
                ground = Mix(Rgb{30, 26, 30}, Rgb{14, 12, 16}, y / 479.0);
                pattern = Rgb{24, 6, 6};
                const int bx = (x + 16) / 32, by = (y + 8) / 32;
                if (Hash01(bx / 2, by / 2, 841) < 0.16) {
                    const int ex = (x + 16) % 32, ey = (y + 8) % 32;
                    const int edge = std::min(std::min(ex, 31 - ex), std::min(ey, 31 - ey));
                    lift = edge < 2 ? 0.45 : 0.2;
                }
            }
            const Rgb c = (ground + pattern * lift) * Vignette(x, y) + Rgb{1, 1, 1} * (2.5 * grain);
            Put(p, x, y, c);
        }
    return true;
}

// ---- backgrounds of the board screen (640 x 480) ----

double Stars(int x, int y, uint32_t seed)
{
    const double h = Hash01(x, y, seed);
    if (h < 0.9965)
        return 0;
    return (h - 0.9965) / 0.0035;
}

// A ridge line: the height of a range of hills at column x.
double Ridge(double x, double base, double amp, double scale, uint32_t seed)
{
    return base - amp * (0.5 + 0.5 * Fbm(x / scale, 0.5, 5, seed));
}

Rgb Dusk(int x, int y)
{
    const double t = y / 300.0;
    Rgb sky = t < 0.6 ? Mix(Rgb{16, 20, 58}, Rgb{78, 52, 112}, Smooth(0, 0.6, t))
                      : Mix(Rgb{78, 52, 112}, Rgb{238, 132, 88}, Smooth(0.6, 1.05, t));
    const double gx = x - 430.0, gy = y - 310.0;
    sky = sky + Rgb{120, 70, 30} * std::exp(-(gx * gx + gy * gy * 3) / 9000.0);
    const double s = Stars(x, y, 501) * Clamp01(1 - t * 1.4);
    sky = sky + Rgb{230, 230, 255} * s;
    const struct {
        double base, amp, scale;
        Rgb colour;
        uint32_t seed;
    } ranges[4] = {{300, 110, 160, {120, 74, 116}, 511},
                   {340, 110, 120, {78, 48, 92}, 512},
                   {400, 120, 90, {44, 30, 62}, 513},
                   {470, 110, 70, {20, 16, 34}, 514}};
    for (const auto& r : ranges) {
        const double top = Ridge(x, r.base, r.amp, r.scale, r.seed);
        if (y >= top) {
            const double below = y - top;
            sky = r.colour * (1.0 + 0.25 * std::exp(-below / 6.0)) + Rgb{2, 2, 4} * Fbm(x / 8.0, y / 8.0, 2, r.seed);
        }
    }
    return sky;
}

Rgb Nebula(int x, int y)
{
    // Thin clouds: warped noise, squared, in two colours over deep blue.
    const double wx = x / 190.0 + 0.9 * Fbm(x / 240.0, y / 240.0, 4, 601);
    const double wy = y / 190.0 + 0.9 * Fbm(x / 240.0 + 9, y / 240.0, 4, 602);
    const double a = Clamp01(0.45 + 0.8 * Fbm(wx, wy, 7, 603));
    const double b = Clamp01(0.42 + 0.8 * Fbm(wx + 4, wy - 2, 7, 604));
    const double dust = Clamp01(0.5 + Fbm(x / 35.0, y / 35.0, 4, 606));
    Rgb c = Rgb{5, 6, 18} + Rgb{190, 56, 150} * (std::pow(a, 3.0) * (0.6 + 0.4 * dust)) +
            Rgb{34, 140, 184} * (std::pow(b, 3.2) * (0.6 + 0.4 * dust));
    const double s = Stars(x, y, 605);
    c = c + Rgb{230, 232, 255} * s;
    // A few large stars with a soft halo.
    for (int k = 0; k < 14; ++k) {
        const double sx = 640 * Hash01(k, 1, 607), sy = 480 * Hash01(k, 2, 607);
        const double dx = x - sx, dy = y - sy, d2 = dx * dx + dy * dy;
        c = c + Rgb{200, 210, 255} * (0.9 * std::exp(-d2 / 1.6) + 0.12 * std::exp(-d2 / 40.0));
    }
    return c;
}

Rgb Aurora(int x, int y)
{
    Rgb c = Mix(Rgb{3, 8, 24}, Rgb{20, 46, 76}, Smooth(0, 430, y));
    const double curtain = 130 + 45 * std::sin(x / 105.0 + 2.2 * Fbm(x / 160.0, 0, 3, 701)) + 20 * Fbm(x / 40.0, 3, 3, 702);
    const double rays = 0.5 + 0.5 * Fbm(x / 6.0, y / 300.0, 3, 703);
    const double above = curtain - y;
    double glow = above > 0 ? std::exp(-above / 85.0) : std::exp(above / 26.0);
    glow *= rays * (0.55 + 0.45 * Fbm(x / 90.0, 1, 2, 704));
    const Rgb green{56, 226, 140}, violet{140, 76, 206};
    c = c + Mix(green, violet, Clamp01(above / 160.0)) * (1.05 * glow);
    c = c + Rgb{220, 230, 255} * (Stars(x, y, 705) * (1 - 0.8 * glow));
    const double far = Ridge(x, 450, 60, 90, 708), hill = Ridge(x, 486, 90, 150, 706);
    if (y >= far && y < hill)
        c = Mix(c, Rgb{16, 24, 42}, 0.85);
    if (y >= hill) {
        // Snow under the night sky, its crest catching a little of the glow.
        const double below = y - hill;
        c = Mix(Rgb{96, 130, 150}, Rgb{34, 46, 70}, Smooth(0, 14, below)) + Rgb{4, 4, 5} * Fbm(x / 5.0, y / 5.0, 2, 707);
    }
    return c;
}

// `picture dusk|nebula|aurora`.
bool PaintBackground(const std::vector<std::string>& args, Picture& p, std::string& why)
{
    const std::string style = WordArg(args, 0);
    Rgb (*paint)(int, int) = nullptr;
    if (style == "dusk")
        paint = Dusk;
    else if (style == "nebula")
        paint = Nebula;
    else if (style == "aurora")
        paint = Aurora;
    if (!paint) {
        why = "picture takes dusk, nebula or aurora";
        return false;
    }
    p.Make(640, 480, false);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            Put(p, x, y, paint(x, y));
    return true;
}

}  // namespace

bool PaintPicture(const std::string& kind, const std::vector<std::string>& args, Picture& out,
                  std::string& why)
{
    using PaintFn = bool (*)(const std::vector<std::string>&, Picture&, std::string&);
    static const struct {
        const char* kind;
        PaintFn paint;
    } painters[] = {
        {"border", PaintBorder}, {"cursor", PaintCursor}, {"cell", PaintCell},
        {"hole", PaintHole},     {"gems", PaintGems},     {"jokers", PaintJokers},
        {"stone", PaintStone},   {"texture", PaintTexture}, {"picture", PaintBackground},
        {"page", PaintHelpPage}, {"icon", PaintIcon},
    };
    for (const auto& p : painters)
        if (kind == p.kind)
            return p.paint(args, out, why);
    why = "no painter named \"" + kind + "\"";
    return false;
}
