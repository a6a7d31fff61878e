// Uploading decoded pixels as a GL texture.
#include "tga_upload.h"

#include <GL/gl.h>

namespace Motewerk {
namespace detail {
namespace {

// A GL keeps at most one flag per error kind, so a handful of reads empties the queue; the
// bound keeps a broken context from looping forever.
void clearGlErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Makes the upload read rows tightly packed from the start of imageData, whatever the
// caller's unpack settings; glPopClientAttrib puts them back.
void useTightUnpacking() {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

}  // namespace

bool uploadTexture(TextureImage* texture) {
    GLint callerBinding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &callerBinding);
    // Errors raised before this call are not the loader's.
    clearGlErrors();

    const GLenum format = texture->bpp == 24 ? GL_RGB : GL_RGBA;
    GLuint name = 0;
    glGenTextures(1, &name);
    // Without a current context the GL hands out no name; nothing has been changed yet.
    if (name == 0)
        return false;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, 9729.0f);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, 9729.0f);
    useTightUnpacking();
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(texture->width),
                 static_cast<GLsizei>(texture->height), 0, format, GL_UNSIGNED_BYTE,
                 texture->imageData);
    glPopClientAttrib();

    if (glGetError() != GL_NO_ERROR) {
        clearGlErrors();
        glDeleteTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(callerBinding));
        return false;
    }
    texture->texID = name;
    return true;
}

}  // namespace detail
}  // namespace Motewerk
