#include "studio_window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace glintkit_studio {

namespace {

constexpr Uint32 kVideoFlags = SDL_OPENGL | SDL_RESIZABLE;

// Whether SDL picked a video driver that shows nothing. Without a display, SDL 1.2 over SDL 2
// falls back to SDL 2's offscreen driver, which offers OpenGL: the studio would run with no
// window to close. Asked for through SDL_VIDEODRIVER, such a driver is the user's choice.
bool windowlessDriverChosen(char* name, int size) {
    if (std::getenv("SDL_VIDEODRIVER") != nullptr || SDL_VideoDriverName(name, size) == nullptr)
        return false;
    return std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

}  // namespace

bool StudioWindow::open(std::string* error) {
    // SDL 1.2 over SDL 2 would draw into an off-screen buffer and copy it, scaled, into the
    // window at every swap; the studio draws into the window itself and follows its size.
    // Classic SDL 1.2 ignores the variable.
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = std::string("SDL_Init failed: ") + SDL_GetError();
        return false;
    }
    char driver[32] = "";
    if (windowlessDriverChosen(driver, sizeof driver)) {
        *error = std::string("no display for the window (SDL chose its \"") + driver +
                 "\" video driver)";
        SDL_Quit();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    if (SDL_SetVideoMode(width_, height_, 0, kVideoFlags) == nullptr) {
        *error = std::string("SDL_SetVideoMode failed: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    open_ = true;
    return true;
}

bool StudioWindow::resize(int width, int height, std::string* error) {
    // SDL 1.2 on X11 keeps the window and its GL context when the mode changes size.
    if (SDL_SetVideoMode(width, height, 0, kVideoFlags) == nullptr) {
        *error = std::string("SDL_SetVideoMode failed: ") + SDL_GetError();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void StudioWindow::setCaption(const std::string& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    SDL_WM_SetCaption(caption_.c_str(), nullptr);
}

void StudioWindow::swap() {
    SDL_GL_SwapBuffers();
}

void StudioWindow::close() {
    if (open_)
        SDL_Quit();
    open_ = false;
}

}  // namespace glintkit_studio
