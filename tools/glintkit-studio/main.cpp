// glintkit-studio [EFFECT.json]: tune an effect live, see it exactly, save it, paste it.
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl2.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "glintkit_help.h"
#include "imgui_sdl_bridge.h"
#include "shortcuts.h"
#include "sprite_folders.h"
#include "studio.h"
#include "studio_window.h"

namespace {

using glintkit_tools::takeValue;

constexpr int kExitUsage = 2;
// Returned when the window does not open and also when studio.start() fails.
constexpr int kExitNoWindow = 3;
// The least time one turn of the main loop takes, in milliseconds: at most about 62 turns a
// second.
constexpr Uint32 kFrameMs = 16;

// The usage's lines are at most this long.
constexpr std::size_t kUsageWidth = 88;

// The usage: help.txt (from which, with the keys, the manual page is made too), then the keys
// from the table of shortcuts.
std::string usage() {
    return std::string(glintkit_help::kText) + "\n" + glintkit_studio::keysHelp(kUsageWidth);
}

// A whole number of at least 1, as --max-particles takes it.
bool parseCount(const std::string& text, std::int64_t* count) {
    // Eighteen digits fit a 64-bit integer (999999999999999999 is below 9.2e18), so std::stoll
    // cannot throw on what passes here. Signs and spaces are refused as non-digits.
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *count = std::stoll(text);
    // "0" passes the digit test and is refused only here, after *count was written, so the caller
    // must go by the result and not by the value.
    return *count >= 1;
}

// \returns -1 when the studio should run with *path, the sprite folders *spriteDirs and the
// particle budget *maxParticles, otherwise the exit status.
int parseArguments(int argc, char* argv[], std::string* path, std::vector<std::string>* spriteDirs,
                   std::int64_t* maxParticles) {
    // Set by "--", after which each argument is taken as a file name, even one that begins with a
    // dash.
    bool optionsOver = false;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsOver && (arg == "--help" || arg == "-h")) {
            // Help that was asked for goes to stdout with status 0, while refusals print the usage
            // to stderr. Arguments are read left to right, so a bad option before --help is
            // reported instead.
            std::fputs(usage().c_str(), stdout);
            return 0;
        }
        if (!optionsOver && arg == "--") {
            optionsOver = true;
            continue;
        }
        std::string value;
        if (!optionsOver && takeValue("--sprite-dir", argc, argv, &i, &value)) {
            if (value.empty()) {
                std::fprintf(stderr, "glintkit-studio: --sprite-dir needs a folder\n%s",
                             usage().c_str());
                return kExitUsage;
            }
            // Repeated folders add up in the order given, whereas a later --max-particles replaces
            // an earlier one.
            spriteDirs->push_back(value);
            continue;
        }
        if (!optionsOver && takeValue("--max-particles", argc, argv, &i, &value)) {
            if (!parseCount(value, maxParticles)) {
                std::fprintf(stderr,
                             "glintkit-studio: --max-particles takes a whole number of at least "
                             "1, not '%s'\n%s",
                             value.c_str(), usage().c_str());
                return kExitUsage;
            }
            continue;
        }
        // A lone "-" is too short for this test and goes on as a file name.
        if (!optionsOver && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "glintkit-studio: unknown option %s\n%s", arg.c_str(),
                         usage().c_str());
            return kExitUsage;
        }
        // Counted before the test, so a second name is refused while *path still holds the first.
        if (++positional > 1) {
            std::fprintf(stderr, "glintkit-studio: one effect file at a time\n%s", usage().c_str());
            return kExitUsage;
        }
        *path = arg;
    }
    return -1;
}

// Passes each event to ImGui first, then to the studio. ImGui works out WantTextInput and
// WantCaptureMouse in ImGui::NewFrame, so here they tell what the last frame wanted.
void handleEvent(const SDL_Event& event, glintkit_studio::ImGuiSdlBridge& bridge,
                 glintkit_studio::Studio& studio, glintkit_studio::StudioWindow& window) {
    const ImGuiIO& io = ImGui::GetIO();
    bridge.handle(event);
    switch (event.type) {
        case SDL_KEYDOWN:
            studio.keyDown(event.key.keysym.sym, event.key.keysym.mod, io.WantTextInput);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A press over the panel belongs to ImGui. Motion and releases below are passed on
            // without that test, so the studio hears of a drag's course and end wherever the
            // pointer is.
            if ((event.button.button == SDL_BUTTON_LEFT ||
                 event.button.button == SDL_BUTTON_RIGHT) &&
                !io.WantCaptureMouse)
                studio.mouseDown(event.button.x, event.button.y, window.height(),
                                 event.button.button == SDL_BUTTON_RIGHT);
            break;
        case SDL_MOUSEMOTION:
            studio.mouseMotion(event.motion.x, event.motion.y, window.height());
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT)
                studio.mouseUp(event.button.button == SDL_BUTTON_RIGHT);
            break;
        case SDL_VIDEORESIZE: {
            std::string error;
            // A failed resize is reported and the loop carries on.
            if (!window.resize(event.resize.w, event.resize.h, &error))
                std::cerr << "glintkit-studio: " << error << std::endl;
            break;
        }
        case SDL_QUIT:
            studio.requestQuit();
            break;
        default:
            break;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    std::string path;
    std::vector<std::string> spriteDirs;
    std::int64_t maxParticles = Motewerk::kDefaultMaxParticles;
    const int status = parseArguments(argc, argv, &path, &spriteDirs, &maxParticles);
    // The 0 of --help counts as an exit status too, so it returns here before a window opens.
    if (status >= 0)
        return status;

    glintkit_studio::StudioWindow window;
    std::string error;
    if (!window.open(&error)) {
        std::cerr << "glintkit-studio: cannot open a window: " << error << std::endl;
        return kExitNoWindow;
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // The layout is fixed; no settings file is written into the user's folder.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    // Needs the ImGui context created above, as does the bridge's install() below.
    ImGui_ImplOpenGL2_Init();
    glintkit_studio::ImGuiSdlBridge bridge;
    bridge.install();

    {
        // After the loop, the end of this block destroys the studio while the ImGui context and
        // the window still exist.
        glintkit_studio::Studio studio(std::cout, std::cerr);
        // Folders and budget are set before start(), since a playback takes them up only when it
        // loads an effect.
        studio.setSpriteSearchFolders(glintkit_tools::spriteSearchFolders(spriteDirs));
        studio.setMaxParticles(maxParticles);
        std::string problem;
        if (!studio.start(path, SDL_GL_GetProcAddress, &problem)) {
            std::cerr << "glintkit-studio: " << problem << std::endl;
            ImGui_ImplOpenGL2_Shutdown();
            ImGui::DestroyContext();
            window.close();
            return kExitNoWindow;
        }
        window.setCaption(studio.caption());
        while (!studio.finished()) {
            const Uint32 frameStart = SDL_GetTicks();
            SDL_Event event;
            // The whole queue is drained before newFrame(), so that one picture takes in all input
            // since the last one.
            while (SDL_PollEvent(&event))
                handleEvent(event, bridge, studio, window);
            bridge.newFrame(window.width(), window.height());
            studio.frame(window.width(), window.height());
            window.setCaption(studio.caption());
            window.swap();
            const Uint32 spent = SDL_GetTicks() - frameStart;
            // A turn that took 5 ms sleeps 11; one of 16 ms or more does not sleep. The test also
            // keeps the unsigned subtraction from wrapping.
            if (spent < kFrameMs)
                SDL_Delay(kFrameMs - spent);
        }
        studio.stop();
    }

    // The GL backend is shut down first because it needs the ImGui context, and the window goes
    // last.
    ImGui_ImplOpenGL2_Shutdown();
    ImGui::DestroyContext();
    window.close();
    return 0;
}
