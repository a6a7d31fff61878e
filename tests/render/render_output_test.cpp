// What glintkit-render writes, read back: PNG frames, contact sheets and GIF animations, the
// same bytes for the same run, and the progress bar on a terminal only.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_file.h"
#include "render_runner.h"
#include "replacing_save.h"

namespace glintkit_test {
namespace {

RgbPicture renderPng(const std::vector<std::string>& args, const std::string& path) {
    std::vector<std::string> all = args;
    all.push_back("-o");
    all.push_back(path);
    const RunResult run = runRender(all);
    EXPECT_EQ(describe(run.status), describe({true, 0, 0})) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    RgbPicture picture;
    std::string error;
    EXPECT_TRUE(readPng(path, &picture, &error)) << path << ": " << error;
    return picture;
}

TEST(RenderOutput, TheSameEffectSeedAndFramesGiveTheSameBytes) {
    ScratchDir scratch;
    const std::vector<std::string> run = {preset("fire"), "--frames", "60", "--seed", "7"};
    renderPng(run, scratch.file("a.png"));
    renderPng(run, scratch.file("b.png"));
    const std::string a = readFile(scratch.file("a.png"));
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == readFile(scratch.file("b.png")));

    renderPng({preset("fire"), "--frames", "60", "--seed", "8"}, scratch.file("c.png"));
    EXPECT_FALSE(a == readFile(scratch.file("c.png"))) << "the seed changed nothing";
    renderPng({preset("fire"), "--frames", "61", "--seed", "7"}, scratch.file("d.png"));
    EXPECT_FALSE(a == readFile(scratch.file("d.png"))) << "one more frame changed nothing";
}

TEST(RenderOutput, ThePictureHasTheAskedSizeAndBackgroundWithOriginAtTheBottomLeft) {
    ScratchDir scratch;
    // The demonstration's column rises from (320, 0): the bottom rows of the picture.
    const RgbPicture picture = renderPng(
        {preset("demo"), "--size", "400x300", "--background", "#203040"}, scratch.file("a.png"));
    ASSERT_EQ(picture.width, 400);
    ASSERT_EQ(picture.height, 300);
    EXPECT_EQ(picture.at(0, 0), 0x203040u);
    EXPECT_EQ(picture.at(399, 299), 0x203040u);
    EXPECT_GT(picture.crop(300, 230, 40, 70).countOtherThan(0x203040), 50);
    EXPECT_EQ(picture.crop(0, 0, 400, 200).countOtherThan(0x203040), 0);
    // One unit per pixel: the column (x 317.5 .. 322.5 at most) stays near x = 320.
    EXPECT_EQ(picture.crop(0, 200, 310, 100).countOtherThan(0x203040), 0);
    EXPECT_EQ(picture.crop(331, 200, 69, 100).countOtherThan(0x203040), 0);
}

TEST(RenderOutput, EveryTileOfASheetIsThatFrameOfTheRun) {
    ScratchDir scratch;
    const RunResult run = runRender({preset("sparks"), "--frames", "60", "--every", "20",
                                     "--columns", "2", "--sheet", scratch.file("sheet.png")});
    ASSERT_EQ(describe(run.status), describe({true, 0, 0})) << run.err;
    RgbPicture sheet;
    std::string error;
    ASSERT_TRUE(readPng(scratch.file("sheet.png"), &sheet, &error)) << error;
    // Three tiles in two columns and two rows, two grey pixels around each.
    ASSERT_EQ(sheet.width, 2 * 640 + 3 * 2);
    ASSERT_EQ(sheet.height, 2 * 480 + 3 * 2);
    EXPECT_EQ(sheet.at(0, 0), 0x404040u);
    EXPECT_EQ(sheet.at(642, 300), 0x404040u);
    EXPECT_EQ(sheet.crop(644, 484, 640, 480).countOtherThan(0x404040), 0) << "no fourth tile";

    const int left[] = {2, 644, 2};
    const int top[] = {2, 2, 484};
    for (int tile = 0; tile < 3; ++tile) {
        const int frame = 20 * (tile + 1);
        SCOPED_TRACE("frame " + std::to_string(frame));
        const RgbPicture alone = renderPng({preset("sparks"), "--frames", std::to_string(frame)},
                                           scratch.file("frame.png"));
        const RgbPicture cell = sheet.crop(left[tile], top[tile], 640, 480);
        EXPECT_GT(alone.countOtherThan(0), 20);
        EXPECT_TRUE(cell.rgb == alone.rgb);
    }
}

// Image index of a slurped GIF through its palette.
RgbPicture gifFrame(const GifFileType* gif, int index) {
    const SavedImage& image = gif->SavedImages[index];
    const ColorMapObject* map =
        image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    RgbPicture picture;
    picture.width = image.ImageDesc.Width;
    picture.height = image.ImageDesc.Height;
    for (int i = 0; i < picture.width * picture.height; ++i) {
        const GifColorType c = map->Colors[image.RasterBits[i]];
        picture.rgb.insert(picture.rgb.end(), {c.Red, c.Green, c.Blue});
    }
    return picture;
}

// The largest difference of a channel's mean over a square of side x side pixels between two
// pictures of the same size: what the eye sees of a dithered picture.
int largestBlockDifference(const RgbPicture& a, const RgbPicture& b, int side) {
    int largest = 0;
    for (int top = 0; top + side <= a.height; top += side) {
        for (int left = 0; left + side <= a.width; left += side) {
            for (int channel = 0; channel < 3; ++channel) {
                int difference = 0;
                for (int y = top; y < top + side; ++y) {
                    for (int x = left; x < left + side; ++x) {
                        const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3;
                        difference += a.rgb[i + channel] - b.rgb[i + channel];
                    }
                }
                largest = std::max(largest, std::abs(difference) / (side * side));
            }
        }
    }
    return largest;
}

TEST(RenderOutput, TheGifHasOneLoopingFrameForEveryKthFrame) {
    ScratchDir scratch;
    const std::string gifPath = scratch.file("a.gif");
    const RunResult run =
        runRender({preset("fountain"), "--frames", "30", "--every", "10", "--size", "320x240",
                   "--gif", gifPath, "-o", scratch.file("last.png")});
    ASSERT_EQ(describe(run.status), describe({true, 0, 0})) << run.err;

    int error = 0;
    GifFileType* gif = DGifOpenFileName(gifPath.c_str(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    EXPECT_EQ(gif->SWidth, 320);
    EXPECT_EQ(gif->SHeight, 240);
    ASSERT_EQ(gif->ImageCount, 3);

    bool loops = false;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0")
                loops = true;
        }
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, 20) << "image " << i;
    }
    EXPECT_TRUE(loops);

    // The last image is the last frame, up to the reduction to 256 colours.
    RgbPicture last;
    std::string pngError;
    ASSERT_TRUE(readPng(scratch.file("last.png"), &last, &pngError)) << pngError;
    const RgbPicture shown = gifFrame(gif, 2);
    ASSERT_EQ(shown.rgb.size(), last.rgb.size());
    int far = 0;
    for (std::size_t i = 0; i < shown.rgb.size(); i += 3) {
        const bool near = std::abs(shown.rgb[i] - last.rgb[i]) <= 24 &&
                          std::abs(shown.rgb[i + 1] - last.rgb[i + 1]) <= 24 &&
                          std::abs(shown.rgb[i + 2] - last.rgb[i + 2]) <= 24;
        far += near ? 0 : 1;
    }
    EXPECT_LT(far, 20);
    EXPECT_GT(last.countOtherThan(0), 100);
    DGifCloseFile(gif, &error);
}

// Smoke is faint shades of grey over black: a palette of 256 colours without dithering gives
// each shade near black one colour, and whole patches of the plume turn into flat blocks (or
// vanish), 6 levels of 255 off the picture on average over 8 x 8 pixels. Dithered, the shades
// survive as grain.
TEST(RenderOutput, TheGifKeepsTheShadesOfFaintSmoke) {
    ScratchDir scratch;
    const RunResult run = runRender({preset("smoke"), "--frames", "200", "--every", "200", "--gif",
                                     scratch.file("a.gif"), "-o", scratch.file("a.png")});
    ASSERT_EQ(describe(run.status), describe({true, 0, 0})) << run.err;
    RgbPicture last;
    std::string pngError;
    ASSERT_TRUE(readPng(scratch.file("a.png"), &last, &pngError)) << pngError;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(scratch.file("a.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    ASSERT_EQ(gif->ImageCount, 1);
    EXPECT_LE(largestBlockDifference(gifFrame(gif, 0), last, 8), 2);
    EXPECT_GT(last.countOtherThan(0), 10000);
    DGifCloseFile(gif, &error);
}

// The WebP keeps the particles alone, with their coverage as alpha: laid over the background
// of the run, its last frame is the PNG's picture up to the rounding of taking the background
// out; where nothing was drawn it is transparent; and its colours are not reduced to a palette.
// The fountain blends by alpha; light added to a background (an additive emitter) has no
// straight-alpha colour that gives it back over every background.
TEST(RenderOutput, TheWebpIsEveryKthFrameLosslessWithAlpha) {
    ScratchDir scratch;
    const std::vector<std::string> run = {preset("fountain"), "--frames",     "60",    "--size",
                                          "320x240",          "--background", "102030"};
    std::vector<std::string> withWebp = run;
    withWebp.insert(withWebp.end(), {"--every", "20", "--webp", scratch.file("a.webp"), "-o",
                                     scratch.file("a.png")});
    const RunResult ran = runRender(withWebp);
    ASSERT_EQ(describe(ran.status), describe({true, 0, 0})) << ran.err;
    // Keeping coverage in alpha leaves the colours drawn as they were, to the bit.
    renderPng(run, scratch.file("b.png"));
    EXPECT_TRUE(readFile(scratch.file("a.png")) == readFile(scratch.file("b.png")));

    const std::string bytes = readFile(scratch.file("a.webp"));
    WebPAnimDecoderOptions options;
    ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
    options.color_mode = MODE_RGBA;
    const WebPData data = {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    ASSERT_NE(decoder, nullptr) << "not a WebP animation";
    WebPAnimInfo info;
    ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
    EXPECT_EQ(info.canvas_width, 320u);
    EXPECT_EQ(info.canvas_height, 240u);
    EXPECT_EQ(info.frame_count, 3u);
    EXPECT_EQ(info.loop_count, 0u) << "loops for ever";
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &rgba, &timestamp));
        EXPECT_EQ(timestamp, 400 * frame) << "20 frames at 20 ms each";
    }

    RgbPicture last;
    std::string error;
    ASSERT_TRUE(readPng(scratch.file("a.png"), &last, &error)) << error;
    const int background[3] = {0x10, 0x20, 0x30};
    int largest = 0;
    int transparent = 0;
    int partial = 0;
    std::vector<std::uint32_t> colours;
    for (int i = 0; i < 320 * 240; ++i) {
        const std::uint8_t* pixel = rgba + 4 * i;
        transparent += pixel[3] == 0 ? 1 : 0;
        partial += pixel[3] > 0 && pixel[3] < 255 ? 1 : 0;
        colours.push_back(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
        for (int c = 0; c < 3; ++c) {
            const int over = (pixel[c] * pixel[3] + background[c] * (255 - pixel[3]) + 127) / 255;
            largest = std::max(largest, std::abs(over - last.rgb[3 * i + c]));
        }
    }
    WebPAnimDecoderDelete(decoder);
    EXPECT_LE(largest, 2);
    EXPECT_GT(transparent, 320 * 240 / 2);
    EXPECT_GT(partial, 1000);
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 256);
}

// The two calls of the core draw an effect of format version 1 (the dust preset is one) alike.
TEST(RenderOutput, TheBatchedCallDrawsTheSamePictureButForRounding) {
    ScratchDir scratch;
    const RgbPicture each = renderPng({preset("dust"), "--frames", "90"}, scratch.file("a.png"));
    const RgbPicture batched =
        renderPng({preset("dust"), "--frames", "90", "--batched"}, scratch.file("b.png"));
    ASSERT_EQ(each.rgb.size(), batched.rgb.size());
    int differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < each.rgb.size(); ++i) {
        const int d = std::abs(each.rgb[i] - batched.rgb[i]);
        differing += d != 0 ? 1 : 0;
        largest = std::max(largest, d);
    }
    EXPECT_GT(each.countOtherThan(0), 1000);
    EXPECT_LT(differing, static_cast<int>(each.rgb.size() / 100));
    EXPECT_LE(largest, 8);
}

// Runs the tool with standard error on a pseudo-terminal, as in an interactive shell.
std::string stderrOnTerminal(const std::vector<std::string>& args, int* status) {
    std::vector<std::string> argv = {renderTool()};
    argv.insert(argv.end(), args.begin(), args.end());
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::vector<char*> pointers;
        for (std::string& a : argv)
            pointers.push_back(a.data());
        pointers.push_back(nullptr);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    std::string seen;
    char buffer[4096];
    for (;;) {
        pollfd ready = {terminal, POLLIN, 0};
        if (poll(&ready, 1, 60000) <= 0)
            break;
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    close(terminal);
    waitpid(pid, status, 0);
    return seen;
}

TEST(RenderOutput, AProgressBarOnlyOnATerminal) {
    ScratchDir scratch;
    int status = 0;
    const std::string seen =
        stderrOnTerminal({preset("demo"), "--frames", "40", "-o", scratch.file("a.png")}, &status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << seen;
    EXPECT_NE(seen.find("rendering [##############################] 100% 40/40 frames"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("\r"), std::string::npos);

    // Into a file or a pipe: nothing but errors.
    const RunResult run =
        runRender({preset("demo"), "--frames", "40", "-o", scratch.file("b.png")});
    EXPECT_EQ(describe(run.status), describe({true, 0, 0}));
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(readFile(scratch.file("a.png")) == readFile(scratch.file("b.png")));
}

// Every output replaces its file whole: a second link to the old file keeps the old bytes, and
// a run that cannot write all of them fails and leaves the old file as it was.
TEST(RenderOutput, EveryOutputReplacesItsFileInsteadOfWritingIntoIt) {
    const std::vector<std::vector<std::string>> outputs = {
        {"-o"}, {"--gif"}, {"--every", "10", "--sheet"}};
    for (const std::vector<std::string>& output : outputs) {
        SCOPED_TRACE(output.back());
        ScratchDir scratch;
        const std::string out = scratch.file("out");
        std::vector<std::string> args = {preset("demo"), "--frames", "20"};
        args.insert(args.end(), output.begin(), output.end());
        args.push_back(out);
        expectSaveReplacesTheFile(
            out,
            [&] {
                const RunResult run = runRender(args);
                return run.status.exited && run.status.code == 0;
            },
            100);
    }
}

}  // namespace
}  // namespace glintkit_test
