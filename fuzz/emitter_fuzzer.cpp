// Drives one emitter through arbitrary configurations and a few hundred steps of pool
// operations and frames of both drawing calls and of the quads call. The GL entry points the frames
// call are defined here and draw nothing, but they check what they are given: every begin has its
// end and four vertices, every push its pop within the frame, and every vertex of an array draw is
// read. Every value the input gives goes in as it is, except where a random roll would need a huge
// number of draws to finish (a range whose upper end is far from zero and whose width is tiny);
// those are narrowed so that one roll stays short.
#include <GL/gl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <glintkit/glintkit.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "GL misuse: %s\n", what);
        std::abort();
    }
}

// What the frame has asked of the GL so far.
struct GlState {
    int attributeDepth = 0;
    int clientAttributeDepth = 0;
    int matrixDepth = 0;
    bool inBegin = false;
    int verticesInBegin = 0;
    const GLvoid* vertexArray = nullptr;
    const GLvoid* texCoordArray = nullptr;
    const GLvoid* colourArray = nullptr;
    std::size_t texCoordSize = 0;
    GLsizei vertexStride = 0;
    GLsizei texCoordStride = 0;
    GLsizei colourStride = 0;
} gl;

// Sums what an array draw reads, so AddressSanitizer sees every byte of every vertex.
volatile float readBack;

void readArray(const GLvoid* array, GLsizei stride, int components, std::size_t componentSize,
               GLsizei count) {
    require(array != nullptr, "array draw without its pointer");
    const auto* bytes = static_cast<const unsigned char*>(array);
    const std::size_t step = stride != 0 ? static_cast<std::size_t>(stride)
                                         : componentSize * static_cast<std::size_t>(components);
    float sum = 0.0f;
    for (GLsizei v = 0; v < count; ++v) {
        for (int c = 0; c < components; ++c) {
            unsigned char value[sizeof(GLfloat)] = {};
            std::memcpy(value, bytes + static_cast<std::size_t>(v) * step + componentSize * c,
                        componentSize);
            sum += static_cast<float>(value[0]);
        }
    }
    readBack = sum;
}

}  // namespace

// The GL entry points the frame calls, in place of the GL library's.
extern "C" {
void glPushAttrib(GLbitfield) {
    ++gl.attributeDepth;
}
void glPopAttrib() {
    require(--gl.attributeDepth >= 0, "attribute pop without push");
}
void glPushClientAttrib(GLbitfield) {
    ++gl.clientAttributeDepth;
}
void glPopClientAttrib() {
    require(--gl.clientAttributeDepth >= 0, "client attribute pop without push");
}
void glBindTexture(GLenum, GLuint) {}
void glTranslatef(GLfloat, GLfloat, GLfloat) {}
void glPushMatrix() {
    ++gl.matrixDepth;
}
void glPopMatrix() {
    require(--gl.matrixDepth >= 0, "matrix pop without push");
}
void glLoadIdentity() {}
void glColor4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void glBegin(GLenum) {
    require(!gl.inBegin, "nested begin");
    gl.inBegin = true;
    gl.verticesInBegin = 0;
}
void glEnd() {
    require(gl.inBegin, "end without begin");
    require(gl.verticesInBegin == 4, "a square of four vertices");
    gl.inBegin = false;
}
void glTexCoord2f(GLfloat, GLfloat) {}
void glVertex2f(GLfloat, GLfloat) {
    require(gl.inBegin, "vertex outside begin and end");
    ++gl.verticesInBegin;
}
void glEnableClientState(GLenum) {}
void glDisableClientState(GLenum) {}
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    require(size == 2 && type == GL_FLOAT, "two float vertex components");
    gl.vertexArray = pointer;
    gl.vertexStride = stride;
}
void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    require(size == 2 && (type == GL_FLOAT || type == GL_SHORT), "two texture coordinates");
    gl.texCoordSize = type == GL_FLOAT ? sizeof(GLfloat) : sizeof(GLshort);
    gl.texCoordArray = pointer;
    gl.texCoordStride = stride;
}
void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    require(size == 4 && type == GL_FLOAT, "four float colour components");
    gl.colourArray = pointer;
    gl.colourStride = stride;
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    require(mode == GL_QUADS && first == 0 && count > 0 && count % 4 == 0, "whole quads");
    readArray(gl.vertexArray, gl.vertexStride, 2, sizeof(GLfloat), count);
    readArray(gl.texCoordArray, gl.texCoordStride, 2, gl.texCoordSize, count);
    readArray(gl.colourArray, gl.colourStride, 4, sizeof(GLfloat), count);
}
}

namespace {

using Motewerk::Particle;
using Motewerk::Particles;

constexpr int kSteps = 300;
constexpr std::int32_t kMaxPoolSize = 64;
// Expected number of rand() draws one roll may take.
constexpr std::int64_t kMaxDrawsPerRoll = 64;

// A roll draws from 1..upper until it reaches lower (at most upper), so it takes
// upper / (upper - lower + 1) draws on average; a lower bound that would take more than
// kMaxDrawsPerRoll is lowered to the highest one that does not.
std::int64_t boundedLower(std::int64_t upper, std::int64_t lower) {
    const std::int64_t reached = lower > upper ? upper : lower;
    if (upper < 1 || reached <= 1 || upper / (upper - reached + 1) <= kMaxDrawsPerRoll) {
        return lower;
    }
    return upper - upper / kMaxDrawsPerRoll;
}

// Life roll: an upper bound below minLife rolls on minLife itself, which takes minLife draws;
// such an unsound pair is kept unsound with a small minLife.
void boundLife(std::int32_t* maxLife, std::int32_t* minLife) {
    if (*minLife < 1)
        return;
    if (*maxLife < *minLife) {
        if (*minLife > kMaxDrawsPerRoll)
            *minLife = 1 + *minLife % kMaxDrawsPerRoll;
        return;
    }
    *minLife = static_cast<std::int32_t>(boundedLower(*maxLife, *minLife));
}

// Speed roll on one axis, on the negated bounds when the upper one is negative; a lower bound
// past the upper one rolls on the upper one, and the negation of INT32_MIN is INT32_MAX.
void boundSpeed(std::int32_t* upper, std::int32_t* lower) {
    if (*upper == 0)
        return;
    const std::int64_t sign = *upper < 0 ? -1 : 1;
    std::int64_t u = sign * std::int64_t{*upper};
    const std::int64_t l = sign * std::int64_t{*lower};
    if (u > std::numeric_limits<std::int32_t>::max())
        u = std::numeric_limits<std::int32_t>::max();
    if (l > u && u > kMaxDrawsPerRoll) {
        // Unsound, and kept so: the roll then needs to hit u exactly.
        *upper = static_cast<std::int32_t>(sign * (1 + u % kMaxDrawsPerRoll));
        return;
    }
    *lower = static_cast<std::int32_t>(sign * boundedLower(u, l));
}

struct Configuration {
    std::int32_t maxLife, minLife, particleCount, maxSize, drag;
    float gravity, alpha;
    Motewerk::particleOrigin origin;
    Motewerk::particleColor red, green, blue;
    Motewerk::particleVelocity maxVelocity, minVelocity;
    bool userFlag;
};

Configuration readConfiguration(FuzzedDataProvider& in) {
    Configuration c{};
    c.maxLife = in.ConsumeIntegral<std::int32_t>();
    c.minLife = in.ConsumeIntegral<std::int32_t>();
    c.particleCount = in.ConsumeIntegralInRange<std::int32_t>(-2, kMaxPoolSize);
    c.maxSize = in.ConsumeIntegral<std::int32_t>();
    c.drag = in.ConsumeIntegral<std::int32_t>();
    c.gravity = in.ConsumeFloatingPoint<float>();
    c.alpha = in.ConsumeFloatingPoint<float>();
    c.origin = {in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>(),
                in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>()};
    c.red = {in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>()};
    c.green = {in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>()};
    c.blue = {in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>()};
    c.maxVelocity = {in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>()};
    c.minVelocity = {in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>()};
    c.userFlag = in.ConsumeBool();
    boundLife(&c.maxLife, &c.minLife);
    boundSpeed(&c.maxVelocity.x, &c.minVelocity.x);
    boundSpeed(&c.maxVelocity.y, &c.minVelocity.y);
    return c;
}

void initFrom(const Configuration& c, Particles* particles) {
    Motewerk::InitParticle(c.maxLife, c.minLife, c.particleCount, c.gravity, c.maxSize, c.origin,
                           c.red, c.green, c.blue, c.alpha, c.maxVelocity, c.minVelocity, c.drag,
                           c.userFlag, particles);
}

// Stores a configuration straight into the members, sound or not, as a caller may.
void setByHand(const Configuration& c, Particles* particles) {
    particles->maxLife = c.maxLife;
    particles->minLife = c.minLife;
    particles->maxSize = c.maxSize;
    particles->gravity = c.gravity;
    particles->alpha = c.alpha;
    particles->drag = static_cast<float>(c.drag) / 1000.0f;
    particles->origin = c.origin;
    particles->red = c.red;
    particles->green = c.green;
    particles->blue = c.blue;
    particles->maxVelocity = c.maxVelocity;
    particles->minVelocity = c.minVelocity;
}

// One frame through either drawing call; each leaves the GL as it found it.
void frame(Particles* particles, bool batched, unsigned int texture) {
    const int result = batched ? Motewerk::GenerateBatchedParticle(&texture, particles)
                               : Motewerk::GenerateParticle(&texture, particles);
    require(
        result == (particles->head == nullptr ? Motewerk::kResultRefused : Motewerk::kResultDone),
        "a frame is refused exactly when the pool is empty");
    require(gl.attributeDepth == 0 && gl.clientAttributeDepth == 0 && gl.matrixDepth == 0 &&
                !gl.inBegin,
            "the frame pops what it pushed and ends what it began");
}

// One frame through the quads call, into an array of exactly maxQuads quads (possibly too
// small), so that AddressSanitizer sees any write past it.
void quadsFrame(Particles* particles, int maxQuads) {
    std::vector<Motewerk::ParticleVertex> vertices(static_cast<std::size_t>(maxQuads) *
                                                   Motewerk::kVerticesPerQuad);
    const int quads = Motewerk::GenerateParticleQuads(vertices.data(), maxQuads, particles);
    if (quads < 0 || quads > maxQuads) {
        std::fprintf(stderr, "the quads call wrote %d quads into room for %d\n", quads, maxQuads);
        std::abort();
    }
}

// current at the particle of the given index, or null past the end.
void pointAt(Particles* particles, int index) {
    particles->current = particles->head;
    for (int i = 0; i < index && particles->current != nullptr; ++i) {
        particles->current = particles->current->next;
    }
}

void step(FuzzedDataProvider& in, Particles* particles) {
    switch (in.ConsumeIntegralInRange<int>(0, 12)) {
        case 0:
        default:
            frame(particles, in.ConsumeBool(), in.ConsumeIntegral<unsigned int>());
            break;
        case 1:
            Motewerk::reset(particles, Motewerk::kResetFromHead);
            break;
        case 12:
            quadsFrame(particles, in.ConsumeIntegralInRange<int>(0, kMaxPoolSize + 2));
            break;
        case 2:
            pointAt(particles, in.ConsumeIntegralInRange<int>(0, kMaxPoolSize + 1));
            Motewerk::reset(particles,
                            in.ConsumeBool() ? Motewerk::kResetCurrent : in.ConsumeIntegral<int>());
            break;
        case 3:
            pointAt(particles, in.ConsumeIntegralInRange<int>(0, kMaxPoolSize + 1));
            Motewerk::initialise(particles, in.ConsumeIntegral<int>());
            break;
        case 4:
            Motewerk::DeleteParticle(particles);
            break;
        case 5:
            Motewerk::ReInitParticle(particles);
            break;
        case 6:
            initFrom(readConfiguration(in), particles);
            break;
        case 7:
            // A direct spawn on members no configuration check has seen.
            setByHand(readConfiguration(in), particles);
            pointAt(particles, in.ConsumeIntegralInRange<int>(0, kMaxPoolSize + 1));
            if (in.ConsumeBool()) {
                Motewerk::initialise(particles, Motewerk::kSpawnKeepActive);
            } else {
                Motewerk::resetMainCode(particles);
            }
            break;
        case 8:
            pointAt(particles, in.ConsumeIntegralInRange<int>(0, kMaxPoolSize + 1));
            if (Particle* p = particles->current) {
                p->life = in.ConsumeIntegral<std::int32_t>();
                p->lifeSpan = in.ConsumeIntegral<std::int32_t>();
                p->vx = in.ConsumeFloatingPoint<float>();
                p->vy = in.ConsumeFloatingPoint<float>();
                p->a = in.ConsumeFloatingPoint<float>();
                p->active = in.ConsumeBool();
                Motewerk::UpdateParticle(particles);
            }
            break;
        case 9:
            particles->emitInterval = in.ConsumeFloatingPoint<float>();
            particles->emitCounter = in.ConsumeIntegral<std::int32_t>();
            break;
        case 10: {
            Particles copy(*particles);
            frame(&copy, in.ConsumeBool(), 0);
            *particles = copy;
            break;
        }
        case 11: {
            const Particles& same = *particles;
            *particles = same;
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // InitParticle and ReInitParticle announce every build on standard output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Particles particles;
    initFrom(readConfiguration(in), &particles);
    // Once the input is used up every step is a frame.
    for (int i = 0; i < kSteps; ++i)
        step(in, &particles);
    return 0;
}
