// A progress bar on a terminal: one line, redrawn in place, only when the stream is a
// terminal, so that logs and pipes get no control characters.
#ifndef GLINTKIT_RENDER_PROGRESS_BAR_H
#define GLINTKIT_RENDER_PROGRESS_BAR_H

#include <cstdio>

namespace glintkit_render {

class ProgressBar {
  public:
    /// A bar for total steps on stream, drawn only when the stream is a terminal.
    ProgressBar(std::FILE* stream, int total);
    /// Ends the line if anything was drawn and neither finish() nor stop() was called.
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    /// Shows done of total steps; redraws only when the bar or the percentage changes.
    void update(int done);
    /// Shows the full bar and ends the line.
    void finish();
    /// Ends the line where the bar stands, if anything was drawn, so that a message can follow.
    void stop();

    bool enabled() const { return enabled_; }

  private:
    void draw(int done);

    std::FILE* stream_;
    int total_;
    bool enabled_;
    bool drawn_ = false;
    bool finished_ = false;
    int lastPercent_ = -1;
};

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_PROGRESS_BAR_H
