// The scenes that the drawing paths are compared on, each built on a fresh emitter. Shared by
// the helper programs that render them (batched_frames, gl3_frames).
#ifndef GLINTKIT_TESTS_COMPARISON_SCENES_H
#define GLINTKIT_TESTS_COMPARISON_SCENES_H

#include <glintkit/glintkit.h>

namespace glintkit_test {

struct Scene {
    const char* name;
    int frames;
    void (*build)(Motewerk::Particles*);
};

// The scene of that name (demo, emitter10k, crowd, depths), or null.
const Scene* findScene(const char* name);

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_COMPARISON_SCENES_H
