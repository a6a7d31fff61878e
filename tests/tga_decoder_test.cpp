// decodeTGA and decodeTGAStream against loadTGA on the same bytes: the same files accepted and
// refused, the same line (handed back instead of printed), the same record members written,
// the same pixels; and no GL, so they run where no context exists.
#include <GL/gl.h>
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl_test_fixture.h"
#include "scratch_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Motewerk::TextureImage;

Bytes tga(std::uint8_t type, std::uint16_t width, std::uint16_t height, std::uint8_t bpp,
          std::size_t pixelBytes) {
    Bytes bytes(18, 0);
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

// Into the running test's own scratch folder, so that suites running side by side never share
// the file.
std::string writeTemporary(const Bytes& bytes) {
    const std::string path = glintkit_test::scratchFolder() + "/decoded_sprite.tga";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

// What a call left in a record that started out as kBefore, and what it said.
struct Outcome {
    bool done = false;
    std::string line;  // without its end of line
    std::uint32_t width = 0, height = 0, bpp = 0, texID = 0;
    bool pixelsWritten = false;  // imageData no longer the sentinel
    Bytes pixels;                // when imageData is not null and was written
};

std::uint8_t sentinel;
const TextureImage kBefore = {&sentinel, 77, 66, 55, 99};

Outcome outcomeOf(bool done, const std::string& line, TextureImage image) {
    Outcome o;
    o.done = done;
    o.line = line;
    o.width = image.width;
    o.height = image.height;
    o.bpp = image.bpp;
    o.texID = image.texID;
    o.pixelsWritten = image.imageData != &sentinel;
    if (o.pixelsWritten && image.imageData != nullptr) {
        o.pixels.assign(image.imageData,
                        image.imageData + image.width * image.height * image.bpp / 8);
        std::free(image.imageData);
    }
    return o;
}

Outcome throughLoadTga(const std::string& path) {
    TextureImage image = kBefore;
    ::testing::internal::CaptureStdout();
    const bool loaded = Motewerk::loadTGA(&image, path.c_str());
    std::string line = ::testing::internal::GetCapturedStdout();
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (loaded)
        glDeleteTextures(1, &image.texID);
    return outcomeOf(loaded, loaded ? "" : line, image);
}

// Runs a decoder with the sentinel record, checking that it prints nothing.
template <typename Decode>
Outcome throughDecoder(Decode decode) {
    TextureImage image = kBefore;
    const char* message = "not written";
    ::testing::internal::CaptureStdout();
    const bool done = decode(&image, &message);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(message == nullptr, done) << (message != nullptr ? message : "");
    return outcomeOf(done, message != nullptr ? message : "", image);
}

void expectSame(const Outcome& decoded, const Outcome& loaded) {
    EXPECT_EQ(decoded.done, loaded.done);
    EXPECT_EQ(decoded.line, loaded.line);
    EXPECT_EQ(decoded.width, loaded.width);
    EXPECT_EQ(decoded.height, loaded.height);
    EXPECT_EQ(decoded.bpp, loaded.bpp);
    EXPECT_EQ(decoded.pixelsWritten, loaded.pixelsWritten);
    EXPECT_EQ(decoded.pixels, loaded.pixels);
    EXPECT_EQ(decoded.texID, kBefore.texID) << "a decoder never writes texID";
}

struct Case {
    const char* name;
    Bytes bytes;
};

std::vector<Case> cases() {
    std::vector<Case> all = {
        {"24 bits, 2 x 2", tga(2, 2, 2, 24, 12)},
        {"32 bits, 3 x 1", tga(2, 3, 1, 32, 12)},
        {"24 bits, 5 x 5 (rows of 15 bytes)", tga(2, 5, 5, 24, 75)},
        {"32 bits with a trailing byte", tga(2, 1, 1, 32, 5)},
        {"run-length encoded", tga(10, 2, 2, 24, 12)},
        {"16 bits", tga(2, 2, 2, 16, 8)},
        {"zero width", tga(2, 0, 2, 24, 0)},
        {"one pixel byte short", tga(2, 2, 2, 24, 11)},
        {"header cut short", Bytes(17, 0)},
        {"empty", Bytes()},
    };
    Case colourMap{"with a colour map", tga(2, 1, 1, 24, 3)};
    colourMap.bytes[1] = 1;
    all.push_back(colourMap);
    return all;
}

TEST(TgaDecoderTest, DecodesAndRefusesAsLoadTgaFromAFileAStreamAndMemory) {
    ASSERT_EQ(glintkit_test::ensureContext(), "");
    for (Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = writeTemporary(c.bytes);
        const Outcome loaded = throughLoadTga(path);
        expectSame(throughDecoder([&](TextureImage* image, const char** message) {
                       return Motewerk::decodeTGA(image, path.c_str(), message);
                   }),
                   loaded);
        expectSame(throughDecoder([&](TextureImage* image, const char** message) {
                       std::FILE* stream = std::fopen(path.c_str(), "rb");
                       const bool done = Motewerk::decodeTGAStream(image, stream, message);
                       std::fclose(stream);
                       return done;
                   }),
                   loaded);
        // Bytes in memory, as the web page decodes what it fetched (fmemopen takes no empty
        // buffer).
        if (c.bytes.empty())
            continue;
        expectSame(throughDecoder([&](TextureImage* image, const char** message) {
                       std::FILE* stream = fmemopen(c.bytes.data(), c.bytes.size(), "rb");
                       const bool done = Motewerk::decodeTGAStream(image, stream, message);
                       std::fclose(stream);
                       return done;
                   }),
                   loaded);
    }
}

TEST(TgaDecoderTest, AFileThatCannotBeOpenedWritesNothing) {
    const Outcome missing = throughDecoder([](TextureImage* image, const char** message) {
        return Motewerk::decodeTGA(image, "/nonexistent/sprite.tga", message);
    });
    EXPECT_FALSE(missing.done);
    EXPECT_EQ(missing.line, "File does not exist.");
    EXPECT_FALSE(missing.pixelsWritten);
    EXPECT_EQ(missing.width, kBefore.width);
    EXPECT_EQ(missing.bpp, kBefore.bpp);
}

// This process never makes a GL context: the decoder needs none, and the message pointer may
// be null.
TEST(TgaDecoderTest, NeedsNoContextAndTakesANullMessage) {
    const std::string path = writeTemporary(tga(2, 2, 1, 32, 8));
    TextureImage image{};
    ASSERT_TRUE(Motewerk::decodeTGA(&image, path.c_str(), nullptr));
    ASSERT_NE(image.imageData, nullptr);
    // Blue, green, red, alpha in the file; red, green, blue, alpha out.
    const Bytes file = tga(2, 2, 1, 32, 8);
    EXPECT_EQ(
        Bytes(image.imageData, image.imageData + 8),
        (Bytes{file[20], file[19], file[18], file[21], file[24], file[23], file[22], file[25]}));
    std::free(image.imageData);
    TextureImage refused{};
    EXPECT_FALSE(Motewerk::decodeTGA(&refused, "/nonexistent/sprite.tga", nullptr));
}

}  // namespace
