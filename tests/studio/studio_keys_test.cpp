// The studio's keys without a window: the table of shortcuts and the table of prompts, the help
// they give, and what the keys do to a studio.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <imgui.h>

#include "imgui_sdl_bridge.h"
#include "prompts.h"
#include "shortcuts.h"
#include "studio.h"

namespace glintkit_studio {
namespace {

TEST(StudioKeysTest, TheHelpLineAndTheUsageNameEveryShortcut) {
    EXPECT_EQ(helpLine(),
              "Space pause | Right one frame | R restart | Ctrl+S save | Ctrl+O open | "
              "Ctrl+Q quit | F12 screenshot");
    EXPECT_EQ(keysHelp(88),
              "Keys: Space pause, Right one frame, R restart, Ctrl+S save, Ctrl+O open, Ctrl+Q "
              "quit,\nF12 screenshot of the preview.\n");
}

TEST(StudioKeysTest, ShortcutsWaitWhileTypingAndDuringAPromptButForTheirOwn) {
    struct Row {
        SDLKey key;
        SDLMod mod;
        bool typing;
        bool prompt;
        const char* expected;  // the shortcut's key name; nullptr: none
    };
    for (const Row& row : {
             Row{SDLK_SPACE, KMOD_NONE, false, false, "Space"},
             Row{SDLK_SPACE, KMOD_NONE, true, false, nullptr},
             Row{SDLK_SPACE, KMOD_LCTRL, false, false, nullptr},
             Row{SDLK_r, KMOD_NONE, false, true, nullptr},
             Row{SDLK_s, KMOD_RCTRL, true, false, "Ctrl+S"},
             Row{SDLK_s, KMOD_NONE, false, false, nullptr},
             Row{SDLK_q, KMOD_LCTRL, false, true, "Ctrl+Q"},
             Row{SDLK_o, KMOD_LCTRL, false, true, nullptr},
             Row{SDLK_F12, KMOD_NONE, true, false, "F12"},
             Row{SDLK_x, KMOD_NONE, false, false, nullptr},
         }) {
        SCOPED_TRACE(std::to_string(row.key) + (row.typing ? " typing" : "") +
                     (row.prompt ? " prompt" : ""));
        const Shortcut* found = shortcutFor(row.key, row.mod, row.typing, row.prompt);
        EXPECT_STREQ(found == nullptr ? nullptr : found->keyName, row.expected);
    }
}

TEST(StudioKeysTest, EveryPromptAnswersToTheKeyItsButtonNames) {
    for (Prompt prompt :
         {Prompt::UnsavedChanges, Prompt::Recovery, Prompt::ChangedOnDisk, Prompt::Replace}) {
        const PromptRow* row = promptRow(prompt);
        ASSERT_NE(row, nullptr);
        SCOPED_TRACE(row->title);
        for (const PromptAnswer& answer : row->answers) {
            EXPECT_EQ(buttonText(answer), std::string(answer.label) + " (" + answer.keyName + ")");
            EXPECT_EQ(answerFor(prompt, answer.key), &answer) << answer.label;
            if (answer.key == SDLK_RETURN || answer.alsoKey == SDLK_RETURN) {
                EXPECT_EQ(answerFor(prompt, SDLK_KP_ENTER), &answer) << "keypad Enter";
            }
        }
        EXPECT_EQ(answerFor(prompt, SDLK_x), nullptr);
    }
    EXPECT_EQ(promptRow(Prompt::None), nullptr);
    EXPECT_EQ(answerFor(Prompt::None, SDLK_RETURN), nullptr);
}

TEST(StudioKeysTest, KeysDriveTheStudio) {
    std::ostringstream out;
    std::ostringstream err;
    Studio studio(out, err);
    const bool paused = studio.playback().paused();
    studio.keyDown(SDLK_SPACE, KMOD_NONE, false);
    EXPECT_NE(studio.playback().paused(), paused);
    studio.keyDown(SDLK_SPACE, KMOD_NONE, true);
    EXPECT_NE(studio.playback().paused(), paused) << "a key typed into a field paused";

    // Quitting with unsaved changes asks; Escape cancels, D discards and ends.
    studio.document().edit().name = "edited";
    studio.document().changed();
    studio.keyDown(SDLK_q, KMOD_LCTRL, false);
    EXPECT_EQ(studio.prompt(), Prompt::UnsavedChanges);
    studio.keyDown(SDLK_SPACE, KMOD_NONE, false);
    EXPECT_EQ(studio.prompt(), Prompt::UnsavedChanges) << "a key no answer names closed it";
    studio.keyDown(SDLK_ESCAPE, KMOD_NONE, false);
    EXPECT_EQ(studio.prompt(), Prompt::None);
    EXPECT_FALSE(studio.finished());
    studio.keyDown(SDLK_q, KMOD_LCTRL, false);
    studio.keyDown(SDLK_d, KMOD_NONE, false);
    EXPECT_TRUE(studio.finished());
}

// On a loaded machine a frame can take longer than a typed Ctrl+A: Ctrl and A go down and up
// again before the next frame, and that frame must still see A pressed with Ctrl.
TEST(StudioKeysTest, AShortcutPressedAndReleasedWithinOneFrameKeepsItsModifier) {
    // Either the modifier state follows each event as it is handled, or, when a slow frame
    // let SDL pump all four events at once, it already shows Ctrl released for all of them:
    // each event's own modifiers count.
    for (const bool pumpedTogether : {false, true}) {
        SCOPED_TRACE(pumpedTogether ? "pumped together" : "pumped one by one");
        ImGui::CreateContext();
        ImGuiSdlBridge bridge;
        bridge.install();
        const auto key = [&](Uint8 type, SDLKey sym, SDLMod mod) {
            SDL_SetModState(pumpedTogether ? KMOD_NONE : mod);
            SDL_Event event{};
            event.type = type;
            event.key.keysym.sym = sym;
            event.key.keysym.mod = mod;
            event.key.keysym.unicode = type == SDL_KEYDOWN && sym == SDLK_a ? 'a' : 0;
            bridge.handle(event);
        };
        key(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL);
        key(SDL_KEYDOWN, SDLK_a, KMOD_LCTRL);
        key(SDL_KEYUP, SDLK_a, KMOD_LCTRL);
        key(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE);
        bridge.newFrame(640, 480);
        EXPECT_TRUE(ImGui::GetIO().KeyCtrl);
        EXPECT_TRUE(ImGui::GetIO().KeysDown[SDLK_a]);
        EXPECT_EQ(ImGui::GetIO().InputQueueCharacters.Size, 0) << "Ctrl+A typed an a";
        // The next frame sees the keys as they are.
        bridge.newFrame(640, 480);
        EXPECT_FALSE(ImGui::GetIO().KeyCtrl);
        EXPECT_FALSE(ImGui::GetIO().KeysDown[SDLK_a]);
        ImGui::DestroyContext();
    }
}

}  // namespace
}  // namespace glintkit_studio
