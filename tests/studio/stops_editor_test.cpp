// The editor of stops without a window: Dear ImGui frames with the mouse set as a user moves
// it, over a size curve, and the stops the editor leaves.
#include <gtest/gtest.h>

#include <glintkit/effect_schema.h>
#include <imgui.h>

#include <algorithm>
#include <string>

#include "stops_editor.h"

namespace glintkit_studio {
namespace {

using Motewerk::EffectStops;

// A context of its own with a window filling a 400 x 300 display. The strip lies below the
// key's title: from (8, 25), 230.4 wide (60 % of the room) and 56 high.
class Gui {
  public:
    Gui() : context_(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(400.0f, 300.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~Gui() { ImGui::DestroyContext(context_); }
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // One frame of the editor with the mouse at the point of age and value on the strip (for
    // the size curve's strip, whose top is 1.25 times its largest value), buttons as given.
    bool frame(EffectStops* stops, float age, float value, bool left, bool right = false) {
        const float top = 1.25f * largest(*stops);
        return frameAt(stops, ImVec2(8.0f + age * 230.4f, 25.0f + 56.0f - value / top * 56.0f),
                       left, right);
    }

    // One frame with the mouse at a point of the window.
    bool frameAt(EffectStops* stops, ImVec2 mouse, bool left, bool right = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = left;
        io.MouseDown[1] = right;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("editor", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        const bool changed =
            drawStopsEditor(*Motewerk::findEmitterKey("overLife.size"), stops, 5.0f);
        ImGui::End();
        ImGui::Render();
        return changed;
    }

  private:
    static float largest(const EffectStops& stops) {
        float most = 0.8f;
        for (const Motewerk::EffectStop& s : stops)
            most = std::max(most, s.value[0]);
        return most;
    }
    ImGuiContext* context_;
};

bool holdsWhatTheKeyAllows(const EffectStops& stops) {
    std::string why;
    const bool allowed =
        Motewerk::checkStops(*Motewerk::findEmitterKey("overLife.size"), stops, &why, nullptr);
    EXPECT_TRUE(allowed) << why;
    return allowed;
}

TEST(StopsEditorTest, AClickAddsAStopADragMovesItBetweenItsNeighboursARightClickRemovesIt) {
    Gui gui;
    EffectStops stops{{0.2f, {2.0f}}, {1.0f, {10.0f}}};
    EXPECT_FALSE(gui.frame(&stops, 0.6f, 1.0f, false));
    // A click on the strip away from the markers: a stop there, with the curve's value.
    EXPECT_TRUE(gui.frame(&stops, 0.6f, 1.0f, true));
    gui.frame(&stops, 0.6f, 1.0f, false);
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_NEAR(stops[1].at, 0.6f, 0.01f);
    EXPECT_NEAR(stops[1].value[0], 6.0f, 0.1f);
    holdsWhatTheKeyAllows(stops);

    // Pressed on it and dragged far to the left and up: held at its left neighbour's age.
    const float top = 1.25f * 10.0f;
    gui.frame(&stops, stops[1].at, stops[1].value[0], true);
    gui.frame(&stops, 0.4f, 8.0f, true);
    EXPECT_TRUE(gui.frame(&stops, 0.0f, 9.0f, true));
    gui.frame(&stops, 0.0f, 9.0f, false);
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[1].at, 0.2f);
    EXPECT_NEAR(stops[1].value[0], 9.0f, top / 56.0f);
    holdsWhatTheKeyAllows(stops);

    // A right click on the first stop's marker (below the moved one's) removes it.
    EXPECT_TRUE(gui.frame(&stops, 0.2f, 2.0f, false, true));
    gui.frame(&stops, 0.2f, 2.0f, false, false);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_NEAR(stops[0].value[0], 9.0f, top / 56.0f);
    holdsWhatTheKeyAllows(stops);
}

TEST(StopsEditorTest, AKeyWithoutStopsOffersAButtonThatGivesItTwo) {
    Gui gui;
    EffectStops stops;
    EXPECT_FALSE(gui.frame(&stops, 0.5f, 0.0f, false));
    EXPECT_TRUE(stops.empty());
    // The button is the first item, at the top left of the window.
    gui.frameAt(&stops, ImVec2(20.0f, 14.0f), true);
    EXPECT_TRUE(gui.frameAt(&stops, ImVec2(20.0f, 14.0f), false));
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].at, 0.0f);
    EXPECT_EQ(stops[1].at, 1.0f);
    EXPECT_EQ(stops[0].value[0], 5.0f);
    EXPECT_EQ(stops[1].value[0], 5.0f);
}

}  // namespace
}  // namespace glintkit_studio
