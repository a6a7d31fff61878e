// Keeps the core library's status lines ("Memory allocation finished.", the texture loader's
// line) off standard output while an effect is built: the tool writes its results to files
// and its messages to standard error, and --check prints nothing but an error.
#ifndef GLINTKIT_RENDER_QUIET_STDOUT_H
#define GLINTKIT_RENDER_QUIET_STDOUT_H

namespace glintkit_render {

class QuietStdout {
  public:
    /// Points standard output at /dev/null (after flushing what was written before).
    QuietStdout();
    /// Flushes and restores standard output.
    ~QuietStdout();
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_QUIET_STDOUT_H
