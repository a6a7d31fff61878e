// The panel of controls around the preview, drawn with Dear ImGui: playback and figures above
// the preview, the file, effect and emitter controls to its right, the prompts over both.
#ifndef GLINTKIT_STUDIO_PANEL_H
#define GLINTKIT_STUDIO_PANEL_H

#include <imgui.h>

namespace glintkit_studio {

class Studio;

// The panel's two windows are fixed in place. They draw no background of their own: the
// window is cleared to the background colour instead, which costs the GL far less than
// filling most of the window with blended quads every frame.
constexpr ImGuiWindowFlags kFixedWindow =
    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground;

// The width of a control in the panel: a share of the room, the rest left to its label.
float controlWidth();

// The colour the window is cleared to under the panel.
ImVec4 panelBackground();

// Builds this frame's panel, between ImGui::NewFrame and ImGui::Render.
void drawPanel(Studio& studio);

// The parts, one file each.
void drawPlaybackWindow(Studio& studio);
void drawEffectWindow(Studio& studio);
void drawEmitterControls(Studio& studio);
void drawPrompts(Studio& studio);
void drawCppWindow(Studio& studio);

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_PANEL_H
