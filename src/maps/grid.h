#pragma once
// A north-up grid of square-or-rectangular cells in a projected CRS in
// metres. Cells are numbered row by row from the north-west corner, with
// integers only; coordinates are doubles only where GDAL hands them.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vodaris::maps {

using Cell = std::uint32_t;

struct Grid {
    int cols = 0, rows = 0;
    double west = 0, north = 0;   // the outer corner of cell 0
    double cellW = 1, cellH = 1;  // both positive, in metres
    std::string wkt;              // the CRS

    std::size_t cells() const { return static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows); }
    double cellArea() const { return cellW * cellH; }
    int col(Cell c) const { return static_cast<int>(c % static_cast<Cell>(cols)); }
    int row(Cell c) const { return static_cast<int>(c / static_cast<Cell>(cols)); }
    Cell at(int col, int row) const {
        return static_cast<Cell>(row) * static_cast<Cell>(cols) + static_cast<Cell>(col);
    }
    double x(int col) const { return west + (col + 0.5) * cellW; }
    double y(int row) const { return north - (row + 0.5) * cellH; }
    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < cols && row < rows; }
    bool onBorder(int col, int row) const { return col == 0 || row == 0 || col == cols - 1 || row == rows - 1; }
    // The cell that holds a point, or nothing outside the grid.
    std::optional<Cell> cellOf(double px, double py) const {
        const double c = std::floor((px - west) / cellW), r = std::floor((north - py) / cellH);
        if (!(c >= 0 && r >= 0 && c < cols && r < rows)) return std::nullopt;
        return at(static_cast<int>(c), static_cast<int>(r));
    }
    // The geotransform GDAL takes.
    std::array<double, 6> transform() const { return {west, cellW, 0, north, 0, -cellH}; }
};

// The eight neighbours, clockwise from east as a map shows them (rows grow
// southward): a flow direction is the index of the neighbour a cell drains to.
inline constexpr std::array<int, 8> kDc = {1, 1, 0, -1, -1, -1, 0, 1};
inline constexpr std::array<int, 8> kDr = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int opposite(int k) { return (k + 4) & 7; }
inline double stepLength(const Grid& g, int k) {
    return (k & 1) ? std::hypot(g.cellW, g.cellH) : (k == 0 || k == 4 ? g.cellW : g.cellH);
}

// A window of the grid: columns c0..c1 and rows r0..r1, both inclusive.
struct Window {
    int c0 = 0, r0 = 0, c1 = -1, r1 = -1;
    int width() const { return c1 - c0 + 1; }
    int height() const { return r1 - r0 + 1; }
    std::size_t cells() const { return static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()); }
    // The index of a grid cell inside the window's own row-by-row numbering.
    std::size_t local(int col, int row) const {
        return static_cast<std::size_t>(row - r0) * static_cast<std::size_t>(width()) +
               static_cast<std::size_t>(col - c0);
    }
    void add(int col, int row) {
        if (c1 < c0) {
            c0 = c1 = col;
            r0 = r1 = row;
            return;
        }
        c0 = std::min(c0, col), c1 = std::max(c1, col), r0 = std::min(r0, row), r1 = std::max(r1, row);
    }
};

}  // namespace vodaris::maps
