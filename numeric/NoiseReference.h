#pragma once
// The standard noise reference temperature T0 = 290 K. Noise factors and
// figures are those of a source at T0, a noise temperature is (F - 1) T0,
// and noise correlation matrices are in units of k T0 B: a passive network
// at T0 has N = I - S S^H, at T it has (T / T0) (I - S S^H).

inline constexpr double kNoiseT0 = 290.0;
