// Catching what is written on standard output for a while, at the descriptor: descriptor 1 is
// pointed at a temporary file, so output through printf, std::cout or write(1, ...) is caught
// alike. The core library prints its status lines there ("Memory allocation finished.",
// loadTGA's result), and a tool's standard output belongs to the tool.
//
// The descriptor is the process's: while a capture lives, every thread's standard output goes
// into it. Captures nest (each puts back what it found).
#ifndef GLINTKIT_SUPPORT_STDOUT_CAPTURE_H
#define GLINTKIT_SUPPORT_STDOUT_CAPTURE_H

#include <string>

namespace glintkit_support {

class StdoutCapture {
  public:
    enum class Caught {
        Kept,     ///< in a temporary file, for finish() to return
        Dropped,  ///< into /dev/null: for long captures, whose text nobody reads
    };

    /// Flushes std::cout and stdout and points descriptor 1 at a new temporary file (or at
    /// /dev/null). When neither can be opened, standard output is left as it is and nothing
    /// is caught.
    explicit StdoutCapture(Caught caught = Caught::Kept);
    /// Puts standard output back (as finish() does); what was caught is dropped.
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    /// Flushes, puts standard output back and \returns what was written meanwhile (nothing
    /// when it was dropped). Later calls return an empty string.
    std::string finish();

  private:
    void restore();

    int saved_ = -1;    ///< the descriptor standard output had, while caught
    int capture_ = -1;  ///< the temporary file or /dev/null
    Caught caught_;
};

}  // namespace glintkit_support

#endif  // GLINTKIT_SUPPORT_STDOUT_CAPTURE_H
