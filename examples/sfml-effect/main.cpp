// An effect file played in an SFML 2.5 window through the effects player, drawn with the
// fixed-function calls (EffectDraw::Batched) under the demonstration's projection. 640 x 480;
// Escape or closing the window ends it.
//
// Usage: sfml-effect EFFECT.json (sprites are looked for beside the file)
#include <glintkit/effects.h>
#include <SFML/OpenGL.hpp>
#include <SFML/Window.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s EFFECT.json\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    sf::Window window(sf::VideoMode(640, 480), "glintkit SFML effect", sf::Style::Close);
    // SFML centres the window on the desktop as if it had a title bar; a screen of the
    // window's own size (a kiosk, a test's X server) shows it whole only at the corner.
    window.setPosition(sf::Vector2i(0, 0));

    // The demonstration's state: one unit per pixel, y up, blending by the source's opacity.
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, 0, 5);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    Motewerk::Effect effect;
    Motewerk::EffectError error;
    Motewerk::EffectPlayer player;
    Motewerk::EffectPlayerOptions options;
    options.draw = Motewerk::EffectDraw::Batched;
    options.spriteDir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
    if (!Motewerk::loadEffectFile(path, &effect, &error) || !player.load(effect, options, &error)) {
        std::fprintf(stderr, "%s\n", error.text().c_str());
        return 1;
    }

    // One frame of the effect per display frame, at most 60 a second: the effect's frames are
    // the 60ths of a second its keys count in.
    window.setFramerateLimit(60);
    while (window.isOpen()) {
        sf::Event event;
        while (window.pollEvent(event)) {
            const bool escape =
                event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape;
            if (event.type == sf::Event::Closed || escape)
                window.close();
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        player.frame(Motewerk::EffectDraw::Batched);
        window.display();
    }
    return 0;
}
