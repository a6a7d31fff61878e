/*
 * Keeps one effect's document, its playback and its recovery file in step while the user works on
 * it. Edits go into document_ first and are then carried to playback_, as one emitter, one origin
 * or the whole effect; what playback refuses becomes a message and the document keeps the edit.
 * Questions never block: an action that needs one sets prompt_ and returns, and the answer methods
 * later carry on from after_, promptPath_ or recoveredFor_. frame() ties it together: disk check,
 * recovery, the effect frames that are due, then the panel over the preview. start() has to
 * succeed before frame() is called.
 */
#include "studio.h"

#include <GL/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl2.h>

#include <glintkit_support/png.h>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "atomic_file.h"
#include "effect_list.h"
#include "emitter_edits.h"
#include "panel.h"
#include "picking.h"
#include "prompts.h"
#include "shortcuts.h"

namespace glintkit_studio {

namespace fs = std::filesystem;

namespace {

// watchDisk() runs in every frame; this keeps it from asking about the file more than about four
// times a second.
constexpr auto kDiskCheckInterval = std::chrono::milliseconds(250);
constexpr auto kFileListInterval = std::chrono::seconds(2);

// Keeps the fraction: a duration of 1500 microseconds gives 1.5.
double milliseconds(Studio::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

Studio::Studio(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

// message_ holds just the latest text, so of several calls in a row the last is the one the panel
// can show; err_ receives them all.
void Studio::tell(const std::string& text) {
    message_ = text;
    messageIsError_ = false;
    err_ << "glintkit-studio: " << text << std::endl;
}

void Studio::warn(const std::string& text) {
    message_ = text;
    messageIsError_ = true;
    err_ << "glintkit-studio: " << text << std::endl;
}

bool Studio::start(const std::string& path, GlProcLookup lookup, std::string* problem) {
    *problem = preview_.create(lookup);
    if (!problem->empty())
        return false;
    pathField_ = path;
    std::error_code error;
    // The overload with an error_code, so that a path that cannot be looked up does not throw.
    if (!path.empty() && fs::exists(path, error)) {
        if (openNow(path, false)) {
            offerRecovery(path);
            return true;
        }
        // The file stays as it is; the user can mend it and open it again. Edits of it left
        // in a recovery file are still offered.
        rebuildAll();
        // Asked with path and not document_.path(), because the document did not become this
        // file's.
        offerRecovery(path);
        return true;
    }
    if (!path.empty()) {
        document_.startNew(path);
        tell("new effect: " + path + " is written at the first save");
    }
    rebuildAll();
    offerRecovery(document_.path());
    return true;
}

void Studio::stop() {
    preview_.destroy();
}

// The budget is kept twice: limits_ applies when an effect file or a recovery file is read,
// playback_ has its own copy for what it builds.
void Studio::setMaxParticles(std::int64_t maxParticles) {
    limits_.maxParticles = maxParticles;
    playback_.setMaxParticles(maxParticles);
}

// Replaces the document by the file at path, or returns false and leaves the document as it was.
// Asks nothing about unsaved edits: callers settle that first. quiet leaves out the "opened"
// message, for a reload that announces itself.
bool Studio::openNow(const std::string& path, bool quiet) {
    // Read into a document of its own, so that a file that fails to load cannot harm the one being
    // edited.
    Document opened;
    Motewerk::EffectError error;
    std::vector<Motewerk::EffectError> warnings;
    if (!opened.open(path, &error, limits_, &warnings)) {
        warn(error.kind == Motewerk::EffectErrorKind::ParticleBudget
                 ? error.text() + " (--max-particles N raises the budget)"
                 : error.text());
        return false;
    }
    // Built before the document changes: an effect memory cannot hold leaves the studio with
    // the effect it had. A sprite that does not load still opens the file (as plain squares).
    Motewerk::EffectError played;
    const bool playing = playback_.load(opened.effect(), opened.spriteFolder(), &played);
    if (!playing && played.kind != Motewerk::EffectErrorKind::Unreadable) {
        warn(played.text());
        return false;
    }
    const std::string previousPath = document_.path();
    const bool previousDirty = document_.dirty();
    document_ = std::move(opened);
    // Edits of the previous document that were never saved keep their recovery file; a clean one
    // has nothing left to recover. Opening the same path again drops nothing here.
    if (previousPath != document_.path() && !previousDirty)
        recovery_.drop(previousPath);
    // Taken from the document, since an imported file is saved under another path than the one
    // opened.
    pathField_ = document_.path();
    if (!document_.importedFrom().empty())
        tell("imported " + path + ": saved as " + document_.path() + " at the first save");
    else if (!quiet)
        tell("opened " + path);
    emitterProblems_.assign(document_.effect().emitters.size(), "");
    // Comes after the "opened" message, which would otherwise take its place in the panel.
    if (!playing)
        warn(played.text());
    for (const Motewerk::EffectError& warning : warnings)
        warn(warning.text());
    return true;
}

// Looks for edits left for documentPath and, if there are some, opens the Recovery prompt; nothing
// is restored until answerSave().
void Studio::offerRecovery(const std::string& documentPath) {
    std::string problem;
    const bool own = documentPath == document_.path();
    // The document's text stands for the saved file only while the document belongs to that path
    // and has no unsaved edits.
    const std::string saved = own && !document_.dirty() ? document_.text() : "";
    if (findRecoveredEdits(documentPath, saved, &recovered_, &problem, limits_)) {
        // Remembered apart from the document, which may not be this file's: after a failed load in
        // start(), answerSave() uses it to begin a document at the right path.
        recoveredFor_ = documentPath;
        prompt_ = Prompt::Recovery;
        tell("unsaved edits found in " + recovered_.path);
    } else if (!problem.empty()) {
        warn("recovery file not read: " + problem);
    }
}

// Builds every emitter again from the document. The messages per emitter are cleared and counted
// anew, since emitters may have been added or removed and old indices would point at the wrong
// ones.
void Studio::rebuildAll() {
    Motewerk::EffectError error;
    emitterProblems_.assign(document_.effect().emitters.size(), "");
    if (!playback_.load(document_.effect(), document_.spriteFolder(), &error))
        warn(error.text());
}

void Studio::openFile(const std::string& path) {
    if (path.empty()) {
        warn("type the path of an effect file first");
        return;
    }
    // With unsaved edits, another file has to wait: the path is kept in promptPath_ and
    // finishPrompt() calls this again after the answer.
    if (document_.dirty() && path != document_.path()) {
        prompt_ = Prompt::UnsavedChanges;
        after_ = AfterPrompt::Open;
        promptPath_ = path;
        return;
    }
    if (openNow(path, false))
        offerRecovery(document_.path());
}

void Studio::save() {
    if (document_.untitled()) {
        if (pathField_.empty()) {
            warn("the effect has no file yet: type a path and press Save as");
            focusPath_ = true;
            return;
        }
        saveAs(pathField_);
        return;
    }
    std::string error;
    if (!document_.save(&error)) {
        warn(error);
        return;
    }
    // Dropped only once the save has succeeded, so a failed save leaves the recovery file in
    // place.
    recovery_.drop(document_.path());
    tell("saved " + document_.path());
}

void Studio::saveAs(const std::string& path) {
    if (path.empty()) {
        warn("type the path to save to first");
        focusPath_ = true;
        return;
    }
    std::error_code ignored;
    // Runs twice when the target exists: the first call opens the Replace prompt and returns, and
    // answerSave() calls again while prompt_ is still Replace, which lets the second call through.
    if (path != document_.path() && fs::exists(path, ignored) && prompt_ != Prompt::Replace) {
        prompt_ = Prompt::Replace;
        promptPath_ = path;
        return;
    }
    // Taken before the save, which moves the document to the new path.
    const std::string previousPath = document_.path();
    std::string error;
    if (!document_.saveAs(path, &error)) {
        warn(error);
        return;
    }
    recovery_.drop(previousPath);
    // Edits once left for the file just overwritten no longer apply to it.
    recovery_.drop(path);
    pathField_ = path;
    tell("saved " + path);
    // Lists the new file at once instead of after the next interval.
    refreshEffectFiles();
}

void Studio::restart() {
    Motewerk::EffectError error;
    emitterProblems_.assign(document_.effect().emitters.size(), "");
    if (!playback_.restart(document_.effect(), &error))
        warn(error.text());
}

void Studio::togglePause() {
    playback_.setPaused(!playback_.paused());
}

void Studio::stepFrame() {
    playback_.setPaused(true);
    playback_.stepOnce();
}

void Studio::setBatched(bool batched) {
    playback_.setBatched(batched);
}

// Restarts as well, so that the run on show is played from its beginning with the new seed.
void Studio::setSeed(std::int32_t seed) {
    playback_.setSeed(seed);
    restart();
}

void Studio::emitterEdited(std::size_t i) {
    document_.changed();
    if (i >= document_.effect().emitters.size())
        return;
    // Resized, not assigned: the other emitters keep their messages, as only this one is rebuilt.
    emitterProblems_.resize(document_.effect().emitters.size());
    std::string why;
    if (playback_.rebuildEmitter(i, document_.effect().emitters[i], &why))
        emitterProblems_[i].clear();
    else
        emitterProblems_[i] = why;
}

void Studio::renamed() {
    document_.changed();
}

void Studio::effectReshaped() {
    document_.changed();
    rebuildAll();
}

void Studio::addEmitter() {
    glintkit_edits::addEmitter(&document_.edit());
    effectReshaped();
}

void Studio::duplicateEmitter(std::size_t i) {
    // An edit that was not made leaves the document unmarked and the playback running.
    if (glintkit_edits::duplicateEmitter(&document_.edit(), i, nullptr))
        effectReshaped();
}

void Studio::removeEmitter(std::size_t i) {
    if (glintkit_edits::removeEmitter(&document_.edit(), i, nullptr))
        effectReshaped();
}

void Studio::copyAsCpp() {
    cppText_ = Motewerk::formatEffectAsCpp(document_.effect());
    // Flushed so that a program reading the output gets the text now, not when the studio ends.
    out_ << cppText_ << std::flush;
    showCpp_ = true;
}

// ---- prompts ------------------------------------------------------------------------------

void Studio::requestQuit() {
    // A pending recovery file stays on disk and is offered again at the next start.
    if (!document_.dirty()) {
        finished_ = true;
        return;
    }
    prompt_ = Prompt::UnsavedChanges;
    after_ = AfterPrompt::Quit;
}

// Ends the unsaved-changes prompt and does what was waiting for it. saved is false when the user
// chose to discard the edits.
void Studio::finishPrompt(bool saved) {
    // Copied and cleared before going on, because openFile() may open a prompt of its own, which
    // clearing afterwards would wipe out.
    const AfterPrompt after = after_;
    prompt_ = Prompt::None;
    after_ = AfterPrompt::Nothing;
    // Has to come before the document is replaced below, while its path is still known. After a
    // save, save() has dealt with the recovery file.
    if (!saved)
        recovery_.drop(document_.path());
    if (after == AfterPrompt::Quit) {
        finished_ = true;
    } else if (after == AfterPrompt::Open) {
        // Discarding means the document's state no longer matters.
        if (!saved)
            document_ = Document();
        openFile(promptPath_);
    }
}

void Studio::answerSave() {
    switch (prompt_) {
        case Prompt::UnsavedChanges:
            save();
            // save() returns nothing, so the dirty mark tells whether it worked. If it did not,
            // the quit or open that was waiting is given up and the edits stay.
            if (!document_.dirty())
                finishPrompt(true);
            else
                answerCancel();
            break;
        case Prompt::Recovery:
            // Restore: the recovered edits become the document's unsaved state.
            if (recoveredFor_ != document_.path())
                document_.startNew(recoveredFor_);
            // Set after startNew(), which would otherwise replace the recovered effect with a new
            // one.
            document_.restoreEdits(recovered_.effect);
            prompt_ = Prompt::None;
            tell("restored the unsaved edits of " + recovered_.path);
            rebuildAll();
            break;
        case Prompt::ChangedOnDisk:
            // Keep the studio's edits; the file on disk is replaced at the next save.
            prompt_ = Prompt::None;
            break;
        case Prompt::Replace:
            // prompt_ must still be Replace during this call, or saveAs() would ask again; it is
            // cleared afterwards, also when the save fails.
            saveAs(promptPath_);
            prompt_ = Prompt::None;
            break;
        case Prompt::None:
            break;
    }
}

void Studio::answerDiscard() {
    switch (prompt_) {
        case Prompt::UnsavedChanges:
            finishPrompt(false);
            break;
        case Prompt::Recovery:
            std::remove(recovered_.path.c_str());
            prompt_ = Prompt::None;
            tell("discarded the unsaved edits of " + recovered_.path);
            break;
        case Prompt::ChangedOnDisk:
            prompt_ = Prompt::None;
            // Calls openNow() and not openFile(): the user has just agreed to lose the edits. If
            // the file does not load, they are still there.
            openNow(document_.path(), false);
            break;
        case Prompt::Replace:
            answerCancel();
            break;
        case Prompt::None:
            break;
    }
}

void Studio::answerCancel() {
    if (prompt_ == Prompt::Recovery)
        return;  // the recovery file stays until it is restored or discarded
    prompt_ = Prompt::None;
    after_ = AfterPrompt::Nothing;
}

// ---- input --------------------------------------------------------------------------------

void Studio::keyDown(SDLKey key, SDLMod mod, bool textFieldActive) {
    // Noted before the answer is carried out, so that the key that closes a prompt is still looked
    // up as one pressed with a prompt open.
    const bool promptOpen = prompt_ != Prompt::None;
    if (promptOpen) {
        if (const PromptAnswer* answer = answerFor(prompt_, key))
            (this->*answer->action)();
    }
    if (const Shortcut* shortcut = shortcutFor(key, mod, textFieldActive, promptOpen))
        shortcut->action(*this);
}

void Studio::mouseDown(int x, int y, int windowHeight) {
    if (!showOrigins_ || !Preview::contains(windowHeight, x, y))
        return;
    // Window pixels are turned into effect coordinates first, the ones the emitters' origins are
    // in. A negative result means no emitter was hit, and no drag begins.
    const int picked =
        pickEmitter(document_.effect(), Preview::effectX(x), Preview::effectY(windowHeight, y));
    if (picked >= 0)
        dragged_ = picked;
}

void Studio::mouseMotion(int x, int y, int windowHeight) {
    if (dragged_ < 0)
        return;
    const std::size_t i = static_cast<std::size_t>(dragged_);
    Motewerk::particleOrigin& origin = document_.edit().emitters[i].origin;
    origin.x = Preview::effectX(x);
    origin.y = Preview::effectY(windowHeight, y);
    // Moves the origin alone instead of going through emitterEdited(), as a drag comes here with
    // every motion and needs no rebuild.
    playback_.moveOrigin(i, origin);
    document_.changed();
}

void Studio::mouseUp() {
    dragged_ = -1;
}

// ---- frame --------------------------------------------------------------------------------

void Studio::watchDisk(Clock::time_point now) {
    if (now - diskChecked_ < kDiskCheckInterval)
        return;
    diskChecked_ = now;
    if (!document_.changedOnDisk())
        return;
    if (!document_.dirty()) {
        // A hand edit: read it again; one that does not load keeps the current effect.
        if (openNow(document_.path(), true))
            tell("reloaded " + document_.path() + ", changed on disk");
    } else if (prompt_ == Prompt::None) {
        // Set only when no prompt is open, so that a question the user is answering is not swapped
        // for another.
        prompt_ = Prompt::ChangedOnDisk;
    }
}

void Studio::keepRecovery(Clock::time_point now) {
    std::string error;
    if (!recovery_.update(document_, now, &error))
        warn("recovery file not written: " + error);
}

void Studio::writeScreenshot() {
    // Cleared first, so that a screenshot that fails is reported once and not tried again in every
    // frame.
    screenshotWanted_ = false;
    const std::string stem =
        document_.untitled() ? "untitled" : fs::path(document_.path()).stem().string();
    // For fire at seed 7, frame 120, batched: fire-seed7-frame120-batched.png. The name has no
    // folder, so the file lands in the current directory.
    const std::string name = stem + "-seed" + std::to_string(playback_.seed()) + "-frame" +
                             std::to_string(playback_.frame()) +
                             (playback_.batched() ? "-batched" : "") + ".png";
    std::string png;
    std::string error;
    // The file is written only if the encoding worked; either step leaves its reason in error.
    if (!glintkit_support::encodePng(preview_.readPixels(), Preview::kWidth, Preview::kHeight, &png,
                                     &error) ||
        !writeFileAtomically(name, png, &error)) {
        warn("screenshot not written: " + error);
        return;
    }
    out_ << name << std::endl;
    // The render command is offered only if the frames can be replayed from the start and there is
    // a file to name in it.
    if (playback_.replayable() && !document_.untitled())
        tell("screenshot " + name + ", as glintkit-render " + document_.path() + " --frames " +
             std::to_string(playback_.frame()) + " --seed " + std::to_string(playback_.seed()) +
             (playback_.batched() ? " --batched" : "") + " gives it once saved");
    else
        tell("screenshot " + name + " (edited since the last restart: press R for frames " +
             "that replay)");
}

void Studio::frame(int width, int height) {
    const Clock::time_point now = Clock::now();
    watchDisk(now);
    keepRecovery(now);

    glViewport(0, 0, width, height);
    const ImVec4 background = panelBackground();
    glClearColor(background.x, background.y, background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Clock::time_point effectStart = Clock::now();
    // May be 0, and then nothing is drawn into the preview, or several, which are all run to catch
    // up.
    const int due = playback_.takeDueFrames();
    // Every frame starts from the cleared background, as glintkit-render's do; while paused
    // the framebuffer keeps the last picture.
    for (int i = 0; i < due; ++i) {
        preview_.beginEffect();
        playback_.runFrame();
        preview_.endEffect();
    }
    // Taken after the due frames and before the panel and the origin markers are drawn, so neither
    // is in the picture.
    if (screenshotWanted_)
        writeScreenshot();
    preview_.show(width, height);
    const Clock::time_point effectEnd = Clock::now();

    ImGui_ImplOpenGL2_NewFrame();
    ImGui::NewFrame();
    // Drawn through ImGui, so it has to stand between NewFrame() and Render().
    if (showOrigins_)
        drawOriginMarkers(document_.effect(), height, dragged_);
    drawPanel(*this);
    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    const Clock::time_point panelEnd = Clock::now();
    // The first figure covers running and showing the effect, a screenshot included; the second
    // covers the markers and the panel.
    figures_.add(milliseconds(effectEnd - effectStart), milliseconds(panelEnd - effectEnd));
}

// An edited effect named Fire in fx/fire.txt gives "* Fire (fire.txt) - glintkit-studio".
std::string Studio::caption() const {
    std::string text = document_.dirty() ? "* " : "";
    text += document_.displayName();
    if (!document_.untitled())
        text += " (" + fs::path(document_.path()).filename().string() + ")";
    return text + " - glintkit-studio";
}

// Hands the request out once: reading it clears it, so the field is not given the keyboard again
// in the next frame.
bool Studio::takePathFocus() {
    const bool focus = focusPath_;
    focusPath_ = false;
    return focus;
}

const std::vector<std::string>& Studio::effectFiles() {
    // The list may be asked for in every frame; the folder is read again only when the last
    // listing is over two seconds old.
    if (Clock::now() - filesListed_ > kFileListInterval)
        refreshEffectFiles();
    return effectFiles_;
}

void Studio::refreshEffectFiles() {
    effectFiles_ = effectFilesIn(".");
    filesListed_ = Clock::now();
}

std::string Studio::emitterProblem(std::size_t i) const {
    // An index past the list gives an empty text, the same as an emitter without a problem.
    return i < emitterProblems_.size() ? emitterProblems_[i] : std::string();
}

}  // namespace glintkit_studio
