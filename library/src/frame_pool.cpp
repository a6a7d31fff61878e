// A small pool of worker threads that share out the parts of a frame with the calling thread.
// A frame hands out rounds of parts in quick succession, so a worker that has finished its
// parts, and the calling thread waiting for the parts, first watch for a short while before
// they sleep: waking a sleeping thread costs more than a round's work on a busy machine.
#include "frame_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GLINTKIT_PAUSE() _mm_pause()
#else
#define GLINTKIT_PAUSE() std::this_thread::yield()
#endif

namespace Motewerk {
namespace detail {
namespace {

// The pool never grows past this many threads, the calling thread included.
constexpr int kMostThreads = 64;

// About 50 microseconds of watching before sleeping.
constexpr int kWatchRounds = 4000;

class FramePool {
  public:
    FramePool() = default;
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    ~FramePool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_.store(true);
        }
        wake_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }

    // The run ends when every part has returned, whichever threads took them: a worker that
    // the system wakes late finds the parts taken and is not waited for.
    void run(int threads, int count, void (*task)(void*, int), void* data) {
        std::lock_guard<std::mutex> oneRun(runMutex_);
        const std::size_t wanted =
            static_cast<std::size_t>(std::min(std::max(threads, 1), kMostThreads) - 1);
        std::uint64_t round;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (workers_.size() < wanted)
                workers_.emplace_back([this] { work(); });
            task_ = task;
            data_ = data;
            count_.store(count);
            done_.store(0);
            round = round_.load() + 1;
            claims_.store((round & 0xffffffffu) << 32);
            round_.store(round);
        }
        wake_.notify_all();
        share(round);
        for (int i = 0; i < kWatchRounds && done_.load() != count; ++i)
            GLINTKIT_PAUSE();
        if (done_.load() != count) {
            std::unique_lock<std::mutex> lock(mutex_);
            finished_.wait(lock, [&] { return done_.load() == count; });
        }
    }

  private:
    // Takes parts of this round until none is left. A part is claimed by raising the low half
    // of claims_ while its high half still names this round, so that a thread still holding
    // an old round's number never takes a part of a newer one.
    void share(std::uint64_t round) {
        for (;;) {
            std::uint64_t claim = claims_.load();
            do {
                if (claim >> 32 != (round & 0xffffffffu) ||
                    static_cast<int>(claim & 0xffffffffu) >= count_.load(std::memory_order_relaxed))
                    return;
            } while (!claims_.compare_exchange_weak(claim, claim + 1));
            const int count = count_.load(std::memory_order_relaxed);
            task_(data_, static_cast<int>(claim & 0xffffffffu));
            if (done_.fetch_add(1) + 1 == count) {
                // Under the lock, so that the caller cannot miss the notice between its test
                // and its wait.
                std::lock_guard<std::mutex> lock(mutex_);
                finished_.notify_one();
            }
        }
    }

    void work() {
        std::uint64_t seen = 0;
        for (;;) {
            for (int i = 0; i < kWatchRounds && round_.load() == seen && !stopping_.load(); ++i)
                GLINTKIT_PAUSE();
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_.load() || round_.load() != seen; });
                if (stopping_.load())
                    return;
                seen = round_.load();
            }
            share(seen);
        }
    }

    std::mutex runMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> workers_;
    std::atomic<std::uint64_t> round_{0};
    // The round's low 32 bits (high half) and the number of its parts taken so far (low half).
    std::atomic<std::uint64_t> claims_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<int> count_{0};
    std::atomic<int> done_{0};
    void (*task_)(void*, int) = nullptr;
    void* data_ = nullptr;
};

}  // namespace

void runOnFramePool(int threads, int count, void (*task)(void* data, int index), void* data) {
    static FramePool pool;
    pool.run(threads, count, task, data);
}

}  // namespace detail
}  // namespace Motewerk
