// Emitter origins in the preview: picking the one nearest a press, and the markers that show
// where they are.
#ifndef GLINTKIT_STUDIO_PICKING_H
#define GLINTKIT_STUDIO_PICKING_H

#include <glintkit/effects.h>

namespace glintkit_studio {

// How close to an emitter's origin a press must be to pick it up, in pixels.
constexpr int kPickRadius = 12;

// The emitter whose origin lies nearest the effect point (x, y) and within kPickRadius, the
// first of equals; -1 when none does.
int pickEmitter(const Motewerk::Effect& effect, int x, int y);

// Draws a marker on every emitter's origin over the window (the preview at its bottom left,
// windowHeight high), the dragged one (-1: none) in another colour. Between ImGui::NewFrame and
// ImGui::Render.
void drawOriginMarkers(const Motewerk::Effect& effect, int windowHeight, int dragged);

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_PICKING_H
