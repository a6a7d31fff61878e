// How the library's calls fail: a result code, and the reason in the caller's Gl3Error.
#ifndef GLINTKIT_GL3_FAILURE_H
#define GLINTKIT_GL3_FAILURE_H

#include <glintkit/gl3.h>

#include <string>
#include <utility>

namespace Motewerk {
namespace gl3_detail {

// Fills *error (when there is one) and returns result, for `return fail(...)`.
inline int fail(Gl3Error* error, int result, std::string message) {
    if (error != nullptr) {
        error->result = result;
        error->message = std::move(message);
    }
    return result;
}

}  // namespace gl3_detail
}  // namespace Motewerk

#endif  // GLINTKIT_GL3_FAILURE_H
