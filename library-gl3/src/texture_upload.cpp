// Making a sprite texture from decoded pixels in a core-profile or ES context.
#include <glintkit/gl3.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "failure.h"
#include "gl_api.h"

namespace Motewerk {
namespace {

// A GL keeps at most one flag per error kind, so a handful of reads empties the queue; the
// bound keeps a broken context from looping forever.
void clearGlErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// The unpack state an upload depends on, saved, set for tightly packed rows read from client
// memory, and put back afterwards.
class TightUnpacking {
  public:
    // Each setting is read before it is changed, so that the destructor can give the caller its
    // own value back. The object must be made and destroyed with the same context current.
    TightUnpacking() {
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer_);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment_);
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength_);
        glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows_);
        glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels_);
        // With a buffer bound here, glTexImage2D would take its pixel pointer as an offset into
        // that buffer instead of an address in client memory.
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        // Rows follow each other without padding: three RGB pixels take 9 bytes, where an
        // alignment of 4 would make the GL step 12 bytes to the next row and shear the picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Zero makes the GL take the row length from the width given to the upload; a caller's
        // leftover value would stride over the wrong number of pixels.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
#if !defined(__EMSCRIPTEN__)
        // Desktop GL only: ES has neither setting.
        if (!gl3_detail::contextIsEs()) {
            glGetIntegerv(GL_UNPACK_SWAP_BYTES, &swapBytes_);
            glGetIntegerv(GL_UNPACK_LSB_FIRST, &lsbFirst_);
            glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
            glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
        }
#endif
    }
    ~TightUnpacking() {
#if !defined(__EMSCRIPTEN__)
        if (!gl3_detail::contextIsEs()) {
            glPixelStorei(GL_UNPACK_SWAP_BYTES, swapBytes_);
            glPixelStorei(GL_UNPACK_LSB_FIRST, lsbFirst_);
        }
#endif
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels_);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows_);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment_);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer_));
    }
    TightUnpacking(const TightUnpacking&) = delete;
    TightUnpacking& operator=(const TightUnpacking&) = delete;

  private:
    GLint unpackBuffer_ = 0;
    GLint alignment_ = 4;
    GLint rowLength_ = 0;
    GLint skipRows_ = 0;
    GLint skipPixels_ = 0;
#if !defined(__EMSCRIPTEN__)
    GLint swapBytes_ = GL_FALSE;
    GLint lsbFirst_ = GL_FALSE;
#endif
};

}  // namespace

// Checks the image before creating anything in the GL, uploads it as level 0 of a new texture and
// puts the caller's 2D binding back on success and failure alike. texID is written only on
// success, and nothing here keeps the name afterwards.
int UploadGl3Texture(TextureImage* image, Gl3Error* error) {
    if (image == nullptr || image->imageData == nullptr)
        return gl3_detail::fail(error, kResultInvalid, "no pixels to make a texture of");
    if (image->bpp != 24 && image->bpp != 32) {
        return gl3_detail::fail(
            error, kResultInvalid,
            std::to_string(image->bpp) + " bits per pixel: only 24 and 32 make a texture");
    }
    const std::string size = std::to_string(image->width) + " x " + std::to_string(image->height);
    if (image->width == 0 || image->height == 0)
        return gl3_detail::fail(error, kResultInvalid, "an image of " + size + " pixels is empty");
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // Once both sides are within this limit, which is itself a GLint, the casts to GLsizei below
    // cannot overflow.
    if (image->width > static_cast<std::uint32_t>(largest) ||
        image->height > static_cast<std::uint32_t>(largest)) {
        return gl3_detail::fail(error, kGl3ResultFailed,
                                "an image of " + size + " pixels has a side above this GL's " +
                                    "largest texture, " + std::to_string(largest));
    }

    GLint callerBinding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &callerBinding);
    // Errors raised before this call are not the upload's.
    clearGlErrors();
    const bool rgb = image->bpp == 24;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter reads mipmaps; with level 0 alone the texture would be
    // incomplete and would not sample the image.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    {
        // The inner scope ends right after the upload, so the caller's unpack state is back before
        // the error is read.
        const TightUnpacking unpacking;
        glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, static_cast<GLsizei>(image->width),
                     static_cast<GLsizei>(image->height), 0, rgb ? GL_RGB : GL_RGBA,
                     GL_UNSIGNED_BYTE, image->imageData);
    }
    const GLenum glError = glGetError();
    // The binding goes back before any deletion: deleting a texture that is still bound would
    // reset the binding to 0.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(callerBinding));
    if (name == 0 || glError != GL_NO_ERROR) {
        clearGlErrors();
        if (name != 0)
            glDeleteTextures(1, &name);
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned int>(glError));
        return gl3_detail::fail(
            error, kGl3ResultFailed,
            name == 0 ? std::string("the GL gave no texture name")
                      : "the GL refused the " + size + " texture (GL error " + code + ")");
    }
    image->texID = name;
    return kResultDone;
}

}  // namespace Motewerk
