// The demonstration program: one emitter at the bottom centre of a 640 x 480 window sends a
// column of white-to-green particles upward until Escape is pressed or the window is closed.
#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <glintkit/glintkit.h>

using namespace Motewerk;

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

// The texture name stays 0 until a load succeeds; 0 draws plain coloured squares.
static TextureImage texture = {};
// Destroyed after main returns, which releases the pool.
static Particles particles;

// ---------------------------------------------------------------------------------------------
// Initialisation
// ---------------------------------------------------------------------------------------------

// Whether SDL picked a video driver that shows nothing on its own. Without a display, SDL 1.2
// over SDL 2 falls back to SDL 2's offscreen driver, which offers OpenGL: the video mode would
// be set and the program would run with no window that a key or a close could end. Asked for
// through SDL_VIDEODRIVER, such a driver is the caller's choice and is used.
static bool windowlessDriverChosen(char* name, int size) {
    if (std::getenv("SDL_VIDEODRIVER") != nullptr || SDL_VideoDriverName(name, size) == nullptr)
        return false;
    return std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

// Opens the window and its OpenGL context. Without them there is nothing to draw into, so a
// failure is reported on standard error and the program stops.
static int initVideo() {
    // SDL 1.2 over SDL 2 draws OpenGL programs into an off-screen buffer by default and copies
    // it, scaled, into the window at every swap. The window keeps its size, and the copy about
    // halves the frame rate on Mesa's software renderer (scripts/bench.sh sdl-frame-rate), which
    // the effect's speed follows: draw into the window directly unless the user chose otherwise.
    // Classic SDL 1.2 ignores the variable.
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
    if (SDL_Init(SDL_INIT_EVERYTHING) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    char driver[32] = "";
    if (windowlessDriverChosen(driver, sizeof driver)) {
        std::fprintf(stderr,
                     "SDL_SetVideoMode failed: no display for the window (SDL chose its "
                     "\"%s\" video driver)\n",
                     driver);
        SDL_Quit();
        return 1;
    }
    if (SDL_SetVideoMode(640, 480, 32, SDL_OPENGL) == nullptr) {
        std::fprintf(stderr, "SDL_SetVideoMode failed: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_WM_SetCaption("Motewerk 1 Test", nullptr);
    return 0;
}

// One unit per pixel, origin at the bottom left, alpha blending and texturing on.
static int initGL() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, 0, 5);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------------------------

static int renderFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    GenerateParticle(&texture.texID, &particles);
    SDL_GL_SwapBuffers();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Main loop and shutdown
// ---------------------------------------------------------------------------------------------

int main(int /*argc*/, char* /*argv*/[]) {
    if (initVideo() != 0)
        return EXIT_FAILURE;
    initGL();

    // 50 particles living 40 to 50 frames, 1 to 5 pixels wide, rising from (320, 0) at 0.8 to
    // 1.0 pixels per frame and turning from white to green.
    particleOrigin myOrigin = {320, 0, 0, 1};
    particleColor red = {1.0f, 0.0f};
    particleColor green = {1.0f, 1.0f};
    particleColor blue = {1.0f, 0.0f};
    particleVelocity max = {0, 10};
    particleVelocity min = {0, 8};
    SDL_Event Event;
    InitParticle(50, 40, 50, 0.0f, 5, myOrigin, red, green, blue, 1.0f, max, min, 1, false,
                 &particles);

    loadTGA(&texture, "particleTGA.tga");

    bool done = false;
    while (!done) {
        renderFrame();
        // The whole queue is drained every frame, also once done is set.
        while (SDL_PollEvent(&Event)) {
            if (Event.type == SDL_KEYDOWN && Event.key.keysym.sym == SDLK_ESCAPE)
                done = true;
            if (Event.type == SDL_QUIT)
                done = true;
        }
    }

    glDeleteTextures(1, &texture.texID);
    SDL_Quit();
    return 0;
}
