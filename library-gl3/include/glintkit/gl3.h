// glintkit gl3: drawing an emitter's frames in a core-profile OpenGL context.
//
// A Gl3Renderer draws the quads of GenerateParticleQuads in an OpenGL 3.3 core-profile context
// (also OpenGL ES 3.0 and WebGL 2, where the library is built for them): one vertex array
// object, one vertex buffer streamed each frame (its storage is orphaned before every upload,
// so a frame never waits for the GPU to finish reading the previous one), one index buffer of
// two triangles per quad and a small shader program that multiplies the sprite by the
// particle's colour, as fixed-function texturing (GL_MODULATE) does. The caller passes the
// projection as a matrix; blending, the viewport, the framebuffer, depth and face culling are
// the caller's, as with the fixed-function calls. A sprite file is read with the core's
// decodeTGA (no GL) and made a texture with UploadGl3Texture.
//
// This header's rules:
// - Names: every call is UpperCamelCase, verb first, then "Gl3", then what it makes or acts
//   on: CreateGl3Renderer, DestroyGl3Renderer, DrawGl3Quads, GenerateGl3Particle (the
//   core's GenerateParticle frame, drawn here), UploadGl3Texture, WriteGl3OrthoProjection.
//   Types are UpperCamelCase and start with Gl3; constants start with kGl3.
// - Errors: every call that can fail returns an int result code, the core's kResultDone,
//   kResultRefused and kResultInvalid, or kGl3ResultFailed. Calls whose failure depends on the
//   context (CreateGl3Renderer, UploadGl3Texture) also describe it in a caller's Gl3Error when
//   one is given. Nothing is printed.
// - Textures: a texture is passed as its GL name, by value (0: none, the plain particle
//   colour), and read during the call only; UploadGl3Texture writes the name it makes into the
//   image record's texID, as loadTGA does.
// - Lifetimes: a renderer belongs to the context it was created in and lives until
//   DestroyGl3Renderer; pointers to matrices, quads and records are read (or written) during
//   the call only and never kept.
//
// Built only on <glintkit/glintkit.h>; this header includes no GL header. Every call but
// WriteGl3OrthoProjection needs the context the renderer was (or is to be) created in to be
// current on the calling thread.
//
// GL state: a draw changes the current program, the vertex array binding, the GL_ARRAY_BUFFER
// binding, the active texture unit and the GL_TEXTURE_2D binding of unit 0, and puts every one
// of them back before it returns. DrawGl3Quads enables and disables nothing; DrawGl3Vertices
// with a blend other than Gl3Blend::Caller enables GL_BLEND and sets its function for the
// draw, and puts the caller's enable and function back. UploadGl3Texture restores what it
// changes (see there).
//
// Version 2 of this interface (libglintkit-gl3.so.2) differs from version 1: results and
// Gl3Error in place of printed messages and bool, the texture by value in GenerateGl3Particle,
// WriteGl3OrthoProjection for Gl3OrthoProjection.
#ifndef GLINTKIT_GL3_H
#define GLINTKIT_GL3_H

#include <glintkit/glintkit.h>

#include <string>

#if defined(_WIN32)
#if defined(GLINTKIT_GL3_BUILDING)
#define GLINTKIT_GL3_API __declspec(dllexport)
#else
#define GLINTKIT_GL3_API __declspec(dllimport)
#endif
#else
#define GLINTKIT_GL3_API __attribute__((visibility("default")))
#endif

namespace Motewerk {

// ---------------------------------------------------------------------------------------------
// Results and records
// ---------------------------------------------------------------------------------------------

/// The current context could not do what was asked: it is not OpenGL 3.3 or later (or OpenGL
/// ES / WebGL 3.0 or later) or none is current, the shader program did not build, the GL
/// refused a texture (e.g. a side above GL_MAX_TEXTURE_SIZE), or memory ran out. Nothing is
/// left allocated.
constexpr int kGl3ResultFailed = 3;

/// Why a call failed, filled by the calls that take one (when the pointer is not null) and only
/// when they fail; the caller owns the record.
struct Gl3Error {
    int result = kResultDone;  ///< what the call returned
    /// What went wrong, without an end of line, e.g. "16 bits per pixel: only 24 and 32 make
    /// a texture", or "the program did not link: " and the GL's log (which may span lines).
    std::string message;
};

/// A renderer's GL objects (vertex arrays, vertex and index buffers, program) and its scratch
/// quads. Opaque; made by CreateGl3Renderer, released by DestroyGl3Renderer.
struct Gl3Renderer;

/// One corner of a quad with float texture coordinates and a depth, for quads turned,
/// stretched or cut from a sprite sheet (the effects library's own corners), which
/// ParticleVertex's whole-number texture coordinates cannot carry. Nine floats, no padding.
struct Gl3Vertex {
    float x, y, z;     ///< drawing units, through the projection
    float s, t;        ///< texture coordinate: (0, 0) the sprite's first texel of its first row
    float r, g, b, a;  ///< colour and opacity, clamped to 0..1 when drawn
};
static_assert(sizeof(Gl3Vertex) == 36, "Gl3Vertex is nine floats");

/// How DrawGl3Vertices blends.
enum class Gl3Blend {
    Caller,         ///< the caller's blend state, untouched (the fixed-function calls' way)
    Additive,       ///< GL_BLEND on, (GL_SRC_ALPHA, GL_ONE): light adds up
    Premultiplied,  ///< GL_BLEND on, (GL_ONE, GL_ONE_MINUS_SRC_ALPHA)
    Multiply,       ///< GL_BLEND on, (GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA)
};

// ---------------------------------------------------------------------------------------------
// Renderer
// ---------------------------------------------------------------------------------------------

/// Creates a renderer in the current context: compiles and links its program and makes its
/// vertex array and buffers. Changes no GL state that outlives the call.
/// \param renderer receives the renderer, owned by the caller (release it with
///        DestroyGl3Renderer while the same context is current), or null on failure.
/// \param error when not null, receives the reason on failure.
/// \returns kResultDone; kResultInvalid when renderer is null; kGl3ResultFailed when the
///          context cannot hold the renderer (see kGl3ResultFailed), with nothing left
///          allocated.
GLINTKIT_GL3_API int CreateGl3Renderer(Gl3Renderer** renderer, Gl3Error* error);

/// Deletes the renderer's GL objects and frees it. Needs the context it was created in to be
/// current. A null renderer is accepted and does nothing.
GLINTKIT_GL3_API void DestroyGl3Renderer(Gl3Renderer* renderer);

/// Draws quads as GenerateParticleQuads writes them, in one upload and as few draws as
/// possible (one per 16,384 quads), textured with texture (0: the plain particle colour, as
/// the fixed-function calls draw with texture 0), each fragment the texel times the vertex
/// colour, at z 0. Triangles are counter-clockwise when the projection keeps y pointing up.
/// \param renderer from CreateGl3Renderer.
/// \param projection 16 floats, column-major (the layout of glGetFloatv and
///        glUniformMatrix4fv): maps drawing units to clip space; read during the call only.
/// \param texture name of a 2-D texture of this context, or 0.
/// \param vertices 4 * quadCount corners, read during the call only.
/// \param quadCount number of quads; 0 draws nothing and makes no GL call.
/// \returns kResultDone; kResultInvalid (no GL call) when renderer or projection is null,
///          quadCount is negative, or vertices is null with quadCount above 0.
GLINTKIT_GL3_API int DrawGl3Quads(Gl3Renderer* renderer, const float* projection,
                                  unsigned int texture, const ParticleVertex* vertices,
                                  int quadCount);

/// Draws quads of Gl3Vertex corners, four per quad in the order GenerateParticleQuads writes
/// them (each drawn as the two triangles of kQuadTriangleIndices, the diagonal GL_QUADS takes),
/// as DrawGl3Quads draws its quads: one upload, one draw per 16,384 quads, the texel times the
/// colour, with each corner's z through the projection. A blend other than Gl3Blend::Caller
/// sets GL_BLEND and glBlendFunc for the draw and puts the caller's enable and functions (the
/// colour's and the alpha's, as glBlendFuncSeparate sets them) back; the blend equation stays
/// the caller's.
/// \param renderer from CreateGl3Renderer.
/// \param projection 16 floats, column-major, as for DrawGl3Quads.
/// \param texture name of a 2-D texture of this context, or 0 (the plain colour).
/// \param vertices 4 * quadCount corners, read during the call only.
/// \param quadCount number of quads; 0 draws nothing and makes no GL call.
/// \returns kResultDone; kResultInvalid (no GL call) when renderer or projection is null,
///          quadCount is negative, vertices is null with quadCount above 0, or blend is none
///          of Gl3Blend's values.
GLINTKIT_GL3_API int DrawGl3Vertices(Gl3Renderer* renderer, const float* projection,
                                     unsigned int texture, Gl3Blend blend,
                                     const Gl3Vertex* vertices, int quadCount);

/// One frame of the emitter drawn through the renderer: GenerateParticleQuads into the
/// renderer's scratch quads (grown to the longest pool drawn so far and kept until
/// DestroyGl3Renderer, so steady frames allocate nothing), then DrawGl3Quads with texture.
/// Same frame as GenerateParticle: the same updates, random values, emission and current.
/// \param texture name of a 2-D texture of this context, or 0 (read once, like DrawGl3Quads).
/// \returns kResultDone; kResultRefused (no GL call, nothing changes) when the emitter has no
///          pool; kResultInvalid (nothing changes) when renderer or projection is null;
///          kGl3ResultFailed (no frame run, nothing changes) when the scratch quads for a
///          longer pool could not be allocated.
GLINTKIT_GL3_API int GenerateGl3Particle(Gl3Renderer* renderer, const float* projection,
                                         unsigned int texture, Particles* particles);

// ---------------------------------------------------------------------------------------------
// Textures and projections
// ---------------------------------------------------------------------------------------------

/// Makes a 2-D texture from pixels already decoded into image (imageData, width, height and
/// bpp as decodeTGA or loadTGA fill them), in a core-profile or ES context, where loadTGA
/// cannot run: internal format RGB8 for 24 bits and RGBA8 for 32, rows tightly packed with
/// row 0 at texture coordinate t = 0, linear filtering, the default wrap, as loadTGA makes it.
/// The pixels stay the caller's, are not changed and may be freed once the call returns.
/// Restores the active unit's GL_TEXTURE_2D binding, the unpack settings and the
/// GL_PIXEL_UNPACK_BUFFER binding.
/// \param image caller-owned record; on success texID receives the new texture's name (the
///        caller deletes it with glDeleteTextures), on failure nothing is written.
/// \param error when not null, receives the reason on failure.
/// \returns kResultDone; kResultInvalid (no GL object made) when image is null, imageData is
///          null, bpp is neither 24 nor 32 or a side is 0; kGl3ResultFailed when a side is
///          above the context's GL_MAX_TEXTURE_SIZE or the GL refused the upload (the texture
///          is deleted again and no GL error is left).
GLINTKIT_GL3_API int UploadGl3Texture(TextureImage* image, Gl3Error* error);

/// Writes the column-major orthographic projection of glOrtho(left, right, bottom, top, -1, 1)
/// into matrix (16 floats, written only): one drawing unit per pixel for (0, width, 0, height)
/// with y up. No GL call, no context needed.
GLINTKIT_GL3_API void WriteGl3OrthoProjection(float left, float right, float bottom, float top,
                                              float* matrix);

}  // namespace Motewerk

#endif  // GLINTKIT_GL3_H
