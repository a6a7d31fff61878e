// The exit statuses of glintkit-render.
#ifndef GLINTKIT_RENDER_EXIT_STATUS_H
#define GLINTKIT_RENDER_EXIT_STATUS_H

namespace glintkit_render {

constexpr int kExitDone = 0;
/// A bad effect file or sprite, or an output file that cannot be written.
constexpr int kExitBadInput = 1;
/// A usage error: the usage is printed on standard error.
constexpr int kExitUsage = 2;
/// No GL context of the requested size could be made.
constexpr int kExitNoContext = 3;
// A run stopped by a signal (Ctrl-C, a termination request) exits with 128 plus its number, as
// the shell reports a program the signal ended.

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_EXIT_STATUS_H
