// The join kernels for processors with AVX-512 (this file is built for them).
#include "numeric/JoinKernels.h"
#include "numeric/JoinLanes.h"

constexpr TlanesTable kJoinLanesAvx512 = join_lanes::Table<TlanesAvx512, kJoinLanesFew, kJoinLanes>();
