// The studio: one effect being edited, played in the preview, with the panel of controls
// around it. Owns the document, the playback, the recovery file and the prompts, and carries
// out what the panel, the keys and the mouse ask for. Needs a current GL context and a current
// Dear ImGui context with the OpenGL 2 backend initialised.
#ifndef GLINTKIT_STUDIO_STUDIO_H
#define GLINTKIT_STUDIO_STUDIO_H

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "document.h"
#include "frame_figures.h"
#include "playback.h"
#include "preview.h"
#include "recovery.h"

namespace glintkit_studio {

// A question the panel asks before going on; while one is open, keys answer it.
enum class Prompt {
    None,
    UnsavedChanges,  // before quitting or opening another file: save, discard, cancel
    Recovery,        // edits found in a recovery file: restore or discard
    ChangedOnDisk,   // the file changed on disk while there are unsaved edits
    Replace,         // "save as" onto another existing file
};

// What to do once the unsaved-changes prompt is answered with save or discard.
enum class AfterPrompt { Nothing, Quit, Open };

class Studio {
  public:
    using Clock = std::chrono::steady_clock;

    // Messages go to err, results (the C++ of "Copy as C++", screenshot paths) to out.
    Studio(std::ostream& out, std::ostream& err);

    // Makes the preview's GL objects (lookup finds GL entry points past GL 1.1) and opens
    // path (empty: a new untitled effect; a path that does not exist: a new effect to be
    // saved there; one that does not load: a new untitled effect and the loader's message).
    // Offers edits left in a recovery file. \returns false with *problem filled when the GL
    // cannot hold the preview.
    bool start(const std::string& path, GlProcLookup lookup, std::string* problem);
    // Folders searched for sprites the effect's own folder lacks, in order (call before
    // start: the tools pass their --sprite-dir folders and the installed presets' last).
    void setSpriteSearchFolders(std::vector<std::string> folders) {
        playback_.setSpriteSearchFolders(std::move(folders));
    }
    // Releases the GL objects (the context must still be current).
    void stop();

    // ---- input ------------------------------------------------------------------------------
    // A key press: an answer to the open prompt (prompts.h), a shortcut (shortcuts.h), or
    // nothing. textFieldActive: a text field of the panel has the keyboard, so plain keys are
    // typing, not shortcuts.
    void keyDown(SDLKey key, SDLMod mod, bool textFieldActive);
    // Mouse buttons and motion that the panel did not take, in window pixels from the top
    // left; in the preview the left button drags emitter origins, the right button the whole
    // effect (Playback::setPosition).
    void mouseDown(int x, int y, int windowHeight, bool rightButton);
    void mouseMotion(int x, int y, int windowHeight);
    void mouseUp(bool rightButton);
    // The window's close button, Ctrl+Q: asks first when there are unsaved changes.
    void requestQuit();
    bool finished() const { return finished_; }

    // ---- frame ------------------------------------------------------------------------------
    // One studio frame in a window of this size: the effect's next frame (or the kept picture
    // while paused) in the preview, then the panel. ImGui's io must have its display size and
    // input for the frame already.
    void frame(int width, int height);
    // The window caption: the effect's name, marked while there are unsaved changes.
    std::string caption() const;

    // ---- actions (the panel's buttons, the keys) ---------------------------------------------
    void openFile(const std::string& path);
    void save();
    void saveAs(const std::string& path);
    void restart();
    // Restarts and plays: a one-shot fires again from its start, where the effect was moved.
    void fireAgain();
    // Puts the whole effect back where its file draws it.
    void resetPosition() { playback_.setPosition(0.0f, 0.0f); }
    void toggleRealTime() { playback_.setRealTime(!playback_.realTime()); }
    void togglePause();
    void stepFrame();
    void requestScreenshot() { screenshotWanted_ = true; }
    // Gives the path field the keyboard, to type a file to open.
    void focusPathField() { focusPath_ = true; }
    void copyAsCpp();
    void setBatched(bool batched);
    void setSeed(std::int32_t seed);
    // The particles all emitters may hold together (--max-particles), before start.
    void setMaxParticles(std::int64_t maxParticles);
    // After an edit of emitter i's parameters: rebuild it alone.
    void emitterEdited(std::size_t i);
    // After an edit that only renames.
    void renamed();
    // After an edit that needs the whole effect built again (sprites, emitters added or
    // removed).
    void effectReshaped();
    void addEmitter();
    void duplicateEmitter(std::size_t i);
    void removeEmitter(std::size_t i);
    // Answers to the open prompt.
    void answerSave();
    void answerDiscard();
    void answerCancel();

    // ---- what the panel shows ----------------------------------------------------------------
    Document& document() { return document_; }
    const Playback& playback() const { return playback_; }
    const FrameFigures& figures() const { return figures_; }
    Prompt prompt() const { return prompt_; }
    AfterPrompt afterPrompt() const { return after_; }
    const std::string& promptPath() const { return promptPath_; }
    // The path field, the file list and the last message.
    std::string& pathField() { return pathField_; }
    bool takePathFocus();
    const std::vector<std::string>& effectFiles();
    void refreshEffectFiles();
    const std::string& message() const { return message_; }
    bool messageIsError() const { return messageIsError_; }
    // Why emitter i was not rebuilt after its last edit (empty: it was).
    std::string emitterProblem(std::size_t i) const;
    const std::string& cppText() const { return cppText_; }
    bool& showCpp() { return showCpp_; }
    bool& showOrigins() { return showOrigins_; }
    int draggedEmitter() const { return dragged_; }

  private:
    void tell(const std::string& text);
    void warn(const std::string& text);
    bool openNow(const std::string& path, bool quiet);
    void offerRecovery(const std::string& documentPath);
    void rebuildAll();
    void watchDisk(Clock::time_point now);
    void keepRecovery(Clock::time_point now);
    void writeScreenshot();
    void finishPrompt(bool saved);

    std::ostream& out_;
    std::ostream& err_;
    Document document_;
    Motewerk::EffectLimits limits_;
    Playback playback_;
    Preview preview_;
    RecoveryKeeper recovery_;
    RecoveredEdits recovered_;
    std::string recoveredFor_;
    FrameFigures figures_;

    Prompt prompt_ = Prompt::None;
    AfterPrompt after_ = AfterPrompt::Nothing;
    std::string promptPath_;
    bool finished_ = false;
    bool screenshotWanted_ = false;

    std::string pathField_;
    bool focusPath_ = false;
    std::vector<std::string> effectFiles_;
    Clock::time_point filesListed_{};
    Clock::time_point diskChecked_{};
    std::string message_;
    bool messageIsError_ = false;
    std::vector<std::string> emitterProblems_;
    std::string cppText_;
    bool showCpp_ = false;
    bool showOrigins_ = true;
    int dragged_ = -1;
    // While the right button drags the effect: where the press was (window pixels) and the
    // effect's position then.
    bool movingEffect_ = false;
    int pressX_ = 0;
    int pressY_ = 0;
    float pressEffectX_ = 0.0f;
    float pressEffectY_ = 0.0f;
    Clock::time_point lastFrame_{};
};

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_STUDIO_H
