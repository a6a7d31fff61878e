// The emitter operations the studio and the web playground both offer: adding an emitter,
// duplicating one and removing one, so that both editors make the same effect from the same
// clicks. Built on the effects library alone (no GL, no window), for the desktop and the web.
#ifndef GLINTKIT_EMITTER_EDITS_H
#define GLINTKIT_EMITTER_EDITS_H

#include <glintkit/effects.h>

#include <cstddef>
#include <string>

namespace glintkit_edits {

// The emitter a new effect or "Add emitter" starts with: the documented defaults
// (what Motewerk::EffectEmitter holds), named name, with its origin at the bottom centre of the
// 640 x 480 picture the tools and the page draw, where its column is seen whole (the defaults'
// origin, the bottom left corner, would show half of it).
Motewerk::EffectEmitter newEmitter(const std::string& name);

// Appends newEmitter("emitter N"), N its place counting from 1. \returns its index.
std::size_t addEmitter(Motewerk::Effect* effect);

// Inserts a copy of emitter i named "NAME copy" right after it. \returns false (the effect
// untouched, the reason in *why when why is not null) when there is no emitter i.
bool duplicateEmitter(Motewerk::Effect* effect, std::size_t i, std::string* why);

// Removes emitter i. \returns false (the effect untouched, the reason in *why when why is not
// null) when there is no emitter i or it is the only one: an effect needs one.
bool removeEmitter(Motewerk::Effect* effect, std::size_t i, std::string* why);

}  // namespace glintkit_edits

#endif  // GLINTKIT_EMITTER_EDITS_H
