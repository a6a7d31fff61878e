// The emitters: one collapsible section each with every InitParticle parameter in its unit,
// and buttons to add, duplicate and remove emitters. An edit rebuilds that emitter at once.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdint>
#include <string>

#include "panel.h"
#include "studio.h"

namespace glintkit_studio {

namespace {

// What the controls of one emitter did this frame.
struct EmitterEdit {
    bool parameters = false;  // rebuild the emitter
    bool renamed = false;
    bool sprite = false;  // build everything again (textures)
};

bool dragInt(const char* label, std::int32_t* value, float speed, int low, int high,
             const char* format) {
    int v = *value;
    const bool changed =
        ImGui::DragInt(label, &v, speed, low, high, format, ImGuiSliderFlags_AlwaysClamp);
    *value = v;
    return changed;
}

bool colourPair(const char* label, Motewerk::EffectEmitter* e, bool start) {
    float rgb[3] = {start ? e->red.start : e->red.end, start ? e->green.start : e->green.end,
                    start ? e->blue.start : e->blue.end};
    if (!ImGui::ColorEdit3(label, rgb, ImGuiColorEditFlags_Float))
        return false;
    (start ? e->red.start : e->red.end) = rgb[0];
    (start ? e->green.start : e->green.end) = rgb[1];
    (start ? e->blue.start : e->blue.end) = rgb[2];
    return true;
}

bool speedPair(const char* label, Motewerk::particleVelocity* v) {
    int xy[2] = {v->x, v->y};
    if (!ImGui::DragInt2(label, xy, 0.5f, -1000, 1000, "%d", ImGuiSliderFlags_AlwaysClamp))
        return false;
    v->x = xy[0];
    v->y = xy[1];
    return true;
}

EmitterEdit drawParameters(Motewerk::EffectEmitter* e) {
    EmitterEdit edit;
    ImGui::PushItemWidth(controlWidth());
    edit.renamed = ImGui::InputText("name", &e->name);
    bool p = false;
    p |= dragInt("particles", &e->particles, 1.0f, 1, 100000, "%d");
    int life[2] = {e->minLife, e->maxLife};
    if (ImGui::DragIntRange2("life (frames, min / max)", &life[0], &life[1], 0.5f, 1, 100000, "%d",
                             nullptr, ImGuiSliderFlags_AlwaysClamp)) {
        e->minLife = life[0];
        e->maxLife = life[1];
        p = true;
    }
    p |= dragInt("max size (units)", &e->maxSize, 0.2f, 1, 512, "%d");
    p |= ImGui::DragFloat("gravity (units / frame)", &e->gravity, 0.005f, -10.0f, 10.0f, "%.3f");
    int origin[3] = {e->origin.x, e->origin.y, e->origin.z};
    if (ImGui::DragInt3("origin (x, y, z units)", origin, 1.0f, -4096, 4096, "%d",
                        ImGuiSliderFlags_AlwaysClamp)) {
        e->origin.x = origin[0];
        e->origin.y = origin[1];
        e->origin.z = origin[2];
        p = true;
    }
    p |= colourPair("start colour", e, true);
    p |= colourPair("end colour", e, false);
    p |= ImGui::DragFloat("alpha (opacity at spawn)", &e->alpha, 0.005f, 0.0f, 1.0f, "%.3f",
                          ImGuiSliderFlags_AlwaysClamp);
    p |= speedPair("speed min (x, y tenths / frame)", &e->minSpeed);
    p |= speedPair("speed max (x, y tenths / frame)", &e->maxSpeed);
    p |= dragInt("drag (thousandths / frame)", &e->drag, 0.5f, 0, 100000, "%d");
    p |= ImGui::Checkbox("user flag", &e->userFlag);
    ImGui::InputText("sprite (empty: the effect's)", &e->sprite);
    edit.sprite = ImGui::IsItemDeactivatedAfterEdit();
    ImGui::PopItemWidth();
    edit.parameters = p;
    return edit;
}

}  // namespace

void drawEmitterControls(Studio& studio) {
    auto& emitters = studio.document().edit().emitters;
    enum class Change { None, Add, Duplicate, Remove } change = Change::None;
    std::size_t target = 0;
    for (std::size_t i = 0; i < emitters.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const std::string header = emitters[i].name + " (" +
                                   std::to_string(studio.playback().activeParticles(i)) +
                                   " active)###emitter";
        if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            const EmitterEdit edit = drawParameters(&emitters[i]);
            if (edit.sprite)
                studio.effectReshaped();
            else if (edit.parameters)
                studio.emitterEdited(i);
            else if (edit.renamed)
                studio.renamed();
            const std::string problem = studio.emitterProblem(i);
            if (!problem.empty())
                ImGui::TextColored(ImVec4(1.0f, 0.35f, 0.3f, 1.0f), "not rebuilt: %s",
                                   problem.c_str());
            for (const std::string& warning : Motewerk::emitterWarnings(emitters[i])) {
                ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.8f, 0.3f, 1.0f));
                ImGui::TextWrapped("warning: %s", warning.c_str());
                ImGui::PopStyleColor();
            }
            if (ImGui::Button("Duplicate")) {
                change = Change::Duplicate;
                target = i;
            }
            ImGui::SameLine();
            ImGui::BeginDisabled(emitters.size() == 1);
            if (ImGui::Button("Remove")) {
                change = Change::Remove;
                target = i;
            }
            ImGui::EndDisabled();
            ImGui::Spacing();
        }
        ImGui::PopID();
    }
    if (ImGui::Button("Add emitter"))
        change = Change::Add;
    // The list changes after it has been drawn, not while it is walked.
    switch (change) {
        case Change::Add:
            studio.addEmitter();
            break;
        case Change::Duplicate:
            studio.duplicateEmitter(target);
            break;
        case Change::Remove:
            studio.removeEmitter(target);
            break;
        case Change::None:
            break;
    }
}

}  // namespace glintkit_studio
