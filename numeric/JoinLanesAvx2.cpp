// The join kernels for processors with AVX2 (this file is built for them).
#include "numeric/JoinKernels.h"
#include "numeric/JoinLanes.h"

constexpr TlanesTable kJoinLanesAvx2 = join_lanes::Table<TlanesAvx2, kJoinLanesFew, kJoinLanes>();
