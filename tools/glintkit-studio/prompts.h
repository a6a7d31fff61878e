// The questions the studio asks before it could lose something, one row each: its title, its
// question, and its answers in button order, each with its label, the key its button names,
// another key that answers so, and the action. The prompt's buttons and the keys that answer
// it both come from this table, so a new prompt or answer is one row.
#ifndef GLINTKIT_STUDIO_PROMPTS_H
#define GLINTKIT_STUDIO_PROMPTS_H

#include <SDL.h>

#include <string>
#include <vector>

#include "studio.h"

namespace glintkit_studio {

struct PromptAnswer {
    const char* label;    // "Save"
    const char* keyName;  // as the button names the key: "S"
    SDLKey key;
    SDLKey alsoKey;  // another key that answers so (Enter, Escape); SDLK_UNKNOWN: none
    void (Studio::*action)();
};

struct PromptRow {
    Prompt prompt;
    const char* title;
    std::string (*question)(Studio& studio);
    std::vector<PromptAnswer> answers;
};

// The row of a prompt, or nullptr for Prompt::None.
const PromptRow* promptRow(Prompt prompt);

// The text of an answer's button: "Save (S)".
std::string buttonText(const PromptAnswer& answer);

// The answer a key gives to the open prompt, or nullptr. Enter on the keypad is Enter.
const PromptAnswer* answerFor(Prompt prompt, SDLKey key);

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_PROMPTS_H
