// Ctrl-C and termination requests during a run: the run stops after the frame in hand, so that
// the temporary output files are removed on the way out instead of being left behind.
#ifndef GLINTKIT_RENDER_INTERRUPTION_H
#define GLINTKIT_RENDER_INTERRUPTION_H

namespace glintkit_render {

/// Catches SIGINT, SIGTERM and SIGHUP from now on.
void catchInterruptions();

/// The signal that asked the run to stop, or 0.
int interruption();

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_INTERRUPTION_H
