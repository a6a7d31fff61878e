// The questions the studio asks before it could lose something: unsaved changes before quitting
// or opening another file, edits found in a recovery file, a file changed on disk under unsaved
// edits, and replacing another file with "save as". Each answer also has a key.
#include <imgui.h>

#include <string>

#include "panel.h"
#include "studio.h"

namespace glintkit_studio {

namespace {

struct PromptText {
    const char* title;
    std::string question;
    const char* yes;     // answerSave
    const char* no;      // answerDiscard
    const char* cancel;  // answerCancel; nullptr: no such answer
};

PromptText textOf(Studio& studio) {
    const std::string name = studio.document().displayName();
    switch (studio.prompt()) {
        case Prompt::UnsavedChanges:
            return {
                "Unsaved changes",
                "\"" + name + "\" has unsaved changes. Save them before " +
                    (studio.afterPrompt() == AfterPrompt::Quit ? std::string("quitting")
                                                               : "opening " + studio.promptPath()) +
                    "?",
                "Save (S)", "Discard (D)", "Cancel (Esc)"};
        case Prompt::Recovery:
            return {"Unsaved edits found",
                    "The studio ended without saving edits of \"" +
                        (studio.document().untitled() ? std::string("an untitled effect")
                                                      : studio.document().path()) +
                        "\". Restore them?",
                    "Restore (Enter)", "Discard (D)", nullptr};
        case Prompt::ChangedOnDisk:
            return {"Changed on disk",
                    studio.document().path() +
                        " was changed on disk, and the studio holds unsaved edits of it.",
                    "Keep my edits (K)", "Load the file (L)", nullptr};
        case Prompt::Replace:
            return {"Replace file", studio.promptPath() + " exists. Replace it?", "Replace (Y)",
                    "Cancel (N)", nullptr};
        case Prompt::None:
            break;
    }
    return {"", "", "", "", nullptr};
}

}  // namespace

void drawPrompts(Studio& studio) {
    // A prompt answered with a key is closed here; a modal left open would block the panel.
    if (studio.prompt() == Prompt::None) {
        if (ImGui::BeginPopupModal("###prompt")) {
            ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        return;
    }
    const PromptText text = textOf(studio);
    const std::string id = std::string(text.title) + "###prompt";
    ImGui::OpenPopup(id.c_str());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(480.0f, 0.0f));
    if (!ImGui::BeginPopupModal(id.c_str(), nullptr,
                                ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize))
        return;
    ImGui::TextWrapped("%s", text.question.c_str());
    ImGui::Spacing();
    if (ImGui::Button(text.yes))
        studio.answerSave();
    ImGui::SameLine();
    if (ImGui::Button(text.no))
        studio.answerDiscard();
    if (text.cancel != nullptr) {
        ImGui::SameLine();
        if (ImGui::Button(text.cancel))
            studio.answerCancel();
    }
    if (studio.prompt() == Prompt::None)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace glintkit_studio
