/*
 * Finds the shortcut for a key press and words the help texts, all from one table. shortcutFor
 * hands back the matching row, which carries the action to run; helpLine and keysHelp walk the
 * same rows in table order.
 */
#include "shortcuts.h"

#include "studio.h"

namespace glintkit_studio {

const std::vector<Shortcut>& shortcuts() {
    // Built on the first call and kept until the program ends, so the row pointers shortcutFor
    // returns stay valid.
    static const std::vector<Shortcut> table = {
        {"Space", "pause", nullptr, SDLK_SPACE, false, false, false,
         [](Studio& s) { s.togglePause(); }},
        {"Right", "one frame", nullptr, SDLK_RIGHT, false, false, false,
         [](Studio& s) { s.stepFrame(); }},
        {"R", "restart", nullptr, SDLK_r, false, false, false, [](Studio& s) { s.restart(); }},
        {"Return", "fire again", "restart and play", SDLK_RETURN, false, false, false,
         [](Studio& s) { s.fireAgain(); }},
        {"T", "real time", "real time on or off", SDLK_t, false, false, false,
         [](Studio& s) { s.toggleRealTime(); }},
        {"Home", "effect back", "the moved effect back", SDLK_HOME, false, false, false,
         [](Studio& s) { s.resetPosition(); }},
        {"Ctrl+S", "save", nullptr, SDLK_s, true, true, false, [](Studio& s) { s.save(); }},
        {"Ctrl+O", "open", nullptr, SDLK_o, true, true, false,
         [](Studio& s) { s.focusPathField(); }},
        {"Ctrl+Q", "quit", nullptr, SDLK_q, true, true, true, [](Studio& s) { s.requestQuit(); }},
        {"F12", "screenshot", "screenshot of the preview", SDLK_F12, false, true, false,
         [](Studio& s) { s.requestScreenshot(); }},
    };
    return table;
}

const Shortcut* shortcutFor(SDLKey key, SDLMod mod, bool textFieldActive, bool promptOpen) {
    // Either Control key counts. The comparison below is for equality, so Ctrl+R does not restart;
    // Shift and Alt are not looked at, so Shift+R does.
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    for (const Shortcut& shortcut : shortcuts()) {
        // A key with Control held is never typing; F12 is not either.
        if (shortcut.key == key && shortcut.ctrl == ctrl &&
            (!textFieldActive || shortcut.whileTyping) && (!promptOpen || shortcut.duringPrompt))
            return &shortcut;
    }
    return nullptr;
}

std::string helpLine() {
    std::string line;
    for (const Shortcut& shortcut : shortcuts())
        line += (line.empty() ? "" : " | ") + std::string(shortcut.keyName) + " " + shortcut.does;
    return line;
}

std::string keysHelp(std::size_t width) {
    std::string text;
    std::string line = "Keys:";
    const std::vector<Shortcut>& table = shortcuts();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Shortcut& shortcut = table[i];
        const std::string item =
            std::string(shortcut.keyName) + " " +
            (shortcut.doesAtLength != nullptr ? shortcut.doesAtLength : shortcut.does) +
            (i + 1 < table.size() ? "," : ".");
        // The 1 is the space before the item. "Keys:" and "Space pause," make 5 + 1 + 12 = 18
        // characters, which fit a width of 18 but break at 17. An item longer than the width is
        // not split and gets a line that exceeds it.
        if (line.size() + 1 + item.size() > width) {
            text += line + "\n";
            line = item;
        } else {
            line += " " + item;
        }
    }
    // The line being filled has not been added to the text yet.
    return text + line + "\n";
}

}  // namespace glintkit_studio
