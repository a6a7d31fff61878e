// An effect file played in a GLFW 3 window with an OpenGL 3.3 core-profile context, through the
// effects player's core-profile draw (libglintkit-gl3). 640 x 480; Escape or closing the window
// ends it.
//
// Usage: glfw-core EFFECT.json (sprites are looked for beside the file)
// GLFW includes <GL/gl.h>: its clear and blend calls are core-profile calls too.
#include <GLFW/glfw3.h>
#include <glintkit/effects.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s EFFECT.json\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    if (glfwInit() != GLFW_TRUE) {
        std::fprintf(stderr, "glfwInit failed\n");
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(640, 480, "glintkit GLFW core profile", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "no OpenGL 3.3 core-profile window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
        if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS)
            glfwSetWindowShouldClose(w, GLFW_TRUE);
    });

    int status = 0;
    {
        Motewerk::Effect effect;
        Motewerk::EffectError error;
        Motewerk::EffectPlayer player;
        Motewerk::EffectPlayerOptions options;
        // The player's projection is the demonstration's 640 x 480 by default.
        options.draw = Motewerk::EffectDraw::CoreProfile;
        options.spriteDir =
            path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
        if (!Motewerk::loadEffectFile(path, &effect, &error) ||
            !player.load(effect, options, &error)) {
            std::fprintf(stderr, "%s\n", error.text().c_str());
            status = 1;
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // One frame of the effect per display frame, at most 60 a second: the effect's frames
        // are the 60ths of a second its keys count in.
        double shown = glfwGetTime();
        while (status == 0 && glfwWindowShouldClose(window) == GLFW_FALSE) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            player.frame(Motewerk::EffectDraw::CoreProfile);
            glfwSwapBuffers(window);
            const double wait = shown + 1.0 / 60.0 - glfwGetTime();
            if (wait > 0)
                glfwWaitEventsTimeout(wait);
            else
                glfwPollEvents();
            shown = glfwGetTime();
        }
    }  // the player's textures and renderer go while their context is current
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}
