/*
 * Finds the emitter origin nearest a point and draws a marker on each origin, both by index into
 * effect.emitters.
 */
#include "picking.h"

#include <imgui.h>

namespace glintkit_studio {

int pickEmitter(const Motewerk::Effect& effect, int x, int y) {
    int picked = -1;
    // Squared distances are compared, so no root is needed. Starting at 12 * 12 + 1 = 145 lets an
    // origin exactly 12 pixels away (144) pass the strict test.
    long best = static_cast<long>(kPickRadius) * kPickRadius + 1;
    for (std::size_t i = 0; i < effect.emitters.size(); ++i) {
        const long dx = static_cast<long>(effect.emitters[i].origin.x) - x;
        const long dy = static_cast<long>(effect.emitters[i].origin.y) - y;
        const long d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            picked = static_cast<int>(i);
        }
    }
    return picked;
}

void drawOriginMarkers(const Motewerk::Effect& effect, int windowHeight, int dragged) {
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    for (std::size_t i = 0; i < effect.emitters.size(); ++i) {
        const float x = static_cast<float>(effect.emitters[i].origin.x) + 0.5f;
        // Effect y runs up and ImGui's runs down: in a window 600 high, y 0 lands on row 599. The
        // half puts the marker at the pixel's centre.
        const float y = static_cast<float>(windowHeight - 1 - effect.emitters[i].origin.y) + 0.5f;
        const ImU32 colour = static_cast<int>(i) == dragged ? IM_COL32(255, 200, 0, 255)
                                                            : IM_COL32(0, 160, 255, 200);
        draw->AddCircle(ImVec2(x, y), 6.0f, colour, 16, 1.5f);
        draw->AddLine(ImVec2(x - 9.0f, y), ImVec2(x + 9.0f, y), colour);
        draw->AddLine(ImVec2(x, y - 9.0f), ImVec2(x, y + 9.0f), colour);
    }
}

}  // namespace glintkit_studio
