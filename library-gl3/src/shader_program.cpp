// Compiling and linking the renderer's program.
#include "shader_program.h"

#include <string>
#include <vector>

namespace Motewerk {
namespace gl3_detail {
namespace {

constexpr const char* kDesktopHeader = "#version 330 core\n";
// ES needs a default float precision in the fragment stage; highp keeps the colour product
// as exact as on the desktop.
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\n";

constexpr const char* kVertexBody = R"(
uniform mat4 projection;
in vec3 position;
in vec2 texCoord;
in vec4 colour;
out vec2 spriteCoord;
out vec4 particleColour;
void main() {
    spriteCoord = texCoord;
    particleColour = colour;
    gl_Position = projection * vec4(position, 1.0);
}
)";

// A texel times the colour, channel by channel, as fixed-function GL_MODULATE texturing
// computes it; a sprite without alpha samples as opaque, so the colour's alpha is kept.
constexpr const char* kFragmentBody = R"(
uniform sampler2D sprite;
uniform int textured;
in vec2 spriteCoord;
in vec4 particleColour;
out vec4 fragmentColour;
void main() {
    vec4 colour = clamp(particleColour, 0.0, 1.0);
    fragmentColour = textured != 0 ? texture(sprite, spriteCoord) * colour : colour;
}
)";

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return "(no log)";
    std::vector<GLchar> text(static_cast<std::size_t>(length));
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string log(text.data());
    while (!log.empty() && (log.back() == '\n' || log.back() == ' '))
        log.pop_back();
    return log;
}

GLuint compile(GLenum stage, const char* header, const char* body, std::string* why) {
    const GLuint shader = glCreateShader(stage);
    const GLchar* sources[] = {header, body};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        *why = std::string("the ") + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " shader did not compile: " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram buildShaderProgram(std::string* why) {
    const char* header = contextIsEs() ? kEsHeader : kDesktopHeader;
    ShaderProgram result = {0, -1, -1, -1};
    const GLuint vertex = compile(GL_VERTEX_SHADER, header, kVertexBody, why);
    if (vertex == 0)
        return result;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, header, kFragmentBody, why);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return result;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, kPositionAttribute, "position");
    glBindAttribLocation(program, kTexCoordAttribute, "texCoord");
    glBindAttribLocation(program, kColourAttribute, "colour");
    glLinkProgram(program);
    // The program keeps what it needs; the shaders go once it is linked.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        *why = "the program did not link: " + infoLog(program, true);
        glDeleteProgram(program);
        return result;
    }
    result.program = program;
    result.projection = glGetUniformLocation(program, "projection");
    result.textured = glGetUniformLocation(program, "textured");
    result.sprite = glGetUniformLocation(program, "sprite");
    return result;
}

}  // namespace gl3_detail
}  // namespace Motewerk
