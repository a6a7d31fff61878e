// The EGL half of the core-profile context, through the system's libEGL: libepoxy can only
// resolve EGL 1.5 entry points once a display is known, and the display is what this makes.
#include "core_context.h"
#include "surfaceless_egl.h"

namespace glintkit_gl3_test {

std::string makeCurrentCoreContext() {
    return glintkit_support::makeCurrentSurfacelessContext(3, 3, glintkit_support::GlProfile::Core);
}

}  // namespace glintkit_gl3_test
