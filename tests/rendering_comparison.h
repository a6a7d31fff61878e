// Comparing two renderings of a scene, each the output of a helper program run in a fresh
// process (so that both draw the same random values): per frame a text line "frame <result>
// <emitCounter> <index of current>", then 640 x 480 RGBA8 pixels; after the last frame
// "particles <count>" and one text line per particle.
#ifndef GLINTKIT_TESTS_RENDERING_COMPARISON_H
#define GLINTKIT_TESTS_RENDERING_COMPARISON_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace glintkit_test {

class Rendering {
  public:
    explicit Rendering(const std::string& command) : pipe_(popen(command.c_str(), "r")) {}
    ~Rendering() {
        if (pipe_ != nullptr)
            pclose(pipe_);
    }
    Rendering(const Rendering&) = delete;
    Rendering& operator=(const Rendering&) = delete;

    bool started() const { return pipe_ != nullptr; }
    // The next text line without its newline; empty at the end of the output.
    std::string line() {
        std::string text;
        for (int c = std::fgetc(pipe_); c != EOF && c != '\n'; c = std::fgetc(pipe_))
            text.push_back(static_cast<char>(c));
        return text;
    }
    bool pixels(std::vector<std::uint8_t>& frame) {
        return std::fread(frame.data(), 1, frame.size(), pipe_) == frame.size();
    }
    // The program's exit status; the pipe is closed afterwards.
    int finish() {
        const int status = pclose(pipe_);
        pipe_ = nullptr;
        return status;
    }

  private:
    std::FILE* pipe_;
};

// Expects the same result lines and records from both programs, and pictures in which at most
// 1 pixel in 10,000 has a channel more than tolerance levels of 255 away from the reference's.
// Prints and records how many pixels differ.
inline void expectSameRenderings(const std::string& label, const std::string& referenceCommand,
                                 const std::string& command, int frames, int tolerance) {
    Rendering reference(referenceCommand);
    Rendering candidate(command);
    ASSERT_TRUE(reference.started());
    ASSERT_TRUE(candidate.started());

    std::vector<std::uint8_t> expected(640 * 480 * 4);
    std::vector<std::uint8_t> actual(expected.size());
    long exactlyDiffering = 0;
    long differing = 0;
    int largest = 0;
    long litPixels = 0;
    for (int frame = 0; frame < frames; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Result code, emitCounter and where current was left.
        const std::string header = reference.line();
        ASSERT_EQ(header.rfind("frame ", 0), 0u) << header;
        ASSERT_EQ(candidate.line(), header);
        ASSERT_TRUE(reference.pixels(expected));
        ASSERT_TRUE(candidate.pixels(actual));
        for (std::size_t i = 0; i < expected.size(); i += 4) {
            int difference = 0;
            bool lit = false;
            for (std::size_t c = i; c < i + 4; ++c) {
                difference = std::max(difference, std::abs(expected[c] - actual[c]));
                lit = lit || expected[c] != 0;
            }
            largest = std::max(largest, difference);
            exactlyDiffering += difference > 0 ? 1 : 0;
            differing += difference > tolerance ? 1 : 0;
            litPixels += lit ? 1 : 0;
        }
    }
    const std::string count = reference.line();
    ASSERT_EQ(candidate.line(), count);
    for (std::string line = reference.line(); !line.empty(); line = reference.line())
        ASSERT_EQ(candidate.line(), line) << "records differ";
    EXPECT_EQ(candidate.line(), "");
    EXPECT_EQ(reference.finish(), 0);
    EXPECT_EQ(candidate.finish(), 0);

    const long compared = static_cast<long>(expected.size() / 4) * frames;
    std::cout << label << ": " << exactlyDiffering << " of " << compared
              << " pixels differ at all, " << differing << " by more than " << tolerance
              << " levels (largest " << largest << ") over " << frames << " frames; " << litPixels
              << " pixels lit by the reference\n";
    ::testing::Test::RecordProperty("exactly_differing_pixels", std::to_string(exactlyDiffering));
    ::testing::Test::RecordProperty("differing_pixels", std::to_string(differing));
    ::testing::Test::RecordProperty("compared_pixels", std::to_string(compared));
    EXPECT_GT(litPixels, 0) << "nothing was drawn, so nothing was compared";
    EXPECT_LE(differing * 10000, compared);
}

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_RENDERING_COMPARISON_H
