// Making sprite textures from decoded pixels in a core-profile context, and the projection
// helper.
#include <epoxy/gl.h>
#include <glintkit/gl3.h>
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core_context_fixture.h"

namespace {

using Gl3Texture = glintkit_gl3_test::CoreContextTest;

// The unpack settings a caller may have left, none of them the tight rows the upload needs.
struct Unpacking {
    GLint alignment, rowLength, skipRows, skipPixels, swapBytes, buffer;
};

// Starts from zeros, so a query that fails leaves a 0 to compare instead of an undefined value.
// Called once before the upload and once after; the two results must match field by field.
Unpacking readUnpacking() {
    Unpacking u = {};
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &u.alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &u.rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &u.skipRows);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &u.skipPixels);
    glGetIntegerv(GL_UNPACK_SWAP_BYTES, &u.swapBytes);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &u.buffer);
    return u;
}

// 24- and 32-bit images whose rows are not a multiple of 4 bytes long, uploaded under a
// caller's awkward unpack settings and a bound unpack buffer: the texture holds exactly the
// tight rows, in RGB8 or RGBA8 with linear filtering, and the settings and bindings are the
// caller's again.
TEST_F(Gl3Texture, UploadsTightRowsAndRestoresTheCallersSettings) {
    // One pixel layout per row: format is used for the read-back, internalFormat is what the GL
    // must report for the uploaded texture.
    struct Row {
        const char* name;
        std::uint32_t bpp;
        GLenum format;
        GLint internalFormat;
    };
    const Row rows[] = {{"24 bits", 24, GL_RGB, GL_RGB8}, {"32 bits", 32, GL_RGBA, GL_RGBA8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows of 3 pixels take 9 bytes at 24 bits and 12 at 32. Neither is a multiple of 8, the
        // alignment set below, so an upload that kept that alignment would read the second row
        // from the wrong place.
        const std::uint32_t width = 3, height = 2;
        std::vector<std::uint8_t> pixels(width * height * row.bpp / 8);
        // 13 is odd and there are at most 24 bytes, so no value repeats even after wrapping at
        // 256. A shifted, swapped or skipped byte therefore shows up in the comparison.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(17 + 13 * i);
        // Kept apart from the array handed to the upload, to prove that the source is not modified
        // and to compare with what the texture stores.
        const std::vector<std::uint8_t> original = pixels;

        GLuint callers[2] = {};
        glGenTextures(2, callers);
        // A binding other than 0, so that an upload which merely unbinds its texture is told apart
        // from one that restores the caller's.
        glBindTexture(GL_TEXTURE_2D, callers[0]);
        GLuint unpackBuffer = 0;
        glGenBuffers(1, &unpackBuffer);
        // While a buffer is bound here, the GL takes the pixel pointer of an upload as an offset
        // into that buffer, so the upload has to unbind it for the time of its call.
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer);
        // Left in force, these would start the 24-bit read at byte 30: a row of 7 pixels is 21
        // bytes, padded to 24, and skipping one row and two pixels gives 24 + 6. The image has
        // only 18 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 1);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 2);
        // Byte swapping does not affect single-byte components, so the pixels cannot reveal a
        // change to it; only the comparison of settings can.
        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_TRUE);
        const Unpacking before = readUnpacking();

        Motewerk::TextureImage image = {pixels.data(), row.bpp, width, height, 0};
        ASSERT_EQ(Motewerk::UploadGl3Texture(&image, nullptr), Motewerk::kResultDone);
        EXPECT_NE(image.texID, 0u);
        // The pixels stay the caller's: the upload neither replaces nor clears the pointer.
        EXPECT_EQ(image.imageData, pixels.data());
        EXPECT_EQ(pixels, original);

        const Unpacking after = readUnpacking();
        EXPECT_EQ(after.alignment, before.alignment);
        EXPECT_EQ(after.rowLength, before.rowLength);
        EXPECT_EQ(after.skipRows, before.skipRows);
        EXPECT_EQ(after.skipPixels, before.skipPixels);
        EXPECT_EQ(after.swapBytes, before.swapBytes);
        EXPECT_EQ(after.buffer, static_cast<GLint>(unpackBuffer));
        // Must be read before the test binds the new texture itself.
        GLint binding = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        EXPECT_EQ(binding, static_cast<GLint>(callers[0]));
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, image.texID);
        GLint internalFormat = 0, minFilter = 0, magFilter = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(internalFormat, row.internalFormat);
        // A new texture starts with a mipmapping minification filter, so GL_LINEAR here shows that
        // the upload set it.
        EXPECT_EQ(minFilter, GL_LINEAR);
        EXPECT_EQ(magFilter, GL_LINEAR);
        std::vector<std::uint8_t> stored(pixels.size());
        // Reading back obeys the pack settings, not the unpack ones still in force. At the default
        // alignment of 4, the second 9-byte row would start at byte 12 and end at 21, beyond the
        // 18-byte vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, row.format, GL_UNSIGNED_BYTE, stored.data());
        EXPECT_EQ(stored, original);

        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glDeleteBuffers(1, &unpackBuffer);
        glDeleteTextures(1, &image.texID);
        glDeleteTextures(2, callers);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// A core-profile program loads a sprite file without loadTGA: the core's decoder reads the
// pixels, the upload makes the texture, and the texture holds the file's pixels as red, green,
// blue, as loadTGA's would.
TEST_F(Gl3Texture, ASpriteFileDecodedByTheCoreUploadsAsLoadTgaWouldMakeIt) {
    const std::uint32_t width = 3, height = 2;
    // Width and height fill only the low byte of their two-byte fields, so both must stay below
    // 256. The braces accept them without a cast because they are constants that fit a byte.
    std::vector<std::uint8_t> file = {0, 0, 2, 0,     0, 0,      0, 0,  0,
                                      0, 0, 0, width, 0, height, 0, 24, 0};
    std::vector<std::uint8_t> expected;
    for (std::uint8_t i = 0; i < width * height; ++i) {
        const std::uint8_t blue = static_cast<std::uint8_t>(10 + i), green = 100,
                           red = static_cast<std::uint8_t>(200 + i);
        // The file stores blue first: pixel 0 is written as 10, 100, 200 and expected back as 200,
        // 100, 10. Blue and red differ in every pixel, so a missing swap is noticed.
        file.insert(file.end(), {blue, green, red});
        expected.insert(expected.end(), {red, green, blue});
    }
    const std::string path = ::testing::TempDir() + "core_profile_sprite.tga";
    // Binary mode matters: the first blue value is 10, the newline character, which a text stream
    // may expand on some platforms.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(file.data(), 1, file.size(), out);
    // Closing flushes the buffered bytes, so it has to come before the decoder opens the path.
    std::fclose(out);

    Motewerk::TextureImage image{};
    const char* message = nullptr;
    ASSERT_TRUE(Motewerk::decodeTGA(&image, path.c_str(), &message)) << message;
    ASSERT_EQ(Motewerk::UploadGl3Texture(&image, nullptr), Motewerk::kResultDone);
    // The decoded pixels belong to the caller. The texture has its own copy by now, so they can go
    // before the read-back.
    std::free(image.imageData);
    glBindTexture(GL_TEXTURE_2D, image.texID);
    std::vector<std::uint8_t> stored(expected.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, stored.data());
    EXPECT_EQ(stored, expected);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &image.texID);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// What cannot be a texture is refused before any GL object is made: texID and the binding are
// the caller's, and no GL error is left.
TEST_F(Gl3Texture, RefusesImagesThatCannotBeTextures) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    std::vector<std::uint8_t> pixels(64);
    struct Row {
        const char* name;
        bool data;
        std::uint32_t bpp, width, height;
        int result;
        std::string message;
    };
    // The smallest side that must be refused. Such an image claims far more bytes than the 64 in
    // pixels, so the refusal has to come before any pixel is read.
    const std::uint32_t over = static_cast<std::uint32_t>(largest) + 1;
    const std::string above =
        " pixels has a side above this GL's largest texture, " + std::to_string(largest);
    // Each row has a single fault. Faults of the image itself give kResultInvalid; a size that
    // only this GL's limit rules out gives kGl3ResultFailed.
    const Row rows[] = {
        {"no pixels", false, 32, 2, 2, Motewerk::kResultInvalid, "no pixels to make a texture of"},
        {"16 bits", true, 16, 2, 2, Motewerk::kResultInvalid,
         "16 bits per pixel: only 24 and 32 make a texture"},
        {"no width", true, 32, 0, 2, Motewerk::kResultInvalid, "an image of 0 x 2 pixels is empty"},
        {"no height", true, 24, 2, 0, Motewerk::kResultInvalid,
         "an image of 2 x 0 pixels is empty"},
        {"too wide", true, 32, over, 1, Motewerk::kGl3ResultFailed,
         "an image of " + std::to_string(over) + " x 1" + above},
        {"too tall", true, 24, 1, over, Motewerk::kGl3ResultFailed,
         "an image of 1 x " + std::to_string(over) + above}};
    GLuint callers = 0;
    glGenTextures(1, &callers);
    glBindTexture(GL_TEXTURE_2D, callers);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // 77 is a marker no upload here produced; finding it afterwards shows that a refusal
        // leaves texID alone.
        Motewerk::TextureImage image = {row.data ? pixels.data() : nullptr, row.bpp, row.width,
                                        row.height, 77};
        Motewerk::Gl3Error error;
        EXPECT_EQ(Motewerk::UploadGl3Texture(&image, &error), row.result);
        EXPECT_EQ(error.result, row.result);
        EXPECT_EQ(error.message, row.message);
        EXPECT_EQ(image.texID, 77u);
        GLint binding = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        EXPECT_EQ(binding, static_cast<GLint>(callers));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    glDeleteTextures(1, &callers);
}

// Needs no context, as the helper only fills an array. Column-major order puts the translation in
// elements 12 to 14.
TEST(WriteGl3OrthoProjection, MapsTheRectangleToClipSpaceColumnMajor) {
    struct Row {
        float left, right, bottom, top;
        std::array<float, 16> expected;
    };
    // In the second row the x scale is 2 / 20 = 0.1 and the y scale 2 / 10 = 0.2, with a y offset
    // of -(15 + 5) / 10 = -2. So y = 5 maps to 1 - 2 = -1 and y = 15 to 3 - 2 = 1.
    const Row rows[] = {
        {0, 640, 0, 480, {2.0f / 640, 0, 0, 0, 0, 2.0f / 480, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1}},
        {-10, 10, 5, 15, {0.1f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, -1, 0, 0, -2, 0, 1}}};
    for (const Row& row : rows) {
        std::array<float, 16> matrix;
        // No expected element is 42, so one the helper fails to write is caught, zeros included.
        matrix.fill(42.0f);
        Motewerk::WriteGl3OrthoProjection(row.left, row.right, row.bottom, row.top, matrix.data());
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(matrix[i], row.expected[i]) << "element " << i;
    }
}

}  // namespace
