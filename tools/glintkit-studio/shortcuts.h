// The studio's shortcuts, one row each: the key, what it does, and the action. The key
// handling, the help line under the playback controls and --help's "Keys:" lines all come from
// this table, so a new shortcut is one row.
#ifndef GLINTKIT_STUDIO_SHORTCUTS_H
#define GLINTKIT_STUDIO_SHORTCUTS_H

#include <SDL.h>

#include <string>
#include <vector>

namespace glintkit_studio {

class Studio;

struct Shortcut {
    const char* keyName;       // as the help names it: "Space", "Ctrl+S"
    const char* does;          // as the help line says it: "pause"
    const char* doesAtLength;  // as --help says it; nullptr: the same
    SDLKey key;
    bool ctrl;          // with Control held
    bool whileTyping;   // also while a text field of the panel has the keyboard
    bool duringPrompt;  // also while a prompt is open (after the prompt has had the key)
    void (*action)(Studio& studio);
};

const std::vector<Shortcut>& shortcuts();

// The shortcut a key press asks for, or nullptr. textFieldActive: a text field has the
// keyboard, so plain keys are typing; promptOpen: a prompt has the keys.
const Shortcut* shortcutFor(SDLKey key, SDLMod mod, bool textFieldActive, bool promptOpen);

// "Space pause | Right one frame | ...", under the playback controls.
std::string helpLine();
// "Keys: Space pause, Right one frame, ...", in lines of at most width characters, each ending
// in a newline, for --help.
std::string keysHelp(std::size_t width);

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_SHORTCUTS_H
