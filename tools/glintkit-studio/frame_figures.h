// Live figures of the studio's frames: the time spent on the effect and on the panel, as
// averages over the last half second or so.
#ifndef GLINTKIT_STUDIO_FRAME_FIGURES_H
#define GLINTKIT_STUDIO_FRAME_FIGURES_H

namespace glintkit_studio {

class FrameFigures {
  public:
    // Adds one frame's times, in milliseconds.
    void add(double effectMs, double panelMs) {
        effectSum_ += effectMs;
        panelSum_ += panelMs;
        if (++frames_ == kWindow) {
            effectMs_ = effectSum_ / kWindow;
            panelMs_ = panelSum_ / kWindow;
            effectSum_ = panelSum_ = 0.0;
            frames_ = 0;
        }
    }
    double effectMs() const { return effectMs_; }
    double panelMs() const { return panelMs_; }

  private:
    static constexpr int kWindow = 30;
    double effectSum_ = 0.0;
    double panelSum_ = 0.0;
    int frames_ = 0;
    double effectMs_ = 0.0;
    double panelMs_ = 0.0;
};

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_FRAME_FIGURES_H
