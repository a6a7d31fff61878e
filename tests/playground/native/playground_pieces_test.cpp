// The page's C++ that runs without a browser: its random generator against this platform's,
// its sprite decoder against loadTGA on the same bytes, its parameter setter.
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

#include "headless_gl.h"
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
        Motewerk::EffectEmitter emitter = Motewerk::defaultEmitter();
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
    Motewerk::EffectEmitter emitter = Motewerk::defaultEmitter();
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

}  // namespace
