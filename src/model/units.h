#pragma once
// The units the computation holds its lengths in. Elevations are entered and
// reported in m and the depths hb and Hgod in mm; the computation holds both
// in km, and the report turns them back. Qmax is held in thousandths of
// m3/s. Each conversion is one multiplication or division in extended
// precision, where the formula has it.

namespace vodaris {

inline constexpr long double kMetresPerKm = 1000.0L;
inline constexpr long double kMillimetresPerKm = 1000000.0L;
inline constexpr long double kHeldPerCubicMetrePerSecond = 1000.0L;

inline constexpr long double metresToKm(long double metres) { return metres / kMetresPerKm; }
inline constexpr long double kmToMetres(long double km) { return km * kMetresPerKm; }
inline constexpr long double millimetresToKm(long double millimetres) { return millimetres / kMillimetresPerKm; }
inline constexpr long double kmToMillimetres(long double km) { return km * kMillimetresPerKm; }
// Qmax as reported, in m3/s.
inline constexpr long double heldToCubicMetresPerSecond(long double held) { return held * kHeldPerCubicMetrePerSecond; }

}  // namespace vodaris
