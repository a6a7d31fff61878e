// glintkit gl3: drawing an emitter's frames in a core-profile OpenGL context.
//
// A Gl3Renderer draws the quads of GenerateParticleQuads in an OpenGL 3.3 core-profile context
// (also OpenGL ES 3.0 and WebGL 2, where the library is built for them): one vertex array
// object, one vertex buffer streamed each frame (its storage is orphaned before every upload,
// so a frame never waits for the GPU to finish reading the previous one), one index buffer of
// two triangles per quad and a small shader program that multiplies the sprite by the
// particle's colour, as fixed-function texturing (GL_MODULATE) does. The caller passes the
// projection as a matrix; blending, the viewport, the framebuffer, depth and face culling are
// the caller's, as with the fixed-function calls.
//
// Built only on <glintkit/glintkit.h>; this header includes no GL header. Every call needs the
// context the renderer was created in to be current on the calling thread.
//
// GL state: a draw changes the current program, the vertex array binding, the GL_ARRAY_BUFFER
// binding, the active texture unit and the GL_TEXTURE_2D binding of unit 0, and puts every one
// of them back before it returns; it enables and disables nothing. UploadGl3Texture restores
// what it changes (see there).
#ifndef GLINTKIT_GL3_H
#define GLINTKIT_GL3_H

#include <glintkit/glintkit.h>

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
// Records
// ---------------------------------------------------------------------------------------------

/// A renderer's GL objects (vertex array, vertex and index buffers, program) and its scratch
/// quads. Opaque; made by CreateGl3Renderer, released by DestroyGl3Renderer.
struct Gl3Renderer;

// ---------------------------------------------------------------------------------------------
// Renderer
// ---------------------------------------------------------------------------------------------

/// Creates a renderer in the current context: compiles and links its program and makes its
/// vertex array and buffers. Changes no GL state that outlives the call.
/// \returns the renderer, owned by the caller (release it with DestroyGl3Renderer while the
///          same context is current); null when the context is not OpenGL 3.3 or later (or
///          OpenGL ES / WebGL 3.0 or later) or the program could not be built, in which case
///          nothing is left allocated and the reason is printed on standard error.
GLINTKIT_GL3_API Gl3Renderer* CreateGl3Renderer();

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

/// One frame of the emitter drawn through the renderer: GenerateParticleQuads into the
/// renderer's scratch quads (grown to the pool's length and kept, so steady frames allocate
/// nothing), then DrawGl3Quads with *texture, read once. Same frame as GenerateParticle: the
/// same updates, random values, emission and current.
/// \returns kResultDone; kResultRefused (no GL call, nothing changes) when the emitter has no
///          pool; kResultInvalid (nothing changes) when renderer, projection or texture is null.
GLINTKIT_GL3_API int GenerateGl3Particle(Gl3Renderer* renderer, const float* projection,
                                         unsigned int* texture, Particles* particles);

// ---------------------------------------------------------------------------------------------
// Textures and projections
// ---------------------------------------------------------------------------------------------

/// Makes a 2-D texture from pixels already decoded into image (imageData, width, height and
/// bpp as loadTGA fills them, e.g. decoded by the caller or loaded in another context), in a
/// core-profile or ES context, where loadTGA cannot run: internal format RGB8 for 24 bits and
/// RGBA8 for 32, rows tightly packed with row 0 at texture coordinate t = 0, linear filtering,
/// the default wrap, as loadTGA makes it. The pixels stay the caller's and are not changed.
/// Restores the active unit's GL_TEXTURE_2D binding, the unpack settings and the
/// GL_PIXEL_UNPACK_BUFFER binding.
/// \param image caller-owned record; on success texID receives the new texture's name (the
///        caller deletes it with glDeleteTextures), on failure nothing is written.
/// \returns true when the texture was made; false when imageData is null, bpp is neither 24
///          nor 32, a side is 0 or above GL_MAX_TEXTURE_SIZE, or the GL refused the upload.
GLINTKIT_GL3_API bool UploadGl3Texture(TextureImage* image);

/// Writes the column-major orthographic projection of glOrtho(left, right, bottom, top, -1, 1)
/// into matrix (16 floats): one drawing unit per pixel for (0, width, 0, height) with y up.
/// No GL call.
GLINTKIT_GL3_API void Gl3OrthoProjection(float left, float right, float bottom, float top,
                                         float* matrix);

}  // namespace Motewerk

#endif  // GLINTKIT_GL3_H
