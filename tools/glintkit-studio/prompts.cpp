// The questions the studio asks before it could lose something: unsaved changes before quitting
// or opening another file, edits found in a recovery file, a file changed on disk under unsaved
// edits, and replacing another file with "save as": their table (prompts.h) and the modal that
// shows the open one.
#include "prompts.h"

#include <imgui.h>

#include <string>

#include "panel.h"

namespace glintkit_studio {

namespace {

std::string unsavedChangesQuestion(Studio& studio) {
    return "\"" + studio.document().displayName() + "\" has unsaved changes. Save them before " +
           (studio.afterPrompt() == AfterPrompt::Quit ? std::string("quitting")
                                                      : "opening " + studio.promptPath()) +
           "?";
}

std::string recoveryQuestion(Studio& studio) {
    return "The studio ended without saving edits of \"" +
           (studio.document().untitled() ? std::string("an untitled effect")
                                         : studio.document().path()) +
           "\". Restore them?";
}

std::string changedOnDiskQuestion(Studio& studio) {
    return studio.document().path() +
           " was changed on disk, and the studio holds unsaved edits of it.";
}

std::string replaceQuestion(Studio& studio) {
    return studio.promptPath() + " exists. Replace it?";
}

const std::vector<PromptRow>& promptTable() {
    static const std::vector<PromptRow> table = {
        {Prompt::UnsavedChanges,
         "Unsaved changes",
         unsavedChangesQuestion,
         {{"Save", "S", SDLK_s, SDLK_RETURN, &Studio::answerSave},
          {"Discard", "D", SDLK_d, SDLK_UNKNOWN, &Studio::answerDiscard},
          {"Cancel", "Esc", SDLK_ESCAPE, SDLK_UNKNOWN, &Studio::answerCancel}}},
        {Prompt::Recovery,
         "Unsaved edits found",
         recoveryQuestion,
         {{"Restore", "Enter", SDLK_RETURN, SDLK_UNKNOWN, &Studio::answerSave},
          {"Discard", "D", SDLK_d, SDLK_UNKNOWN, &Studio::answerDiscard}}},
        {Prompt::ChangedOnDisk,
         "Changed on disk",
         changedOnDiskQuestion,
         {{"Keep my edits", "K", SDLK_k, SDLK_ESCAPE, &Studio::answerSave},
          {"Load the file", "L", SDLK_l, SDLK_UNKNOWN, &Studio::answerDiscard}}},
        {Prompt::Replace,
         "Replace file",
         replaceQuestion,
         {{"Replace", "Y", SDLK_y, SDLK_RETURN, &Studio::answerSave},
          {"Cancel", "N", SDLK_n, SDLK_ESCAPE, &Studio::answerDiscard}}},
    };
    return table;
}

}  // namespace

const PromptRow* promptRow(Prompt prompt) {
    for (const PromptRow& row : promptTable())
        if (row.prompt == prompt)
            return &row;
    return nullptr;
}

std::string buttonText(const PromptAnswer& answer) {
    return std::string(answer.label) + " (" + answer.keyName + ")";
}

const PromptAnswer* answerFor(Prompt prompt, SDLKey key) {
    const PromptRow* row = promptRow(prompt);
    if (row == nullptr)
        return nullptr;
    if (key == SDLK_KP_ENTER)
        key = SDLK_RETURN;
    for (const PromptAnswer& answer : row->answers)
        if (answer.key == key || answer.alsoKey == key)
            return &answer;
    return nullptr;
}

void drawPrompts(Studio& studio) {
    // A prompt answered with a key is closed here; a modal left open would block the panel.
    if (studio.prompt() == Prompt::None) {
        if (ImGui::BeginPopupModal("###prompt")) {
            ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        return;
    }
    const PromptRow& row = *promptRow(studio.prompt());
    const std::string id = std::string(row.title) + "###prompt";
    ImGui::OpenPopup(id.c_str());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(480.0f, 0.0f));
    if (!ImGui::BeginPopupModal(id.c_str(), nullptr,
                                ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize))
        return;
    ImGui::TextWrapped("%s", row.question(studio).c_str());
    ImGui::Spacing();
    // An answer changes the prompt: the row stays the one this frame began with.
    const Prompt shown = row.prompt;
    for (std::size_t i = 0; i < row.answers.size(); ++i) {
        if (i > 0)
            ImGui::SameLine();
        if (ImGui::Button(buttonText(row.answers[i]).c_str()) && studio.prompt() == shown)
            (studio.*row.answers[i].action)();
    }
    if (studio.prompt() == Prompt::None)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace glintkit_studio
