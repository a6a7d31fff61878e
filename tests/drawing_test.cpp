// Drawing one particle on the headless GL context, checked through what GL reads back: the
// pixels, the model-view matrix, the texture binding and the calls that reached GL.
#include <GL/gl.h>
#include <dlfcn.h>
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl_call_counter.h"
#include "gl_test_fixture.h"

namespace {

using glintkit_test::Rgba;
using Motewerk::Particle;
using Motewerk::Particles;

struct Colour {
    float r, g, b, a;
};

constexpr Colour kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kBlack{0, 0, 0, 0};
constexpr Rgba kWhitePixel{255, 255, 255, 255};

class DrawParticleTest : public glintkit_test::GlTest {
  protected:
    Particles emitter;
    Particle* particle = nullptr;

    // A one-particle pool whose particle is then placed, sized and coloured by hand.
    void SetUp() override {
        glintkit_test::GlTest::SetUp();
        ASSERT_EQ(Motewerk::InitParticle(50, 40, 1, 0.0f, 5, {0, 0, 0, 1}, {1, 1}, {1, 1}, {1, 1},
                                         1.0f, {0, 0}, {0, 0}, 0, false, &emitter),
                  Motewerk::kResultDone);
        particle = emitter.head;
    }

    void draw(float x, float y, int size, Colour colour, unsigned int texture = 0) {
        particle->x = x;
        particle->y = y;
        particle->z = 0.0f;
        particle->width = particle->height = size;
        particle->r = colour.r;
        particle->g = colour.g;
        particle->b = colour.b;
        particle->a = colour.a;
        emitter.current = particle;
        EXPECT_EQ(Motewerk::DrawParticle(&texture, &emitter), Motewerk::kResultDone);
    }
};

// A 2 x 2 texture with nearest filtering, texels listed bottom row first.
GLuint makeTexture(const std::vector<Rgba>& texels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return name;
}

GLint boundTexture() {
    GLint name = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

// ---------------------------------------------------------------------------------------------
// Pixels
// ---------------------------------------------------------------------------------------------

struct CoverageCase {
    const char* name;
    float x, y;
    int size;
    int left, right, bottom, top;  // inclusive pixel rectangle expected lit
};

const CoverageCase kCoverageCases[] = {
    {"size 5 off the pixel centres", 320.25f, 100.25f, 5, 318, 322, 98, 102},
    // The edges at 317.5 and 322.5 pass through pixel centres; Mesa's fill rule keeps the left
    // and bottom ones.
    {"size 5 with edges through pixel centres", 320.0f, 100.0f, 5, 317, 321, 97, 101},
    {"even size 4", 200.25f, 300.25f, 4, 198, 201, 298, 301},
    {"size 1", 10.25f, 10.25f, 1, 10, 10, 10, 10},
};

TEST_F(DrawParticleTest, LightsExactlyThePixelsOfItsSquare) {
    for (const CoverageCase& c : kCoverageCases) {
        SCOPED_TRACE(c.name);
        glintkit_test::resetDemoState();
        draw(c.x, c.y, c.size, kOpaqueWhite);
        const std::vector<Rgba> frame = glintkit_test::readFramebuffer();
        const int side = c.right - c.left + 1;
        EXPECT_EQ(glintkit_test::countLit(frame), side * (c.top - c.bottom + 1));
        for (int y = c.bottom - 2; y <= c.top + 2; ++y) {
            for (int x = c.left - 2; x <= c.right + 2; ++x) {
                const bool inside = x >= c.left && x <= c.right && y >= c.bottom && y <= c.top;
                const Rgba expected = inside ? kWhitePixel : kBlack;
                EXPECT_EQ(glintkit_test::pixelAt(frame, x, y), expected)
                    << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

struct ColourCase {
    const char* name;
    bool opaqueRedUnderneath;
    Colour colour;
    Rgba expected;
    int tolerance;  // blending in 8 bits may round either way
};

// Texture name 0 never holds an image, so the square shows the plain particle colour, blended
// with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) over what the framebuffer holds.
const ColourCase kColourCases[] = {
    {"opaque", false, {0.2f, 0.6f, 1.0f, 1.0f}, {51, 153, 255, 255}, 0},
    {"half transparent over black", false, {1.0f, 1.0f, 1.0f, 0.5f}, {128, 128, 128, 64}, 1},
    {"half transparent green over red", true, {0.0f, 1.0f, 0.0f, 0.5f}, {128, 128, 0, 191}, 1},
};

TEST_F(DrawParticleTest, TextureZeroDrawsThePlainParticleColourBlended) {
    for (const ColourCase& c : kColourCases) {
        SCOPED_TRACE(c.name);
        glintkit_test::resetDemoState();
        if (c.opaqueRedUnderneath)
            draw(320.25f, 100.25f, 5, {1.0f, 0.0f, 0.0f, 1.0f});
        draw(320.25f, 100.25f, 5, c.colour);
        const std::vector<Rgba> frame = glintkit_test::readFramebuffer();
        EXPECT_EQ(glintkit_test::countLit(frame), 25);
        for (int y = 98; y <= 102; ++y) {
            for (int x = 318; x <= 322; ++x) {
                const Rgba got = glintkit_test::pixelAt(frame, x, y);
                SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ") is " << +got.r
                                                << " " << +got.g << " " << +got.b << " " << +got.a);
                EXPECT_LE(std::abs(got.r - c.expected.r), c.tolerance);
                EXPECT_LE(std::abs(got.g - c.expected.g), c.tolerance);
                EXPECT_LE(std::abs(got.b - c.expected.b), c.tolerance);
                EXPECT_LE(std::abs(got.a - c.expected.a), c.tolerance);
            }
        }
    }
}

// Texture coordinates (0, 0), (0, 1), (1, 0), (1, 1) go to the bottom-left, top-left,
// bottom-right and top-right corners, so each quarter of the square shows one texel.
TEST_F(DrawParticleTest, MapsTheNamedTextureCornerToCorner) {
    const Rgba red{255, 0, 0, 255};
    const Rgba green{0, 255, 0, 255};
    const Rgba blue{0, 0, 255, 255};
    const Rgba white{255, 255, 255, 255};
    const GLuint texture = makeTexture({red, green, blue, white});
    glBindTexture(GL_TEXTURE_2D, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    // Size 20 at (320.25, 100.25) lights 310..329 x 90..109.
    draw(320.25f, 100.25f, 20, kOpaqueWhite, texture);
    const std::vector<Rgba> frame = glintkit_test::readFramebuffer();
    EXPECT_EQ(glintkit_test::countLit(frame), 400);
    EXPECT_EQ(glintkit_test::pixelAt(frame, 313, 93), red);
    EXPECT_EQ(glintkit_test::pixelAt(frame, 326, 93), green);
    EXPECT_EQ(glintkit_test::pixelAt(frame, 313, 106), blue);
    EXPECT_EQ(glintkit_test::pixelAt(frame, 326, 106), white);
}

// ---------------------------------------------------------------------------------------------
// GL state after a draw
// ---------------------------------------------------------------------------------------------

TEST_F(DrawParticleTest, LeavesTheIdentityModelViewMatrixWhateverTheCallerSet) {
    glTranslatef(50.0f, 60.0f, 0.0f);
    glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
    GLint stackDepth = -1;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &stackDepth);

    draw(320.25f, 100.25f, 5, kOpaqueWhite);

    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0f : 0.0f) << "element " << i;
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLint depthAfter = -1;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, stackDepth) << "every push is popped";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawParticleTest, RestoresTheCallersTextureBinding) {
    const GLuint callers =
        makeTexture({{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}});
    const GLuint particles =
        makeTexture({{9, 9, 9, 255}, {9, 9, 9, 255}, {9, 9, 9, 255}, {9, 9, 9, 255}});
    struct Case {
        GLuint bound;
        GLuint drawnWith;
    };
    for (const Case c : {Case{callers, particles}, Case{callers, 0}, Case{0, particles}}) {
        SCOPED_TRACE(testing::Message() << "bound " << c.bound << ", drawn with " << c.drawnWith);
        glBindTexture(GL_TEXTURE_2D, c.bound);
        draw(320.25f, 100.25f, 5, kOpaqueWhite, c.drawnWith);
        EXPECT_EQ(boundTexture(), static_cast<GLint>(c.bound));
    }
}

// ---------------------------------------------------------------------------------------------
// The calls that reach GL
// ---------------------------------------------------------------------------------------------

// The counting definitions sit in this executable; the library's imports must resolve to them,
// or the counts below would say nothing about the library.
#if defined(GLINTKIT_STATIC_ARCHIVE)
// The gl* functions that the objects of a static glintkit archive call, as nm lists them.
std::vector<std::string> archiveGlImports() {
    std::vector<std::string> names;
    const std::string command = std::string("'") + GLINTKIT_NM +
                                "' --undefined-only --format=just-symbols '" +
                                GLINTKIT_STATIC_ARCHIVE + "'";
    FILE* nm = popen(command.c_str(), "r");
    if (nm == nullptr)
        return names;
    char line[256];
    while (std::fgets(line, sizeof line, nm) != nullptr) {
        std::string name(line);
        name.erase(name.find_last_not_of("\r\n") + 1);
        if (name.size() > 2 && name.compare(0, 2, "gl") == 0 &&
            std::isupper(static_cast<unsigned char>(name[2])) &&
            std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    pclose(nm);
    return names;
}
#endif

TEST(GlCallCounter, CountsEveryGlEntryPointTheLibraryImports) {
#if defined(GLINTKIT_STATIC_ARCHIVE)
    // Linked in statically, the library's GL calls bind to the counting definitions when the
    // test is linked; the archive says which functions those are.
    const std::vector<std::string> imports = archiveGlImports();
#else
    const std::vector<std::string> imports = glintkit_test::libraryGlImports();
#endif
    ASSERT_NE(std::find(imports.begin(), imports.end(), "glBegin"), imports.end())
        << "the library's dynamic symbol table was not read";
    for (const std::string& name : imports) {
        SCOPED_TRACE(name);
        void* counting = glintkit_test::countingDefinition(name);
        EXPECT_NE(counting, nullptr) << "add " << name << " to the counted GL calls";
        EXPECT_EQ(dlsym(RTLD_DEFAULT, name.c_str()), counting)
            << "the dynamic linker does not resolve it to the counting definition";
    }
}

TEST_F(DrawParticleTest, OneDrawMakesOneBeginEndPairOnePushPopAndOneBind) {
    glintkit_test::resetGlCalls();
    draw(320.0f, 100.0f, 5, kOpaqueWhite, 0);
    EXPECT_EQ(glintkit_test::glCalls("glBegin"), 1);
    EXPECT_EQ(glintkit_test::glCalls("glEnd"), 1);
    EXPECT_EQ(glintkit_test::glCalls("glPushAttrib"), 1);
    EXPECT_EQ(glintkit_test::glCalls("glPopAttrib"), 1);
    EXPECT_EQ(glintkit_test::boundTextureNames(), std::vector<unsigned>{0u});
    EXPECT_EQ(glintkit_test::glCalls("glVertex2f"), 4);
    EXPECT_EQ(glintkit_test::glCalls("glTexCoord2f"), 4);
    // The counted calls were forwarded: GL drew the square.
    EXPECT_EQ(glintkit_test::countLit(glintkit_test::readFramebuffer()), 25);
}

}  // namespace
