/*
 * Runs the panel's parts in a fixed order and derives their control width and the clear colour
 * from ImGui's state.
 */
#include "panel.h"

#include <imgui.h>

#include "preview.h"
#include "studio.h"

namespace glintkit_studio {

float controlWidth() {
    return ImGui::GetContentRegionAvail().x * 0.6f;
}

ImVec4 panelBackground() {
    const ImVec4 window = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    // Opaque, whatever alpha the style has.
    return ImVec4(window.x, window.y, window.z, 1.0f);
}

void drawPanel(Studio& studio) {
    drawPlaybackWindow(studio);
    drawEffectWindow(studio);
    drawCppWindow(studio);
    drawPrompts(studio);
}

}  // namespace glintkit_studio
