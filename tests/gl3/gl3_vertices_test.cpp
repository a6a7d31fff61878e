// DrawGl3Vertices on a real 3.3 core-profile context: float corners at their place, the blend
// modes' pixels, the caller's blend state put back, refusals without GL calls.
#include <epoxy/gl.h>
#include <glintkit/gl3.h>
#include <gtest/gtest.h>

#include <vector>

#include "core_context_fixture.h"

namespace {

using glintkit_gl3_test::pixelAt;
using Motewerk::Gl3Blend;
using Motewerk::Gl3Vertex;

// An axis-aligned quad in one colour, corners in GenerateParticleQuads' order.
void addQuad(std::vector<Gl3Vertex>& quads, float left, float bottom, float right, float top,
             float r, float g, float b, float a) {
    quads.push_back({left, bottom, 0, 0, 0, r, g, b, a});
    quads.push_back({left, top, 0, 0, 1, r, g, b, a});
    quads.push_back({right, top, 0, 1, 1, r, g, b, a});
    quads.push_back({right, bottom, 0, 1, 0, r, g, b, a});
}

class Gl3Vertices : public glintkit_gl3_test::CoreContextTest {
  protected:
    void SetUp() override {
        CoreContextTest::SetUp();
        Motewerk::WriteGl3OrthoProjection(0, 640, 0, 480, projection_);
        Motewerk::Gl3Error error;
        ASSERT_EQ(Motewerk::CreateGl3Renderer(&renderer_, &error), Motewerk::kResultDone)
            << error.message;
    }
    void TearDown() override { Motewerk::DestroyGl3Renderer(renderer_); }

    int draw(Gl3Blend blend, const std::vector<Gl3Vertex>& quads) {
        return Motewerk::DrawGl3Vertices(renderer_, projection_, 0, blend, quads.data(),
                                         static_cast<int>(quads.size() / 4));
    }

    Motewerk::Gl3Renderer* renderer_ = nullptr;
    float projection_[16];
};

// Each mode over a grey background of (0.4, 0.4, 0.4, 1), a quad of (0.25, 0.5, 1, 0.5) drawn
// in it: the pixel the mode's function gives, within one level of rounding.
TEST_F(Gl3Vertices, EachBlendModeGivesItsFunctionsPixels) {
    struct Case {
        const char* name;
        Gl3Blend blend;
        float r, g, b;  // the expected colour, 0..1
    };
    // src (0.25, 0.5, 1) of alpha 0.5 over dst 0.4:
    const Case cases[] = {
        // The caller's (SRC_ALPHA, ONE_MINUS_SRC_ALPHA): src * 0.5 + dst * 0.5.
        {"caller's", Gl3Blend::Caller, 0.325f, 0.45f, 0.7f},
        // (SRC_ALPHA, ONE): src * 0.5 + dst.
        {"additive", Gl3Blend::Additive, 0.525f, 0.65f, 0.9f},
        // (ONE, ONE_MINUS_SRC_ALPHA): src + dst * 0.5, clamped.
        {"premultiplied", Gl3Blend::Premultiplied, 0.45f, 0.7f, 1.0f},
        // (DST_COLOR, ONE_MINUS_SRC_ALPHA): src * dst + dst * 0.5.
        {"multiply", Gl3Blend::Multiply, 0.3f, 0.4f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glClearColor(0.4f, 0.4f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<Gl3Vertex> quads;
        addQuad(quads, 100, 100, 140, 140, 0.25f, 0.5f, 1.0f, 0.5f);
        ASSERT_EQ(draw(c.blend, quads), Motewerk::kResultDone);
        const std::uint32_t pixel = pixelAt(glintkit_gl3_test::readFrame(), 120, 120);
        const float got[3] = {static_cast<float>(pixel >> 24) / 255.0f,
                              static_cast<float>((pixel >> 16) & 0xffu) / 255.0f,
                              static_cast<float>((pixel >> 8) & 0xffu) / 255.0f};
        const float want[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 1.5f / 255.0f) << "channel " << i;
    }
}

// Light adds up: two additive quads over black, each of 0.25 opacity 1, give 0.5 where they
// overlap and 0.25 beside.
TEST_F(Gl3Vertices, AdditivePixelsAdd) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<Gl3Vertex> quads;
    addQuad(quads, 100, 100, 160, 140, 0.25f, 0.25f, 0.25f, 1.0f);
    addQuad(quads, 130, 100, 190, 140, 0.25f, 0.25f, 0.25f, 1.0f);
    ASSERT_EQ(draw(Gl3Blend::Additive, quads), Motewerk::kResultDone);
    const std::vector<std::uint8_t> frame = glintkit_gl3_test::readFrame();
    EXPECT_EQ(pixelAt(frame, 115, 120) >> 24, 64u);
    EXPECT_EQ(pixelAt(frame, 145, 120) >> 24, 128u);
    EXPECT_EQ(pixelAt(frame, 175, 120) >> 24, 64u);
}

// Corners at a depth and texture coordinates between texels: a quad at z 0.5 is drawn (the
// orthographic projection keeps -1..1), one at z 2 is clipped away; a sheet's right half of a
// sprite whose left half is clear and right half opaque fills the whole quad.
TEST_F(Gl3Vertices, CornersKeepTheirDepthAndFloatTextureCoordinates) {
    const std::uint8_t texels[] = {255, 255, 255, 0, 255, 255, 255, 255};  // 2 x 1, RGBA
    Motewerk::TextureImage sprite = {const_cast<std::uint8_t*>(texels), 32, 2, 1, 0};
    ASSERT_EQ(Motewerk::UploadGl3Texture(&sprite, nullptr), Motewerk::kResultDone);
    glBindTexture(GL_TEXTURE_2D, sprite.texID);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const float r = 1, g = 1, b = 1, a = 1;
    const std::vector<Gl3Vertex> quads = {
        // The right half of the sprite (s from 0.5 to 1), at z 0.5.
        {100, 100, 0.5f, 0.5f, 0, r, g, b, a},
        {100, 140, 0.5f, 0.5f, 1, r, g, b, a},
        {140, 140, 0.5f, 1, 1, r, g, b, a},
        {140, 100, 0.5f, 1, 0, r, g, b, a},
        // Beyond the far plane.
        {200, 100, 2, 0, 0, r, g, b, a},
        {200, 140, 2, 0, 1, r, g, b, a},
        {240, 140, 2, 1, 1, r, g, b, a},
        {240, 100, 2, 1, 0, r, g, b, a},
    };
    ASSERT_EQ(Motewerk::DrawGl3Vertices(renderer_, projection_, sprite.texID, Gl3Blend::Caller,
                                        quads.data(), 2),
              Motewerk::kResultDone);
    const std::vector<std::uint8_t> frame = glintkit_gl3_test::readFrame();
    EXPECT_EQ(pixelAt(frame, 101, 101), 0xffffffffu);
    EXPECT_EQ(pixelAt(frame, 138, 138), 0xffffffffu);
    EXPECT_EQ(pixelAt(frame, 220, 120), 0u) << "a quad beyond the far plane was drawn";
    glDeleteTextures(1, &sprite.texID);
}

// The caller's blend, off or on with separate functions for colour and alpha, is what it was
// after a draw of every mode.
TEST_F(Gl3Vertices, PutsTheCallersBlendStateBack) {
    std::vector<Gl3Vertex> quads;
    addQuad(quads, 10, 10, 20, 20, 1, 1, 1, 1);
    for (const bool enabled : {false, true}) {
        for (const Gl3Blend blend :
             {Gl3Blend::Caller, Gl3Blend::Additive, Gl3Blend::Premultiplied, Gl3Blend::Multiply}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(blend)) + (enabled ? " on" : " off"));
            if (enabled)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_SRC_COLOR, GL_ZERO, GL_CONSTANT_ALPHA);
            ASSERT_EQ(draw(blend, quads), Motewerk::kResultDone);
            EXPECT_EQ(glIsEnabled(GL_BLEND), enabled ? GL_TRUE : GL_FALSE);
            const GLenum queries[] = {GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA,
                                      GL_BLEND_DST_ALPHA};
            const GLint expected[] = {GL_ONE_MINUS_DST_ALPHA, GL_SRC_COLOR, GL_ZERO,
                                      GL_CONSTANT_ALPHA};
            for (int i = 0; i < 4; ++i) {
                GLint value = 0;
                glGetIntegerv(queries[i], &value);
                EXPECT_EQ(value, expected[i]) << "query " << i;
            }
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Gl3Vertices, RefusesBadArgumentsWithoutAGlCall) {
    std::vector<Gl3Vertex> quads;
    addQuad(quads, 10, 10, 20, 20, 1, 1, 1, 1);
    using Motewerk::DrawGl3Vertices;
    using Motewerk::kResultInvalid;
    EXPECT_EQ(DrawGl3Vertices(nullptr, projection_, 0, Gl3Blend::Caller, quads.data(), 1),
              kResultInvalid);
    EXPECT_EQ(DrawGl3Vertices(renderer_, nullptr, 0, Gl3Blend::Caller, quads.data(), 1),
              kResultInvalid);
    EXPECT_EQ(DrawGl3Vertices(renderer_, projection_, 0, Gl3Blend::Caller, quads.data(), -1),
              kResultInvalid);
    EXPECT_EQ(DrawGl3Vertices(renderer_, projection_, 0, Gl3Blend::Caller, nullptr, 1),
              kResultInvalid);
    EXPECT_EQ(DrawGl3Vertices(renderer_, projection_, 0, static_cast<Gl3Blend>(7), quads.data(), 1),
              kResultInvalid);
    EXPECT_EQ(DrawGl3Vertices(renderer_, projection_, 0, Gl3Blend::Caller, nullptr, 0),
              Motewerk::kResultDone);
    EXPECT_EQ(pixelAt(glintkit_gl3_test::readFrame(), 15, 15), 0u) << "a refused call drew";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
