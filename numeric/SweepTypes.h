#pragma once
// What a sweep runs over and how its points are spaced. Sweeps themselves
// belong to the simulator; the measurement kinds name the sweep type they need.

enum TsweepType { st_none, st_freq, st_level, st_time, st_parameter, st_any };
enum Tsweepstyle { ss_lin, ss_log, ss_list };
