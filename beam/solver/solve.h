// Assembly and solution of the beam model laid into a SolverContext by
// BuildModel (model_build.h).
#pragma once

#include "beam/solver/solver_kernel.h"

namespace grum::beam {

// Solves every load case of the model: element stiffness from the bars'
// transfer matrices, skyline assembly, supports, L*D*L^T, reactions and the
// back-calculation of every part. A bar on a bedding stiff against its
// bending stiffness is cut into several elements (and its parts into
// segments) so that no transfer matrix spans more than about 0.7 decay
// lengths 1/lambda; the results stay per part. Before anything is returned
// every load case is checked for equilibrium: loads = support reactions +
// bedding force, for the forces and the moments. With tensionExclusion the bedding is switched
// off where the first load case lifts the beam, and the whole solution is
// repeated until the set of switched-off points no longer changes (at most
// ctx.maxTensionPasses repetitions).
//
// Returns 0 with `out` replaced by the results, or -1 after showing its
// message (too many parts, a full part-load table, a model too large for the
// work arrays, a part without bending stiffness, a bedding too stiff to be
// subdivided, a kinematic system, a load case out of equilibrium, naming the
// load case or ctx.combination and the bedding); `out` is then left as it was.
int Solve(SolverContext& ctx, bool tensionExclusion, SolverResults& out);

}  // namespace grum::beam
