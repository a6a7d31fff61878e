// The emitters: one collapsible section each with every key of the effect file's table in its
// unit, and buttons to add, duplicate and remove emitters. An edit rebuilds that emitter at
// once.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <glintkit/effect_schema.h>

#include <cstdint>
#include <string>
#include <vector>

#include "panel.h"
#include "stops_editor.h"
#include "studio.h"

namespace glintkit_studio {

namespace {

// What the controls of one emitter did this frame.
struct EmitterEdit {
    bool parameters = false;  // rebuild the emitter
    bool renamed = false;
    bool sprite = false;  // build everything again (textures)
};

using Motewerk::EffectKey;
using Motewerk::EffectValueKind;

// "life.min" -> "life": the object a key lies in (empty at the emitter's top).
std::string objectOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(0, dot);
}

std::string lastPart(const std::string& path) {
    return path.substr(path.rfind('.') + 1);
}

// "max size (units)"; the whole numbers of one object share a row: "speed min (x, y: tenths /
// frame)".
std::string labelOf(const std::vector<const EffectKey*>& keys) {
    const EffectKey& first = *keys.front();
    const std::string unit = first.unit;
    if (keys.size() == 1)
        return unit.empty() ? first.label : std::string(first.label) + " (" + unit + ")";
    std::string parts;
    for (const EffectKey* key : keys)
        parts += (parts.empty() ? "" : ", ") + lastPart(key->path);
    std::string object = objectOf(first.path);
    for (char& c : object)
        c = c == '.' ? ' ' : c;
    return object + " (" + parts + (unit.empty() ? "" : ": " + unit) + ")";
}

// Whole numbers side by side, held to the format's range.
bool integerFields(const std::vector<const EffectKey*>& keys, Motewerk::EffectEmitter* e) {
    int values[4] = {};
    const std::size_t count = keys.size() < 4 ? keys.size() : 4;
    for (std::size_t k = 0; k < count; ++k)
        values[k] = *keys[k]->integer(*e);
    const int lowest = static_cast<int>(keys.front()->lowest);
    const int highest = static_cast<int>(keys.front()->highest);
    if (!ImGui::DragScalarN(labelOf(keys).c_str(), ImGuiDataType_S32, values,
                            static_cast<int>(count), keys.front()->dragSpeed, &lowest, &highest,
                            "%d", ImGuiSliderFlags_AlwaysClamp))
        return false;
    for (std::size_t k = 0; k < count; ++k)
        *keys[k]->integer(*e) = values[k];
    return true;
}

// One colour's picker for its red, green and blue channels ("start colour").
bool colourPicker(const std::string& end, Motewerk::EffectEmitter* e) {
    std::vector<float*> channels;
    for (const EffectKey& key : Motewerk::listEmitterKeys()) {
        if (key.widget == Motewerk::EffectWidget::ColourChannel && lastPart(key.path) == end)
            channels.push_back(key.number(*e));
    }
    if (channels.size() != 3)
        return false;
    float rgb[3] = {*channels[0], *channels[1], *channels[2]};
    if (!ImGui::ColorEdit3((end + " colour").c_str(), rgb, ImGuiColorEditFlags_Float))
        return false;
    for (int c = 0; c < 3; ++c)
        *channels[c] = rgb[c];
    return true;
}

// A key that names another emitter of the effect (a sub-emitter's trigger).
bool namesEmitter(const EffectKey& key) {
    return key.kind == EffectValueKind::Text && key.version >= 2 && key.choices == nullptr;
}

// The names of the effect's other named emitters to pick from, and none.
bool childPicker(const std::string& label, std::string* value,
                 const std::vector<Motewerk::EffectEmitter>& emitters,
                 const Motewerk::EffectEmitter* self) {
    bool picked = false;
    if (!ImGui::BeginCombo(label.c_str(), value->empty() ? "(none)" : value->c_str()))
        return false;
    if (ImGui::Selectable("(none)", value->empty())) {
        picked = !value->empty();
        value->clear();
    }
    for (const Motewerk::EffectEmitter& other : emitters) {
        if (&other == self || other.name.empty())
            continue;
        if (ImGui::Selectable(other.name.c_str(), *value == other.name)) {
            picked = *value != other.name;
            *value = other.name;
        }
    }
    ImGui::EndCombo();
    return picked;
}

// "  -> sparks on death": the emitter's triggers, for its header.
std::string triggersOf(Motewerk::EffectEmitter& e) {
    std::string text;
    for (const EffectKey& key : Motewerk::listEmitterKeys()) {
        if (namesEmitter(key) && !key.text(e)->empty())
            text += "  -> " + *key.text(e) + " (" + objectOf(key.path) + ")";
    }
    return text;
}

// Every key of the table in its order, a field each (or a row for the whole numbers of one
// object, a picker for a colour's channels, a list of the emitters for a sub-emitter).
EmitterEdit drawParameters(Motewerk::EffectEmitter* e,
                           const std::vector<Motewerk::EffectEmitter>& emitters) {
    EmitterEdit edit;
    ImGui::PushItemWidth(controlWidth());
    const std::vector<EffectKey>& keys = Motewerk::listEmitterKeys();
    std::vector<std::string> coloursDrawn;
    bool p = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const EffectKey& key = keys[i];
        if (key.widget == Motewerk::EffectWidget::ColourChannel) {
            const std::string end = lastPart(key.path);
            bool drawn = false;
            for (const std::string& done : coloursDrawn)
                drawn = drawn || done == end;
            if (!drawn) {
                coloursDrawn.push_back(end);
                p |= colourPicker(end, e);
            }
            continue;
        }
        const std::string label = labelOf({&key});
        switch (key.kind) {
            case EffectValueKind::Integer: {
                std::vector<const EffectKey*> row{&key};
                const std::string object = objectOf(key.path);
                while (!object.empty() && i + 1 < keys.size() &&
                       keys[i + 1].kind == EffectValueKind::Integer &&
                       objectOf(keys[i + 1].path) == object)
                    row.push_back(&keys[++i]);
                p |= integerFields(row, e);
                break;
            }
            case EffectValueKind::Number:
                // Any float: no clamp.
                p |= ImGui::DragFloat(label.c_str(), key.number(*e), key.dragSpeed, 0.0f, 0.0f,
                                      "%.3f");
                break;
            case EffectValueKind::Flag:
                p |= ImGui::Checkbox(label.c_str(), key.flag(*e));
                break;
            case EffectValueKind::Stops: {
                // A size curve starts at the largest rolled size, the others at 1 (white,
                // opaque, unscaled).
                const bool units = std::string(key.unit) == "units";
                p |= drawStopsEditor(key, key.stops(*e),
                                     units ? static_cast<float>(e->maxSize) : 1.0f);
                break;
            }
            case EffectValueKind::Text: {
                if (namesEmitter(key)) {
                    edit.sprite |= childPicker(label, key.text(*e), emitters, e);
                    break;
                }
                const bool typed = ImGui::InputText(label.c_str(), key.text(*e));
                if (key.edit == Motewerk::EffectEditNeeds::Nothing)
                    edit.renamed |= typed;
                else if (key.edit == Motewerk::EffectEditNeeds::ReloadAll)
                    edit.sprite |= ImGui::IsItemDeactivatedAfterEdit();
                else
                    p |= typed;
                break;
            }
        }
    }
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
                                   " active)" + triggersOf(emitters[i]) + "###emitter";
        if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            const EmitterEdit edit = drawParameters(&emitters[i], emitters);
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
            for (const std::string& warning : Motewerk::listEmitterWarnings(emitters[i])) {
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
