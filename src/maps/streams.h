#pragma once
// The stream network of a watershed: the main stream (the longest flow path
// from the outlet to the divide, a tie to the larger upstream area), the
// tributaries by their order from the main stream outward, and the two parts
// into which the main stream divides the watershed.

#include <cstdint>
#include <vector>

#include "maps/watershed.h"

namespace vodaris::maps {

struct Stream {
    int order = 0;            // 0 the main stream, 1 a stream that joins it, 2 one that joins a first-order one, ...
    std::vector<Cell> cells;  // from its source down to its last cell before the stream it joins (the outlet for 0)
    Cell joins = 0;           // the cell of the stream it joins (the main stream: its outlet)
    double length = 0;  // metres, from the source's centre to the centre of `joins` (the main stream: to the outlet)
};

struct Network {
    std::vector<Stream> streams;   // the main stream first
    double lengthFirstSecond = 0;  // the main stream with the tributaries of the first and second order, metres
    double sourceToOutlet = 0;     // the straight line from the main stream's source to the outlet, metres
    double partA = 0, partB = 0;   // m² on either side of the main stream; each main stream cell half to each
    std::uint32_t threshold = 0;   // a stream cell drains more than this many cells
};

// `mark` holds 1 for the watershed's cells (delineate); its upper bits
// serve the passes, and it is left as it was. A cell is of the network when more than `threshold` cells drain
// through it.
Network traceNetwork(const Terrain& t, const std::vector<std::uint8_t>& dir, const std::vector<std::uint32_t>& acc,
                     std::vector<std::uint8_t>& mark, const Watershed& w, std::uint32_t threshold);

}  // namespace vodaris::maps
