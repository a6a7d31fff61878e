/*
 * Draws an effect into a texture off screen and copies that texture into the window. create has to
 * succeed first, as it looks up the GL calls and makes the texture and the framebuffer the other
 * methods use. For a frame, beginEffect and endEffect enclose the drawing of the effect, and show
 * then puts the texture on the window. beginEffect notes the outer framebuffer binding in
 * outerFramebuffer_ and endEffect goes back to it, so the two belong together in that order.
 */
#include "preview.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <glintkit_support/demo_state.h>
#include <glintkit_support/read_back.h>

namespace glintkit_studio {

// The entry points are null until create has filled them in, so nothing may bind the framebuffer
// before that.
struct Preview::Calls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
};

namespace {

template <typename F>
bool lookUp(GlProcLookup lookup, F* f, const char* name) {
    *f = reinterpret_cast<F>(lookup(name));
    return *f != nullptr;
}

}  // namespace

Preview::Preview() : gl_(new Calls) {}

Preview::~Preview() {
    delete gl_;
}

std::string Preview::create(GlProcLookup lookup) {
    // The look-up stops at the first missing name, before any GL object has been made.
    if (!lookUp(lookup, &gl_->genFramebuffers, "glGenFramebuffers") ||
        !lookUp(lookup, &gl_->deleteFramebuffers, "glDeleteFramebuffers") ||
        !lookUp(lookup, &gl_->bindFramebuffer, "glBindFramebuffer") ||
        !lookUp(lookup, &gl_->framebufferTexture2D, "glFramebufferTexture2D") ||
        !lookUp(lookup, &gl_->checkFramebufferStatus, "glCheckFramebufferStatus"))
        return "the GL has no framebuffer objects";
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outerFramebuffer_);
    glGenTextures(1, &picture_);
    glBindTexture(GL_TEXTURE_2D, picture_);
    // The texture has a single level; GL's default minifying filter expects mipmaps and would
    // leave it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl_->genFramebuffers(1, &framebuffer_);
    gl_->bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_->framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_, 0);
    const bool complete = gl_->checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The storage was allocated without data, so its content is undefined until this clear. It
    // must come before the outer binding is restored, or it would wipe the window instead.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    gl_->bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outerFramebuffer_));
    if (!complete)
        return "no 640 x 480 RGBA8 framebuffer can be made";
    return "";
}

void Preview::destroy() {
    // A nonzero name means the look-ups succeeded, so the call below is not null even when create
    // gave up early. glDeleteTextures ignores a zero name and needs no such check.
    if (framebuffer_ != 0)
        gl_->deleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &picture_);
    framebuffer_ = 0;
    picture_ = 0;
}

void Preview::beginEffect() {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outerFramebuffer_);
    gl_->bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // A scissor rectangle still enabled would limit the clear below to part of the picture.
    glDisable(GL_SCISSOR_TEST);
    glintkit_support::setDemoState(kWidth, kHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // What the panel's drawing may have changed in between.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void Preview::endEffect() {
    gl_->bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outerFramebuffer_));
}

void Preview::show(int windowWidth, int windowHeight) {
    // Viewport and projection both measure 640 x 480, so one unit is one window pixel and the quad
    // is neither scaled nor shifted.
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Copied unchanged: no blending, no colour modulation, texels centred on pixels.
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture_);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(static_cast<float>(kWidth), 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(static_cast<float>(kWidth), static_cast<float>(kHeight));
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, static_cast<float>(kHeight));
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

std::vector<std::uint8_t> Preview::readPixels() {
    // The binding is kept in a local, so that reading pixels leaves the one saved by beginEffect
    // alone.
    GLint outer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &outer);
    gl_->bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    std::vector<std::uint8_t> topDown;
    glintkit_support::readPixelsTopDown(kWidth, kHeight, &topDown);
    gl_->bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(outer));
    return topDown;
}

bool Preview::contains(int windowHeight, int x, int y) {
    // Window rows count from the top while the picture sits at the bottom: in a window 720 high it
    // covers rows 240 to 719, which effectY turns into 479 to 0.
    return x >= 0 && x < kWidth && y >= windowHeight - kHeight && y < windowHeight;
}

}  // namespace glintkit_studio
