// Dear ImGui input from SDL 1.2, which the toolkit has no backend for: mouse position, buttons
// and wheel, keys and modifiers, typed text, and the window size.
#ifndef GLINTKIT_STUDIO_IMGUI_SDL_BRIDGE_H
#define GLINTKIT_STUDIO_IMGUI_SDL_BRIDGE_H

#include <SDL.h>

#include <cstdint>

namespace glintkit_studio {

class ImGuiSdlBridge {
  public:
    // Maps the keys ImGui navigates text with and turns on SDL's Unicode translation and key
    // repeat. Needs a current ImGui context.
    void install();
    // Feeds one event to ImGui.
    void handle(const SDL_Event& event);
    // Before ImGui::NewFrame: window size, time step, and buttons and keys that went down and
    // up again within the last frame (a quick click still reaches ImGui as a press), with the
    // modifiers that were held when they went down (Ctrl+A released within one frame is still
    // Ctrl+A).
    void newFrame(int width, int height);

  private:
    static constexpr int kButtons = 3;
    bool held_[kButtons] = {};
    bool pressed_[kButtons] = {};
    static constexpr int kKeys = 512;
    bool keyHeld_[kKeys] = {};
    bool keyPressed_[kKeys] = {};
    // Modifiers held while a key went down since the last frame.
    int pressedMods_ = 0;
    std::uint32_t lastTicks_ = 0;
};

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_IMGUI_SDL_BRIDGE_H
