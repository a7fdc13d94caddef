/*
 * Provides the integer drawing surface and the 555 colour helpers that the sample pictures are
 * painted with. Drawing goes through Set, which ignores positions outside the image, so shapes may
 * hang over the edges; OutlineShape alone writes the buffer directly, within its own bounds. Later
 * operations overwrite earlier ones, so call order decides what stays visible. Painting with value
 * 0 erases, since that value marks an empty pixel.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace sampledata
{

struct Point
{
    int x = 0;
    int y = 0;
};

// A 555 colour from three 5-bit channels. Pure black is stored as 1, because 0 means "no pixel" in every
// image of the game files.
[[nodiscard]] constexpr uint16_t Rgb(int red, int green, int blue)
{
    // Clamping keeps a channel that is too large or negative from spilling into its neighbour's
    // bits, which lets Shade add any small delta without checking.
    const auto clamp = [](int channel) { return channel < 0 ? 0 : (channel > 31 ? 31 : channel); };
    const uint16_t colour = static_cast<uint16_t>((clamp(red) << 10) | (clamp(green) << 5) | clamp(blue));
    return colour == 0 ? 1 : colour;
}

// The colour with every channel moved by delta (negative darkens).
[[nodiscard]] constexpr uint16_t Shade(uint16_t colour, int delta)
{
    // The result passes through Rgb and so is never 0: darkening a pixel cannot make it
    // transparent, but shading an empty pixel would make it opaque.
    return Rgb(((colour >> 10) & 31) + delta, ((colour >> 5) & 31) + delta, (colour & 31) + delta);
}

// An image of pixels (16-bit 555 colours or 8-bit palette indices) with a few drawing operations. Pixel
// value 0 is transparent. Everything is integer arithmetic, so every run paints the same pixels.
template <typename Pixel> class CPainter
{
public:
    // Pixels are stored row by row, pixel (x, y) at y * width + x, and start out transparent.
    CPainter(int width, int height) : m_width(width), m_height(height), m_pixels(size_t(width) * height, 0) {}

    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }
    [[nodiscard]] Pixel At(int x, int y) const
    {
        // Outside the image reads as transparent, so callers can probe past the edges.
        return Inside(x, y) ? m_pixels[size_t(y) * m_width + x] : Pixel(0);
    }
    [[nodiscard]] const std::vector<Pixel>& Pixels() const { return m_pixels; }

    void Set(int x, int y, Pixel value)
    {
        if (Inside(x, y))
            m_pixels[size_t(y) * m_width + x] = value;
    }
    void FillRect(int x, int y, int width, int height, Pixel value)
    {
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                Set(column, row, value);
    }
    void OutlineRect(int x, int y, int width, int height, Pixel value)
    {
        // Line paints both of its end points, hence the - 1: x = 18 with width 8 covers columns 18
        // to 25, the same as FillRect.
        Line({x, y}, {x + width - 1, y}, value);
        Line({x, y + height - 1}, {x + width - 1, y + height - 1}, value);
        Line({x, y}, {x, y + height - 1}, value);
        Line({x + width - 1, y}, {x + width - 1, y + height - 1}, value);
    }
    // Bresenham's line: error tracks the distance from the ideal line and decides whether to step
    // in x, in y or in both. From (0, 0) to (2, 1) it paints (0, 0), (1, 1) and (2, 1). Equal end
    // points paint one pixel.
    void Line(Point from, Point to, Pixel value)
    {
        const int dx = std::abs(to.x - from.x);
        const int dy = -std::abs(to.y - from.y);
        const int stepX = from.x < to.x ? 1 : -1;
        const int stepY = from.y < to.y ? 1 : -1;
        int error = dx + dy;
        for (;;)
        {
            Set(from.x, from.y, value);
            if (from.x == to.x && from.y == to.y)
                break;
            const int doubled = 2 * error;
            if (doubled >= dy)
            {
                error += dy;
                from.x += stepX;
            }
            if (doubled <= dx)
            {
                error += dx;
                from.y += stepY;
            }
        }
    }
    // Fills the polygon whose vertices are pixel corners (even-odd rule, pixel centres tested).
    void FillPolygon(const std::vector<Point>& points, Pixel value)
    {
        if (points.size() < 3)
            return;
        for (int y = 0; y < m_height; ++y)
        {
            // Doubling puts pixel centres on odd numbers and vertices on even ones, so a row's
            // centre never falls exactly on a vertex and a closed polygon gives an even number of
            // crossings.
            const int centre2 = 2 * y + 1; // the row's centre in doubled coordinates
            std::vector<int> crossings2;   // doubled x of each edge crossing
            for (size_t i = 0; i < points.size(); ++i)
            {
                Point a = points[i];
                Point b = points[(i + 1) % points.size()];
                // A horizontal edge crosses no row centre, and its zero height would be the
                // divisor below.
                if (a.y == b.y)
                    continue;
                if (a.y > b.y)
                    std::swap(a, b);
                if (centre2 < 2 * a.y || centre2 >= 2 * b.y)
                    continue;
                // For the edge (0, 0) to (4, 2), row 0 has centre2 = 1 and gives 0 + 8 * 1 / 4 =
                // 2, which is x = 1 in pixels.
                crossings2.push_back(2 * a.x + (2 * (b.x - a.x) * (centre2 - 2 * a.y)) / (2 * (b.y - a.y)));
            }
            std::sort(crossings2.begin(), crossings2.end());
            // Sorted crossings pair up as entry and exit. The left bound is inclusive and the
            // right one exclusive, so spans that share an edge do not overlap.
            for (size_t i = 0; i + 1 < crossings2.size(); i += 2)
                for (int x = 0; x < m_width; ++x)
                    if (2 * x + 1 >= crossings2[i] && 2 * x + 1 < crossings2[i + 1])
                        Set(x, y, value);
        }
    }
    void OutlinePolygon(const std::vector<Point>& points, Pixel value)
    {
        for (size_t i = 0; i < points.size(); ++i)
            Line(points[i], points[(i + 1) % points.size()], value);
    }
    void FillEllipse(Point centre, int radiusX, int radiusY, Pixel value)
    {
        // The ellipse equation is multiplied out to avoid division, in 64 bits because the
        // products grow with the fourth power of the radii. A radius of 0 gives a straight line or
        // a single pixel.
        const long long rx2 = (long long)radiusX * radiusX;
        const long long ry2 = (long long)radiusY * radiusY;
        for (int dy = -radiusY; dy <= radiusY; ++dy)
            for (int dx = -radiusX; dx <= radiusX; ++dx)
                if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2)
                    Set(centre.x + dx, centre.y + dy, value);
    }
    // Draws value on every transparent pixel that touches a painted one: an outline around the shape.
    void OutlineShape(Pixel value)
    {
        // Neighbours are tested in the untouched copy; testing m_pixels would let the fresh
        // outline count as shape and spread. Diagonal contact does not count, and a shape that
        // reaches the image's edge gets no outline there.
        std::vector<Pixel> copy = m_pixels;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
            {
                if (copy[size_t(y) * m_width + x] != 0)
                    continue;
                const bool touches = (x > 0 && copy[size_t(y) * m_width + x - 1] != 0) ||
                                     (x + 1 < m_width && copy[size_t(y) * m_width + x + 1] != 0) ||
                                     (y > 0 && copy[size_t(y - 1) * m_width + x] != 0) ||
                                     (y + 1 < m_height && copy[size_t(y + 1) * m_width + x] != 0);
                if (touches)
                    m_pixels[size_t(y) * m_width + x] = value;
            }
    }

private:
    [[nodiscard]] bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    int m_width;
    int m_height;
    std::vector<Pixel> m_pixels;
};

using CImage16 = CPainter<uint16_t>;
using CIndexedImage = CPainter<uint8_t>;

} // namespace sampledata
