/*
 * Keeps a copy of unsaved edits beside the document and reads it back later.
 * RecoveryKeeper::update compares the document's revision with the last one seen and the last one
 * written to decide whether to wait, write or remove. findRecoveredEdits parses what such a file
 * holds.
 */
#include "recovery.h"

#include <cstdio>

#include "atomic_file.h"
#include "document.h"

namespace glintkit_studio {

std::string recoveryPathFor(const std::string& documentPath) {
    return (documentPath.empty() ? std::string("untitled.json") : documentPath) + ".recovery";
}

bool findRecoveredEdits(const std::string& documentPath, const std::string& savedText,
                        RecoveredEdits* found, std::string* problem,
                        const Motewerk::EffectLimits& limits) {
    const std::string path = recoveryPathFor(documentPath);
    std::string text;
    if (!readWholeFile(path, &text))
        return false;
    Motewerk::Effect effect;
    Motewerk::EffectError error;
    if (!Motewerk::parseEffect(text, path, &effect, &error, limits)) {
        *problem = error.text();
        return false;
    }
    // The parsed effect is formatted again before comparing, so a difference in layout alone does
    // not count as an edit.
    if (Motewerk::formatEffect(effect) == savedText) {
        std::remove(path.c_str());
        return false;
    }
    found->path = path;
    found->effect = std::move(effect);
    return true;
}

bool RecoveryKeeper::update(const Document& document, Clock::time_point now, std::string* error) {
    const std::string path = recoveryPathFor(document.path());
    // The document has a new file (after a save as, an open): the old recovery file is stale.
    if (!writtenPath_.empty() && writtenPath_ != path)
        removeFile(writtenPath_);
    // Each new revision restarts the wait: edits at 0 ms and 200 ms lead to one write, at 500 ms
    // or later.
    if (document.revision() != seenRevision_) {
        seenRevision_ = document.revision();
        lastEdit_ = now;
    }
    if (!document.dirty()) {
        if (!writtenPath_.empty())
            removeFile(writtenPath_);
        writtenRevision_ = seenRevision_;
        return true;
    }
    if (writtenRevision_ == seenRevision_ || now - lastEdit_ < kSettleTime)
        return true;
    // Marked before the write, so that a failing write is not repeated every frame.
    writtenRevision_ = seenRevision_;
    if (!writeFileAtomically(path, document.text(), error))
        return false;
    writtenPath_ = path;
    return true;
}

void RecoveryKeeper::drop(const std::string& documentPath) {
    removeFile(recoveryPathFor(documentPath));
}

void RecoveryKeeper::removeFile(const std::string& path) {
    std::remove(path.c_str());
    if (path == writtenPath_)
        writtenPath_.clear();
}

}  // namespace glintkit_studio
