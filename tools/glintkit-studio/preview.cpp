#include "preview.h"

#include <GL/gl.h>

#include <algorithm>

namespace glintkit_studio {

namespace {

// The kept picture lives in the lower left of a power-of-two texture, which plain GL 1.1
// accepts.
constexpr int kTextureWidth = 1024;
constexpr int kTextureHeight = 512;

}  // namespace

void Preview::create() {
    glGenTextures(1, &picture_);
    glBindTexture(GL_TEXTURE_2D, picture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kTextureWidth, kTextureHeight, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    havePicture_ = false;
}

void Preview::destroy() {
    glDeleteTextures(1, &picture_);
    picture_ = 0;
}

void Preview::beginEffect() {
    glViewport(0, 0, kWidth, kHeight);
    glScissor(0, 0, kWidth, kHeight);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, 0, 5);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void Preview::keepPicture() {
    glBindTexture(GL_TEXTURE_2D, picture_);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kWidth, kHeight);
    glBindTexture(GL_TEXTURE_2D, 0);
    havePicture_ = true;
}

void Preview::drawKeptPicture() {
    if (!havePicture_)
        return;
    // Copied back unchanged: no blending with the cleared area, no colour modulation, texels
    // centred on pixels.
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, picture_);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float right = static_cast<float>(kWidth) / kTextureWidth;
    const float top = static_cast<float>(kHeight) / kTextureHeight;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(right, 0.0f);
    glVertex2f(static_cast<float>(kWidth), 0.0f);
    glTexCoord2f(right, top);
    glVertex2f(static_cast<float>(kWidth), static_cast<float>(kHeight));
    glTexCoord2f(0.0f, top);
    glVertex2f(0.0f, static_cast<float>(kHeight));
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
}

std::vector<std::uint8_t> Preview::readPixels() const {
    const std::size_t row = static_cast<std::size_t>(kWidth) * 3;
    std::vector<std::uint8_t> bottomUp(row * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * (kHeight - 1 - y)), row,
                    topDown.begin() + static_cast<std::ptrdiff_t>(row * y));
    return topDown;
}

void Preview::endEffect(int windowWidth, int windowHeight) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool Preview::contains(int windowHeight, int x, int y) {
    return x >= 0 && x < kWidth && y >= windowHeight - kHeight && y < windowHeight;
}

}  // namespace glintkit_studio
