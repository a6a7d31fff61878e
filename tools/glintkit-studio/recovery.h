// The recovery file: while an effect has unsaved changes, its latest state is kept in a file
// beside it ("fire.json" keeps "fire.json.recovery"; an untitled effect keeps
// "untitled.json.recovery" in the current folder), so that a studio that is killed loses
// nothing. A save or a discard removes it; the next start offers what it holds.
#ifndef GLINTKIT_STUDIO_RECOVERY_H
#define GLINTKIT_STUDIO_RECOVERY_H

#include <glintkit/effects.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace glintkit_studio {

class Document;

// The recovery file of a document with this path (empty: untitled).
std::string recoveryPathFor(const std::string& documentPath);

// What a recovery file offers at start.
struct RecoveredEdits {
    std::string path;  // the recovery file
    Motewerk::Effect effect;
};

// Looks for the recovery file of documentPath. \returns true and fills *found when one exists
// that reads as an effect and differs from savedText (the document's own saved state); a
// recovery file that holds exactly the saved state is removed. A recovery file that does not
// read (within limits, the studio's particle budget) is left alone and reported in *problem.
bool findRecoveredEdits(const std::string& documentPath, const std::string& savedText,
                        RecoveredEdits* found, std::string* problem,
                        const Motewerk::EffectLimits& limits = Motewerk::EffectLimits());

// Keeps a document's recovery file up to date: written a short while after the last edit while
// there are unsaved changes, removed once there are none.
class RecoveryKeeper {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kSettleTime{300};

    // Call every frame. \returns false when a write failed (the reason in *error; it is tried
    // again at the next edit).
    bool update(const Document& document, Clock::time_point now, std::string* error);
    // Removes the recovery file of the document (after a save, a discard, or on opening
    // another file).
    void drop(const std::string& documentPath);

  private:
    void removeFile(const std::string& path);

    std::uint64_t seenRevision_ = 0;
    std::uint64_t writtenRevision_ = 0;
    Clock::time_point lastEdit_{};
    std::string writtenPath_;
};

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_RECOVERY_H
