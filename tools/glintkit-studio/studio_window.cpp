#include "studio_window.h"

#include <SDL.h>

namespace glintkit_studio {

namespace {

constexpr Uint32 kVideoFlags = SDL_OPENGL | SDL_RESIZABLE;

}  // namespace

bool StudioWindow::open(std::string* error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = std::string("SDL_Init failed: ") + SDL_GetError();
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
