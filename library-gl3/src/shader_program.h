// The renderer's shader program: sprite times colour, positions through one matrix.
#ifndef GLINTKIT_GL3_SHADER_PROGRAM_H
#define GLINTKIT_GL3_SHADER_PROGRAM_H

#include <string>

#include "gl_api.h"

namespace Motewerk {
namespace gl3_detail {

// Attribute locations, bound before linking.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kTexCoordAttribute = 1;
constexpr GLuint kColourAttribute = 2;

struct ShaderProgram {
    GLuint program;
    GLint projection;  ///< mat4 uniform
    GLint textured;    ///< int uniform: 0 draws the plain colour
    GLint sprite;      ///< sampler uniform, unit 0
};

// Compiles and links the program for the current context's shading language (GLSL 330 core on
// the desktop, GLSL ES 300 on ES and WebGL). Returns a program of 0, with the stage that
// failed and the compiler's or linker's log in *why and everything deleted, when that fails.
ShaderProgram buildShaderProgram(std::string* why);

}  // namespace gl3_detail
}  // namespace Motewerk

#endif  // GLINTKIT_GL3_SHADER_PROGRAM_H
