// The stops editor: a strip over the life axis with a marker per stop, and the selected
// stop's fields below it.
#include "stops_editor.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "panel.h"

namespace glintkit_studio {
namespace {

using Motewerk::EffectKey;
using Motewerk::EffectStop;
using Motewerk::EffectStops;

constexpr float kStripHeight = 56.0f;
constexpr float kMarkerRadius = 5.0f;

ImU32 colourOf(const std::array<float, 3>& value) {
    return ImGui::GetColorU32(ImVec4(value[0], value[1], value[2], 1.0f));
}

// The values a curve's strip shows, from the row's lowest up to above its largest stop.
float topOf(const EffectKey& key, const EffectStops& stops) {
    // A row whose highest is at most 1 uses it as the top. Otherwise the top follows the stops
    // with a quarter of headroom, but is at least 1: a largest stop of 4 gives 5, one of 0.5 gives
    // 1. The top may exceed the row's highest, so values read off the strip still need clampValue.
    float top = static_cast<float>(key.highest);
    if (top > 1.0f) {
        top = 1.0f;
        for (const EffectStop& s : stops)
            top = std::max(top, s.value[0] * 1.25f);
    }
    return top;
}

struct Strip {
    ImVec2 origin;  // top left
    ImVec2 size;
    float lowest;
    float top;

    float xOf(float age) const { return origin.x + age * size.x; }
    float yOf(float value) const {
        const float span = top - lowest;
        // An empty range would divide by zero; its values go to the bottom edge.
        const float share = span > 0.0f ? (value - lowest) / span : 0.0f;
        return origin.y + size.y - std::clamp(share, 0.0f, 1.0f) * size.y;
    }
    // The clamp lets a drag go on outside the strip: the age then stays at 0 or 1.
    float ageAt(float x) const { return std::clamp((x - origin.x) / size.x, 0.0f, 1.0f); }
    float valueAt(float y) const {
        return lowest + std::clamp((origin.y + size.y - y) / size.y, 0.0f, 1.0f) * (top - lowest);
    }
};

// The marker of stop i on the strip: on the curve, or along the bottom of a gradient.
ImVec2 markerOf(const Strip& strip, const EffectStop& stop, bool gradient) {
    // A gradient has no height to show, so its markers sit one radius above the bottom edge.
    return ImVec2(strip.xOf(stop.at), gradient ? strip.origin.y + strip.size.y - kMarkerRadius
                                               : strip.yOf(stop.value[0]));
}

void drawStrip(const Strip& strip, const EffectStops& stops, bool gradient, int selected) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(strip.origin.x + strip.size.x, strip.origin.y + strip.size.y);
    draw->AddRectFilled(strip.origin, end, ImGui::GetColorU32(ImGuiCol_FrameBg));
    const auto at = [&](std::size_t i) { return stops[i]; };
    if (gradient) {
        // Held colours before the first stop and after the last, bands between.
        float x = strip.origin.x;
        std::array<float, 3> left = stops.front().value;
        // One pass more than there are stops: the first band runs from the left edge to the first
        // stop, the last from the last stop to the right edge, each in a single colour.
        for (std::size_t i = 0; i <= stops.size(); ++i) {
            const float nextX = i < stops.size() ? strip.xOf(at(i).at) : end.x;
            const std::array<float, 3> right = i < stops.size() ? at(i).value : left;
            // The colours go clockwise from the upper left corner, so the blend runs from left to
            // right only.
            draw->AddRectFilledMultiColor(ImVec2(x, strip.origin.y), ImVec2(nextX, end.y),
                                          colourOf(left), colourOf(right), colourOf(right),
                                          colourOf(left));
            x = nextX;
            left = right;
        }
    } else {
        const ImU32 line = ImGui::GetColorU32(ImGuiCol_PlotLines);
        // Starts at the left edge at the first stop's height, and the extra last pass runs level
        // to the right edge, so the curve is held outside its stops as the gradient is.
        ImVec2 from(strip.origin.x, strip.yOf(stops.front().value[0]));
        for (std::size_t i = 0; i <= stops.size(); ++i) {
            const ImVec2 to = i < stops.size()
                                  ? ImVec2(strip.xOf(at(i).at), strip.yOf(at(i).value[0]))
                                  : ImVec2(end.x, from.y);
            draw->AddLine(from, to, line, 2.0f);
            from = to;
        }
    }
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const ImVec2 marker = markerOf(strip, stops[i], gradient);
        const bool chosen = static_cast<int>(i) == selected;
        // The larger black disc below leaves a rim that keeps the marker visible on any colour.
        draw->AddCircleFilled(marker, kMarkerRadius + 1.5f, IM_COL32(0, 0, 0, 255));
        draw->AddCircleFilled(marker, kMarkerRadius,
                              chosen ? IM_COL32(255, 210, 60, 255) : IM_COL32(230, 230, 230, 255));
    }
}

// The stop whose marker lies under the point, or -1.
int stopUnder(const Strip& strip, const EffectStops& stops, bool gradient, ImVec2 point) {
    int found = -1;
    // Squared distances avoid a square root. The reach is 5 + 3 = 8 pixels and shrinks to the
    // nearest marker found so far; at equal distance the later stop wins, which is also the one
    // drawn on top.
    float nearest = (kMarkerRadius + 3.0f) * (kMarkerRadius + 3.0f);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const ImVec2 m = markerOf(strip, stops[i], gradient);
        const float dx = m.x - point.x;
        // On a gradient only the horizontal distance counts, so a click at any height of the strip
        // picks the stop.
        const float dy = gradient ? 0.0f : m.y - point.y;
        if (dx * dx + dy * dy <= nearest) {
            nearest = dx * dx + dy * dy;
            found = static_cast<int>(i);
        }
    }
    return found;
}

// The ages stop i may take: from the one before's to the one after's.
float lowestAge(const EffectStops& stops, int i) {
    // Stopping at the neighbours keeps the list sorted by age, which the search for a new stop's
    // place relies on. With stops at 0.2, 0.5 and 0.9, the middle one may go from 0.2 to 0.9;
    // equal ages are allowed.
    return i > 0 ? stops[static_cast<std::size_t>(i - 1)].at : 0.0f;
}
float highestAge(const EffectStops& stops, int i) {
    return static_cast<std::size_t>(i) + 1 < stops.size()
               ? stops[static_cast<std::size_t>(i + 1)].at
               : 1.0f;
}

float clampValue(const EffectKey& key, float value) {
    return static_cast<float>(std::clamp(static_cast<double>(value), key.lowest, key.highest));
}

}  // namespace

// Draws one row's stops and applies this frame's mouse and field edits directly to *stops,
// returning true if there were any. An empty list shows just a button that fills it. The selected
// stop is remembered in ImGui's storage under the row's ID, not in the effect, so it has to be
// checked against the list each frame.
bool drawStopsEditor(const EffectKey& key, EffectStops* stops, float startValue) {
    // The widgets below have the same names in every row; the row's path keeps their IDs apart.
    // Each return needs the matching PopID.
    ImGui::PushID(key.path);
    const std::string unit = key.unit;
    const std::string title =
        std::string(key.label) + (unit.empty() || key.components == 3 ? "" : " (" + unit + ")");
    const bool gradient = key.components == 3;
    bool changed = false;
    if (stops->empty()) {
        if (ImGui::Button(("add " + std::string(key.label)).c_str())) {
            // Two equal stops at ages 0 and 1 make a constant curve to start from. A gradient
            // repeats the number in all three components, which gives a grey; a curve uses the
            // first and leaves the others 0.
            const float v = clampValue(key, startValue);
            const std::array<float, 3> value{v, gradient ? v : 0.0f, gradient ? v : 0.0f};
            *stops = {{0.0f, value}, {1.0f, value}};
            changed = true;
        }
        ImGui::PopID();
        return changed;
    }
    ImGui::TextUnformatted(title.c_str());
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID selectedId = ImGui::GetID("selected");
    // The list may have become shorter since the index was stored, so it is cut to the last stop.
    int selected = std::min(storage->GetInt(selectedId, 0), static_cast<int>(stops->size()) - 1);

    // The scale is taken before the edits below, so a stop dragged upwards stretches the strip
    // from the next frame on.
    Strip strip{ImGui::GetCursorScreenPos(), ImVec2(controlWidth(), kStripHeight),
                static_cast<float>(key.lowest), topOf(key, *stops)};
    ImGui::InvisibleButton("strip", strip.size,
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
        const int under = stopUnder(strip, *stops, gradient, mouse);
        if (under >= 0) {
            selected = under;
        } else {
            // A new stop where the click is, after the stops of lower or equal age.
            EffectStop stop;
            stop.at = strip.ageAt(mouse.x);
            // Sampled before the insertion, so the new stop takes the value the stops already give
            // at that age; the height of the click plays no part.
            stop.value = Motewerk::sampleStops(*stops, stop.at);
            auto place =
                std::upper_bound(stops->begin(), stops->end(), stop.at,
                                 [](float age, const EffectStop& s) { return age < s.at; });
            // The index is taken first because insert invalidates the iterator. With stops at 0,
            // 0.5, 0.5 and 1, a click at 0.5 gives index 3.
            selected = static_cast<int>(place - stops->begin());
            stops->insert(place, stop);
            changed = true;
        }
    } else if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        // The press that began the drag selected or inserted this stop, and the index came back
        // from storage. ImGui reports a drag only past a small distance, so a plain click does not
        // move the stop.
        EffectStop& stop = (*stops)[static_cast<std::size_t>(selected)];
        stop.at = std::clamp(strip.ageAt(mouse.x), lowestAge(*stops, selected),
                             highestAge(*stops, selected));
        if (!gradient)
            stop.value[0] = clampValue(key, strip.valueAt(mouse.y));
        changed = true;
    }
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
        const int under = stopUnder(strip, *stops, gradient, mouse);
        if (under >= 0) {
            stops->erase(stops->begin() + under);
            // Erasing the last remaining stop makes the inner minimum -1, which the outer maximum
            // turns into 0.
            selected = std::max(0, std::min(selected, static_cast<int>(stops->size()) - 1));
            changed = true;
        }
    }
    // A right click may just have emptied the list, and drawStrip reads the first stop. Drawing
    // after the mouse handling shows this frame's edits at once.
    if (!stops->empty())
        drawStrip(strip, *stops, gradient, selected);

    if (!stops->empty()) {
        EffectStop& stop = (*stops)[static_cast<std::size_t>(selected)];
        ImGui::PushItemWidth(controlWidth() / 2.0f);
        const float low = lowestAge(*stops, selected);
        const float high = highestAge(*stops, selected);
        changed |= ImGui::DragFloat("age", &stop.at, 0.005f, low, high, "%.3f",
                                    ImGuiSliderFlags_AlwaysClamp);
        ImGui::SameLine();
        if (gradient) {
            changed |= ImGui::ColorEdit3("colour", stop.value.data(),
                                         ImGuiColorEditFlags_Float | ImGuiColorEditFlags_NoInputs);
        } else {
            const float lowest = static_cast<float>(key.lowest);
            const float highest = static_cast<float>(key.highest);
            changed |= ImGui::DragFloat("value", &stop.value[0], key.dragSpeed, lowest, highest,
                                        "%.3f", ImGuiSliderFlags_AlwaysClamp);
        }
        ImGui::PopItemWidth();
        ImGui::SameLine();
        if (ImGui::SmallButton("remove stop")) {
            // The reference stop must not be used after this. The selection moves to the stop
            // before: removing index 2 selects 1, removing index 0 stays at 0.
            stops->erase(stops->begin() + selected);
            selected = std::max(0, selected - 1);
            changed = true;
        }
        ImGui::SameLine();
        if (ImGui::SmallButton("clear")) {
            // With the list empty, the next frame shows the add button again.
            stops->clear();
            changed = true;
        }
    }
    // Stored for the next frame, where a continuing drag needs it to find its stop.
    storage->SetInt(selectedId, selected);
    ImGui::PopID();
    return changed;
}

}  // namespace glintkit_studio
