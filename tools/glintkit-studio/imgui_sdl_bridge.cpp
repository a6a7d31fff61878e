/*
 * Translates SDL 1.2 events into the input fields of the current ImGui context. install() sets up
 * the key map, handle() records each event as it is drained from the queue, and newFrame()
 * publishes the result just before ImGui builds a frame. Buttons and keys go through two sets of
 * flags, one for what is down now and one for what went down since the last frame, which is how a
 * press and release between two frames still counts.
 */
#include "imgui_sdl_bridge.h"

#include <imgui.h>

#include <cfloat>

namespace glintkit_studio {

namespace {

// SDL's button numbers (1 left, 2 middle, 3 right) to ImGui's (0 left, 1 right, 2 middle).
int imguiButton(int sdlButton) {
    // The result indexes held_ and pressed_, so a button without a mapping gives -1 and callers
    // test for it first.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// ImGui's modifier flags from SDL's modifier bits.
void setModifiers(int mod) {
    // Each KMOD mask covers the left and the right key, so either one sets the flag.
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = (mod & KMOD_CTRL) != 0;
    io.KeyShift = (mod & KMOD_SHIFT) != 0;
    io.KeyAlt = (mod & KMOD_ALT) != 0;
    io.KeySuper = (mod & KMOD_META) != 0;
}

}  // namespace

void ImGuiSdlBridge::install() {
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = "glintkit_sdl12";
    const struct {
        ImGuiKey_ key;
        SDLKey sym;
    } keys[] = {
        {ImGuiKey_Tab, SDLK_TAB},
        {ImGuiKey_LeftArrow, SDLK_LEFT},
        {ImGuiKey_RightArrow, SDLK_RIGHT},
        {ImGuiKey_UpArrow, SDLK_UP},
        {ImGuiKey_DownArrow, SDLK_DOWN},
        {ImGuiKey_PageUp, SDLK_PAGEUP},
        {ImGuiKey_PageDown, SDLK_PAGEDOWN},
        {ImGuiKey_Home, SDLK_HOME},
        {ImGuiKey_End, SDLK_END},
        {ImGuiKey_Insert, SDLK_INSERT},
        {ImGuiKey_Delete, SDLK_DELETE},
        {ImGuiKey_Backspace, SDLK_BACKSPACE},
        {ImGuiKey_Space, SDLK_SPACE},
        {ImGuiKey_Enter, SDLK_RETURN},
        {ImGuiKey_Escape, SDLK_ESCAPE},
        {ImGuiKey_KeyPadEnter, SDLK_KP_ENTER},
        {ImGuiKey_A, SDLK_a},
        {ImGuiKey_C, SDLK_c},
        {ImGuiKey_V, SDLK_v},
        {ImGuiKey_X, SDLK_x},
        {ImGuiKey_Y, SDLK_y},
        {ImGuiKey_Z, SDLK_z},
    };
    // ImGui reads io.KeysDown at the index stored here. The SDL keysym serves as that index, and
    // the ones listed all lie below kKeys.
    for (const auto& k : keys)
        io.KeyMap[k.key] = k.sym;
    // Without this, SDL 1.2 leaves keysym.unicode at zero and handle() would add no text.
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(SDL_DEFAULT_REPEAT_DELAY, SDL_DEFAULT_REPEAT_INTERVAL);
    lastTicks_ = SDL_GetTicks();
}

void ImGuiSdlBridge::handle(const SDL_Event& event) {
    ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEMOTION:
            io.MousePos =
                ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN: {
            io.MousePos =
                ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            // SDL 1.2 reports a wheel notch as a button press. Notches add up until ImGui takes
            // them: three up before one frame give 3.0.
            if (event.button.button == SDL_BUTTON_WHEELUP) {
                io.MouseWheel += 1.0f;
                break;
            }
            if (event.button.button == SDL_BUTTON_WHEELDOWN) {
                io.MouseWheel -= 1.0f;
                break;
            }
            const int b = imguiButton(event.button.button);
            if (b >= 0) {
                // With down and up both handled before a frame, held_ is false again but pressed_
                // still makes MouseDown true for that frame.
                held_[b] = true;
                pressed_[b] = true;
            }
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            const int b = imguiButton(event.button.button);
            if (b >= 0)
                held_[b] = false;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const int sym = event.key.keysym.sym;
            if (sym >= 0 && sym < kKeys) {
                keyHeld_[sym] = down;
                keyPressed_[sym] = keyPressed_[sym] || down;
            }
            // The modifiers as they were at this event: SDL's current state is that after the
            // last event pumped, which after a slow frame may already show Ctrl released.
            const SDLMod mod = event.key.keysym.mod;
            if (down)
                pressedMods_ |= mod;
            // Has to come before the text test below, which reads io.KeyCtrl as this event left
            // it.
            setModifiers(mod);
            const Uint16 unicode = event.key.keysym.unicode;
            // Control characters reach ImGui as keys, not as text.
            if (down && unicode >= 0x20 && unicode != 0x7f && !io.KeyCtrl)
                io.AddInputCharacter(unicode);
            break;
        }
        case SDL_ACTIVEEVENT:
            // The pointer has left the window; ImGui takes -FLT_MAX as no mouse position, so
            // nothing stays hovered.
            if ((event.active.state & SDL_APPMOUSEFOCUS) != 0 && event.active.gain == 0)
                io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            break;
        default:
            break;
    }
}

void ImGuiSdlBridge::newFrame(int width, int height) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    const std::uint32_t now = SDL_GetTicks();
    // ImGui needs a time step above zero, so two frames within the same millisecond count as 1/60
    // s. Frames 16 ms apart give 0.016.
    io.DeltaTime = now > lastTicks_ ? static_cast<float>(now - lastTicks_) / 1000.0f : 1.0f / 60.0f;
    lastTicks_ = now;
    for (int b = 0; b < kButtons; ++b) {
        io.MouseDown[b] = held_[b] || pressed_[b];
        pressed_[b] = false;
    }
    for (int k = 0; k < kKeys; ++k) {
        io.KeysDown[k] = keyHeld_[k] || keyPressed_[k];
        keyPressed_[k] = false;
    }
    // A key pressed and released within one slow frame is seen with the modifiers it was
    // pressed with, even when they were released before the frame.
    setModifiers(SDL_GetModState() | pressedMods_);
    pressedMods_ = 0;
}

}  // namespace glintkit_studio
