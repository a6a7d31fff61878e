// Above the preview: play, pause, one frame, restart, screenshot, the drawing mode, real time
// and seed, the live figures and the help line.
#include <imgui.h>

#include <string>

#include "panel.h"
#include "preview.h"
#include "shortcuts.h"
#include "studio.h"

namespace glintkit_studio {

void drawPlaybackWindow(Studio& studio) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The window takes the room above the preview. ImGui reads a size of zero as auto-fit, so a
    // display no taller than the preview gets a height of 1 instead.
    const float height = display.y - static_cast<float>(Preview::kHeight);
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(Preview::kWidth), height > 0 ? height : 1));
    ImGui::Begin("Playback", nullptr, kFixedWindow);
    const Playback& playback = studio.playback();

    if (ImGui::Button(playback.paused() ? "Play" : "Pause", ImVec2(70, 0)))
        studio.togglePause();
    ImGui::SameLine();
    if (ImGui::Button("One frame"))
        studio.stepFrame();
    ImGui::SameLine();
    if (ImGui::Button("Restart"))
        studio.restart();
    ImGui::SameLine();
    if (ImGui::Button("Screenshot"))
        studio.requestScreenshot();
    ImGui::SameLine();
    // The checkbox edits a local copy, and the studio is told only when it changed; real time and
    // the seed work likewise.
    bool batched = playback.batched();
    if (ImGui::Checkbox("Batched", &batched))
        studio.setBatched(batched);
    ImGui::SameLine();
    // Written straight through the reference the studio returns, so there is no change to pass on.
    ImGui::Checkbox("Origins", &studio.showOrigins());
    ImGui::SameLine();
    bool realTime = playback.realTime();
    if (ImGui::Checkbox("Real time", &realTime))
        studio.toggleRealTime();

    int seed = playback.seed();
    ImGui::SetNextItemWidth(120);
    if (ImGui::InputInt("seed (spawn counter at restart)", &seed))
        studio.setSeed(seed);

    ImGui::Text("frame %lld%s", static_cast<long long>(playback.frame()),
                playback.replayable() ? "" : "  (edited since the restart)");
    // The casts drop the fraction: a move by 12.7 is shown as 12.
    const std::string moved =
        playback.moved()
            ? "   moved by (" + std::to_string(static_cast<int>(playback.transform().x)) + ", " +
                  std::to_string(static_cast<int>(playback.transform().y)) + ")"
            : "";
    ImGui::Text("%s, %.0f frames a second%s",
                playback.realTime() ? "real time" : "one frame per studio frame",
                playback.frameRate(), moved.c_str());
    const FrameFigures& figures = studio.figures();
    ImGui::Text("effect %.2f ms   panel %.2f ms", figures.effectMs(), figures.panelMs());

    const auto& emitters = studio.document().effect().emitters;
    std::string counts = "active:";
    // The playing effect and the document can differ in length, for instance when a refused load
    // keeps the old effect playing, so the loop stops at the shorter one.
    for (std::size_t i = 0; i < playback.emitterCount() && i < emitters.size(); ++i)
        counts += "  " + emitters[i].name + " " + std::to_string(playback.activeParticles(i));
    // Passed through "%s" so that a percent sign in an emitter's name is not read as a format.
    ImGui::TextWrapped("%s", counts.c_str());

    ImGui::Separator();
    // Zero wraps at the window's right edge; the push has to be popped before End.
    ImGui::PushTextWrapPos(0.0f);
    // Built on the first frame and reused from then on.
    static const std::string keys = helpLine();
    ImGui::TextDisabled("%s", keys.c_str());
    ImGui::PopTextWrapPos();
    ImGui::End();
}

}  // namespace glintkit_studio
