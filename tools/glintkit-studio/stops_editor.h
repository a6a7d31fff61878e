// The editor of a key of stops (a curve or a colour gradient over a particle's life): the
// stops drawn over the life axis, to add, move, remove and set.
#ifndef GLINTKIT_STUDIO_STOPS_EDITOR_H
#define GLINTKIT_STUDIO_STOPS_EDITOR_H

#include <glintkit/effect_schema.h>

namespace glintkit_studio {

// Draws the editor of key's stops, *stops, in the current ImGui window. The life axis runs
// across, from the spawn (0) on the left to the end of the life (1); a curve's values run up
// from the row's lowest, a gradient is drawn in its colours. A click on the axis adds a stop
// there (with the value the stops have at that age) and selects it, a drag moves the selected
// stop (between its neighbours, so the stops stay in order; a curve's value with it), a right
// click removes the stop under the mouse. Fields below set the selected stop's age and value.
// Without stops, one button gives the key two stops of startValue. \returns whether *stops
// changed (they still hold what the key allows).
bool drawStopsEditor(const Motewerk::EffectKey& key, Motewerk::EffectStops* stops,
                     float startValue);

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_STOPS_EDITOR_H
