// The panel of controls around the preview, drawn with Dear ImGui: playback and figures above
// the preview, the file, effect and emitter controls to its right, the prompts over both.
#ifndef GLINTKIT_STUDIO_PANEL_H
#define GLINTKIT_STUDIO_PANEL_H

namespace glintkit_studio {

class Studio;

// Builds this frame's panel, between ImGui::NewFrame and ImGui::Render.
void drawPanel(Studio& studio);

// The parts, one file each.
void drawPlaybackWindow(Studio& studio);
void drawEffectWindow(Studio& studio);
void drawEmitterControls(Studio& studio);
void drawPrompts(Studio& studio);
void drawCppWindow(Studio& studio);

// The keys, as the help line shows them.
extern const char* const kHelpLine;

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_PANEL_H
