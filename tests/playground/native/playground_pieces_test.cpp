// The page's C++ that runs without a browser: its random generator against this platform's,
// its sprite decoder against loadTGA on the same bytes, its parameter setter, and the float
// text conversions the web build supplies against this platform's <charconv>.
#include <gtest/gtest.h>

#include <glintkit/effects.h>
#include <glintkit/glintkit.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charconv_floats.h"
#include "gl_test_fixture.h"
#include "linux_rand.h"
#include "parameter_edit.h"
#include "tga_pixels.h"

namespace {

using Motewerk::playground::decodeTga;
using Motewerk::playground::LinuxRand;
using Motewerk::playground::setEmitterNumber;
using Motewerk::playground::setEmitterText;

TEST(LinuxRandTest, RollsWhatThisPlatformsRandRolls) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the generator is glibc's; this C library has another";
#else
    // 0 (which both treat as 1), the spawn counter's first values, and seeds whose top bit
    // is set: the library's counter wraps into them.
    const unsigned int seeds[] = {0u,          1u,          2u,          51u,        12345u,
                                  2147483647u, 2147483648u, 3000000000u, 4294967295u};
    for (const unsigned int seed : seeds) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        LinuxRand generator(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(generator.next(), std::rand()) << "value " << i;
    }
    LinuxRand reseeded(7);
    reseeded.next();
    reseeded.reseed(51);
    std::srand(51);
    EXPECT_EQ(reseeded.next(), std::rand());
#endif
}

std::vector<std::uint8_t> tga(std::uint8_t type, std::uint16_t width, std::uint16_t height,
                              std::uint8_t bpp, std::size_t pixelBytes) {
    std::vector<std::uint8_t> bytes(18, 0);
    bytes[2] = type;
    bytes[12] = static_cast<std::uint8_t>(width & 0xff);
    bytes[13] = static_cast<std::uint8_t>(width >> 8);
    bytes[14] = static_cast<std::uint8_t>(height & 0xff);
    bytes[15] = static_cast<std::uint8_t>(height >> 8);
    bytes[16] = bpp;
    for (std::size_t i = 0; i < pixelBytes; ++i)
        bytes.push_back(static_cast<std::uint8_t>(17 * i + 3));
    return bytes;
}

struct LoaderResult {
    bool loaded = false;
    std::string line;
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0, height = 0, bpp = 0;
};

LoaderResult throughLoadTga(const std::vector<std::uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + "playground_sprite.tga";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    Motewerk::TextureImage image{};
    ::testing::internal::CaptureStdout();
    LoaderResult result;
    result.loaded = Motewerk::loadTGA(&image, path.c_str());
    result.line = ::testing::internal::GetCapturedStdout();
    if (result.loaded) {
        result.width = image.width;
        result.height = image.height;
        result.bpp = image.bpp;
        result.pixels.assign(image.imageData,
                             image.imageData + image.width * image.height * image.bpp / 8);
        std::free(image.imageData);
        glDeleteTextures(1, &image.texID);
    }
    return result;
}

TEST(TgaPixelsTest, DecodesAndRefusesExactlyAsLoadTga) {
    ASSERT_EQ(glintkit_test::ensureContext(), "");
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"24 bits, 2 x 2", tga(2, 2, 2, 24, 12)},
        {"32 bits, 3 x 1", tga(2, 3, 1, 32, 12)},
        {"32 bits with a trailing byte", tga(2, 1, 1, 32, 5)},
        {"run-length encoded", tga(10, 2, 2, 24, 12)},
        {"16 bits", tga(2, 2, 2, 16, 8)},
        {"zero width", tga(2, 0, 2, 24, 0)},
        {"one pixel byte short", tga(2, 2, 2, 24, 11)},
        {"header cut short", std::vector<std::uint8_t>(17, 0)},
    };
    Case colourMap{"with a colour map", tga(2, 1, 1, 24, 3)};
    colourMap.bytes[1] = 1;
    cases.push_back(colourMap);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoaderResult expected = throughLoadTga(c.bytes);
        Motewerk::TextureImage image{};
        image.texID = 99;
        std::string why;
        const bool decoded = decodeTga(c.bytes.data(), c.bytes.size(), &image, &why);
        ASSERT_EQ(decoded, expected.loaded) << expected.line;
        EXPECT_EQ(image.texID, 99u);
        if (!decoded) {
            EXPECT_EQ(why + "\n", expected.line);
            EXPECT_EQ(image.imageData, nullptr);
            continue;
        }
        EXPECT_EQ(image.width, expected.width);
        EXPECT_EQ(image.height, expected.height);
        EXPECT_EQ(image.bpp, expected.bpp);
        EXPECT_EQ(
            std::vector<std::uint8_t>(image.imageData, image.imageData + expected.pixels.size()),
            expected.pixels);
        std::free(image.imageData);
    }
}

TEST(ParameterEditTest, SetsTheNamedMemberOrRefusesWithTheReason) {
    struct Case {
        const char* key;
        double value;
        bool accepted;
        const char* why;
    };
    const Case cases[] = {
        {"particles", 120, true, ""},
        {"life.min", 7, true, ""},
        {"life.max", 9, true, ""},
        {"maxSize", 3, true, ""},
        {"drag", 25, true, ""},
        {"origin.x", -40, true, ""},
        {"origin.z", 2, true, ""},
        {"speed.min.x", -3, true, ""},
        {"speed.max.y", 44, true, ""},
        {"gravity", 0.05, true, ""},
        {"green.end", 0.25, true, ""},
        {"alpha", 0.5, true, ""},
        {"userFlag", 1, true, ""},
        {"particles", 2.5, false,
         "particles must be a whole number between -2147483648 and 2147483647"},
        {"origin.y", 2147483648.0, false,
         "origin.y must be a whole number between -2147483648 and 2147483647"},
        {"alpha", 1e39, false, "alpha must fit in a float"},
        {"gravity", std::nan(""), false, "gravity must be a number"},
        {"userFlag", 2, false, "userFlag must be true or false"},
        {"gravty", 1, false, "unknown parameter \"gravty\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Motewerk::EffectEmitter emitter = Motewerk::EffectEmitter{};
        const std::string before = Motewerk::formatEffect({"e", "", {emitter}});
        std::string why;
        ASSERT_EQ(setEmitterNumber(&emitter, c.key, c.value, &why), c.accepted) << why;
        const std::string after = Motewerk::formatEffect({"e", "", {emitter}});
        if (!c.accepted) {
            EXPECT_EQ(why, c.why);
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NE(after, before) << "nothing changed";
        }
    }
    Motewerk::EffectEmitter emitter = Motewerk::EffectEmitter{};
    std::string why;
    ASSERT_TRUE(setEmitterNumber(&emitter, "speed.max.y", 44, &why));
    EXPECT_EQ(emitter.maxSpeed.y, 44);
    ASSERT_TRUE(setEmitterNumber(&emitter, "green.end", 0.25, &why));
    EXPECT_EQ(emitter.green.end, 0.25f);
    ASSERT_TRUE(setEmitterText(&emitter, "sprite", "flake.tga", &why));
    EXPECT_EQ(emitter.sprite, "flake.tga");
    EXPECT_FALSE(setEmitterText(&emitter, "colour", "red", &why));
    EXPECT_EQ(why, "unknown parameter \"colour\"");
}

// Every kind of float: the effect files' own values, powers of ten and two, the limits,
// subnormals, and a spread of bit patterns across the whole range.
std::vector<float> floatsToConvert() {
    std::vector<float> values = {
        0.0f,          -0.0f,           0.1f,     0.2f,  0.3f,  1.0f / 3.0f, 0.025f,
        0.55f,         1e-5f,           9.99e-6f, 1e16f, 1e15f, 123456.79f,  16777216.0f,
        3.4028235e38f, 1.17549435e-38f, 1e-45f,   2.5f,  -4.75f};
    std::uint32_t bits = 12345u;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f))
            values.push_back(f);
    }
    return values;
}

TEST(CharconvFloatsTest, WritesWhatThisPlatformsToCharsWrites) {
    const std::chars_format formats[] = {std::chars_format::general, std::chars_format::fixed,
                                         std::chars_format::scientific};
    int checked = 0;
    for (const float value : floatsToConvert()) {
        for (const std::chars_format format : formats) {
            char expected[128];
            char actual[128];
            const auto want =
                format == std::chars_format::general
                    ? std::to_chars(expected, expected + sizeof expected, value)
                    : std::to_chars(expected, expected + sizeof expected, value, format);
            const auto got =
                Motewerk::web_compat::floatToChars(actual, actual + sizeof actual, value, format);
            ASSERT_EQ(std::string(actual, got.ptr), std::string(expected, want.ptr))
                << "value bits " << std::hexfloat << value << " format "
                << static_cast<int>(format);
            ++checked;
        }
    }
    EXPECT_GT(checked, 300000);
    char small[2];
    EXPECT_EQ(
        Motewerk::web_compat::floatToChars(small, small + 2, 0.125f, std::chars_format::general).ec,
        std::errc::value_too_large);
}

TEST(CharconvFloatsTest, ReadsWhatThisPlatformsFromCharsReads) {
    for (const float value : floatsToConvert()) {
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, value);
        float expected = 7.0f;
        float actual = 7.0f;
        const auto want = std::from_chars(text, end.ptr, expected);
        const auto got = Motewerk::web_compat::floatFromChars(text, end.ptr, actual);
        ASSERT_EQ(got.ec, want.ec) << text;
        ASSERT_EQ(got.ptr, want.ptr) << text;
        ASSERT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << text;
    }
    // Halfway cases and texts a JSON number can be.
    const char* texts[] = {"0.1", "1e-50", "3.4028236e38",         "1e39", "-0", "16777217", "+1",
                           "",    "2.5e",  "7.006492321624085e-46"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const char* last = text + std::strlen(text);
        float expected = 7.0f;
        float actual = 7.0f;
        const auto want = std::from_chars(text, last, expected);
        const auto got = Motewerk::web_compat::floatFromChars(text, last, actual);
        EXPECT_EQ(got.ec, want.ec);
        if (want.ec == std::errc()) {
            EXPECT_EQ(got.ptr, want.ptr);
            EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0);
        }
    }
}

}  // namespace
