// Right of the preview: the file (path field, open, save, save as, the effect files of the
// current folder, the last message), the effect's name and sprite, "Copy as C++", the
// emitters and the effect's own timeline.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "panel.h"
#include "preview.h"
#include "studio.h"

namespace glintkit_studio {

namespace {

void drawFileSection(Studio& studio) {
    if (studio.takePathFocus())
        ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-190.0f);
    const bool entered =
        ImGui::InputText("##path", &studio.pathField(), ImGuiInputTextFlags_EnterReturnsTrue);
    if (entered)
        studio.openFile(studio.pathField());
    ImGui::SameLine();
    if (ImGui::Button("Open"))
        studio.openFile(studio.pathField());
    ImGui::SameLine();
    if (ImGui::Button("Save"))
        studio.save();
    ImGui::SameLine();
    if (ImGui::Button("Save as"))
        studio.saveAs(studio.pathField());

    const std::vector<std::string>& files = studio.effectFiles();
    if (ImGui::BeginListBox("##files",
                            ImVec2(-1.0f, 5.0f * ImGui::GetTextLineHeightWithSpacing()))) {
        for (const std::string& file : files) {
            const bool current = file == studio.document().path();
            if (ImGui::Selectable(file.c_str(), current, ImGuiSelectableFlags_AllowDoubleClick)) {
                studio.pathField() = file;
                if (ImGui::IsMouseDoubleClicked(0))
                    studio.openFile(file);
            }
        }
        ImGui::EndListBox();
    }
    ImGui::TextDisabled("effect files in the current folder: click to pick, double-click to open");
    // Two lines always, so that the controls below do not move when a message comes or goes.
    ImGui::BeginChild("message", ImVec2(-1.0f, 2.0f * ImGui::GetTextLineHeightWithSpacing()));
    if (!studio.message().empty()) {
        const ImVec4 colour = studio.messageIsError() ? ImVec4(1.0f, 0.35f, 0.3f, 1.0f)
                                                      : ImVec4(0.5f, 0.9f, 0.5f, 1.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(studio.message().c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    }
    ImGui::EndChild();
}

void drawEffectSection(Studio& studio) {
    Motewerk::Effect& effect = studio.document().edit();
    ImGui::SetNextItemWidth(controlWidth());
    if (ImGui::InputText("name", &effect.name))
        studio.renamed();
    ImGui::SameLine();
    if (ImGui::Button("Copy as C++"))
        studio.copyAsCpp();
    ImGui::SetNextItemWidth(controlWidth());
    // Sprites load when the field is left, not at every key typed into it.
    ImGui::InputText("sprite (TGA or PNG, beside the file)", &effect.sprite);
    if (ImGui::IsItemDeactivatedAfterEdit())
        studio.effectReshaped();
}

// The effect's own timeline, below the emitters (so that nothing above moves): its duration
// and loop, which load the effect again when changed.
void drawTimelineSection(Studio& studio) {
    Motewerk::Effect& effect = studio.document().edit();
    ImGui::SetNextItemWidth(controlWidth());
    const int lowest = 0;
    const int highest = 2147483647;
    bool changed = ImGui::DragScalar("effect duration (frames; 0: endless)", ImGuiDataType_S32,
                                     &effect.duration, 0.5f, &lowest, &highest, "%d",
                                     ImGuiSliderFlags_AlwaysClamp);
    changed |= ImGui::Checkbox("effect loops (its emitters start over)", &effect.loop);
    if (changed)
        studio.effectReshaped();
}

}  // namespace

void drawEffectWindow(Studio& studio) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float left = static_cast<float>(Preview::kWidth);
    ImGui::SetNextWindowPos(ImVec2(left, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(display.x > left ? display.x - left : 1.0f, display.y));
    ImGui::Begin("Effect", nullptr, kFixedWindow);
    drawFileSection(studio);
    ImGui::Separator();
    drawEffectSection(studio);
    ImGui::Separator();
    drawEmitterControls(studio);
    ImGui::Separator();
    drawTimelineSection(studio);
    ImGui::End();
}

void drawCppWindow(Studio& studio) {
    if (!studio.showCpp())
        return;
    ImGui::SetNextWindowSize(ImVec2(620.0f, 400.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(650.0f, 160.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("C++ for this effect", &studio.showCpp())) {
        ImGui::TextWrapped(
            "The InitParticle calls that build this effect (also printed to "
            "standard output). Select and copy with Ctrl+C.");
        std::string text = studio.cppText();
        ImGui::InputTextMultiline("##cpp", &text, ImVec2(-1.0f, -1.0f),
                                  ImGuiInputTextFlags_ReadOnly);
    }
    ImGui::End();
}

}  // namespace glintkit_studio
