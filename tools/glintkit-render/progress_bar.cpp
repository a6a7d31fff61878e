/*
 * Redraws one terminal line by starting each drawing with a carriage return and no newline. The
 * flags drawn_ and finished_ see to it that the line is ended at most once, whichever of finish(),
 * stop() or the destructor comes first.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <string>

namespace glintkit_render {
namespace {

constexpr int kBarWidth = 30;

}  // namespace

// A total below 1 becomes 1, since it is a divisor later.
ProgressBar::ProgressBar(std::FILE* stream, int total)
    : stream_(stream), total_(total < 1 ? 1 : total), enabled_(isatty(fileno(stream)) == 1) {}

ProgressBar::~ProgressBar() {
    if (drawn_ && !finished_)
        std::fputc('\n', stream_);
}

void ProgressBar::update(int done) {
    if (!enabled_ || finished_)
        return;
    const int percent = static_cast<int>(static_cast<long long>(done) * 100 / total_);
    // Of 120 frames, 6 and 7 both give 5 %, so frame 7 draws nothing; the initial -1 lets 0 %
    // through.
    if (percent == lastPercent_)
        return;
    lastPercent_ = percent;
    draw(done);
}

void ProgressBar::finish() {
    if (!enabled_ || finished_)
        return;
    draw(total_);
    std::fputc('\n', stream_);
    std::fflush(stream_);
    finished_ = true;
}

void ProgressBar::stop() {
    if (drawn_ && !finished_) {
        std::fputc('\n', stream_);
        std::fflush(stream_);
    }
    finished_ = true;
}

// Expects done from 0 to total_, or a repeat count would turn negative: 60 of 120 gives 15 '#' and
// 15 dots.
void ProgressBar::draw(int done) {
    const int filled = static_cast<int>(static_cast<long long>(done) * kBarWidth / total_);
    const int percent = static_cast<int>(static_cast<long long>(done) * 100 / total_);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::fprintf(stream_, "\rrendering [%s] %3d%% %d/%d frames", bar.c_str(), percent, done,
                 total_);
    std::fflush(stream_);
    drawn_ = true;
}

}  // namespace glintkit_render
