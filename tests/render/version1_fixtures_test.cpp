// The effect files of format version 1, as the presets were before version 2 came, drawn by
// glintkit-render to the pictures they drew then. The hashes below were recorded from the
// player of version 1; a player that draws any of these files differently fails here, so an
// effect that uses none of the newer keys keeps playing exactly as it always did.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "png_file.h"
#include "render_runner.h"

namespace glintkit_test {
namespace {

std::string fixture(const std::string& name) {
    return std::string(GLINTKIT_VERSION1_DIR) + "/" + name;
}

// 64-bit FNV-1a: a fingerprint of bytes, the same on every machine.
std::uint64_t fingerprint(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hex(std::uint64_t value) {
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

struct RecordedRender {
    const char* effect;
    bool batched;
    std::uint64_t pixels;  // fingerprint of the RGB rows of the last frame
};

// 120 frames at the tool's default size, seed and background.
const RecordedRender kRecorded[] = {
    {"demo", false, 0xdf8fb3779916d806},     {"demo", true, 0xdf8fb3779916d806},
    {"dust", false, 0x7075b46e9fc9fc1},      {"dust", true, 0x7075b46e9fc9fc1},
    {"fire", false, 0x68c5ab7086dd27b6},     {"fire", true, 0xfd0234d1da7d3b55},
    {"fountain", false, 0x6107933505d7d593}, {"fountain", true, 0x562518a1f274e3bc},
    {"smoke", false, 0xf81559cc19d30f94},    {"smoke", true, 0xf81559cc19d30f94},
    {"snow", false, 0x500c36ce910aaa46},     {"snow", true, 0xbc8fee6172ad58df},
    {"sparks", false, 0x606fb15d672123fe},   {"sparks", true, 0x472418827e340fbe},
};

void PrintTo(const RecordedRender& render, std::ostream* out) {
    *out << render.effect << (render.batched ? " batched" : " per particle");
}

class VersionOneRender : public ::testing::TestWithParam<RecordedRender> {};

TEST_P(VersionOneRender, DrawsTheRecordedPicture) {
    const RecordedRender& recorded = GetParam();
    ScratchDir scratch;
    const std::string out = scratch.file("last.png");
    std::vector<std::string> args = {fixture(std::string(recorded.effect) + ".json"), "--frames",
                                     "120", "-o", out};
    if (recorded.batched)
        args.push_back("--batched");
    const RunResult run = runRender(args);
    ASSERT_EQ(describe(run.status), describe({true, 0, 0})) << run.err;
    RgbPicture picture;
    std::string error;
    ASSERT_TRUE(readPng(out, &picture, &error)) << error;
    EXPECT_GT(picture.countOtherThan(0x000000), 100) << "the picture is nearly empty";
    EXPECT_EQ(hex(fingerprint(picture.rgb)), hex(recorded.pixels));
}

std::string renderName(const ::testing::TestParamInfo<RecordedRender>& info) {
    return std::string(info.param.effect) + (info.param.batched ? "_batched" : "_per_particle");
}

INSTANTIATE_TEST_SUITE_P(Presets, VersionOneRender, ::testing::ValuesIn(kRecorded), renderName);

// The sprites are generated at build time; a changed generator would change the pictures
// above for a reason other than the player, so the sprites are held to their bytes as well.
TEST(VersionOneSprites, AreTheRecordedFiles) {
    const std::pair<const char*, std::uint64_t> sprites[] = {
        {"particleTGA.tga", 0xe895454767aaafd7}, {"flame.tga", 0x500909f62c0496f},
        {"puff.tga", 0xba3f33791859a944},        {"flake.tga", 0xa7a29205f3cada87},
        {"spark.tga", 0x6b1def71913365b7},       {"drop.tga", 0x92486ef1db83a997},
        {"mote.tga", 0x800eeb7fbdec167},
    };
    for (const auto& [name, hash] : sprites) {
        std::ifstream in(fixture(name), std::ios::binary);
        ASSERT_TRUE(in) << fixture(name);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        EXPECT_EQ(hex(fingerprint(bytes)), hex(hash)) << name;
    }
}

}  // namespace
}  // namespace glintkit_test
