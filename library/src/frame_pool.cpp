// A small pool of worker threads that share out the parts of a frame with the calling thread.
// A frame hands out two rounds of parts in quick succession, so a worker that has finished its
// parts, and the calling thread waiting for the workers, first watch for a short while before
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

    void run(int threads, int count, void (*task)(void*, int), void* data) {
        std::lock_guard<std::mutex> oneRun(runMutex_);
        const std::size_t wanted =
            static_cast<std::size_t>(std::min(std::max(threads, 1), kMostThreads) - 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            while (workers_.size() < wanted)
                workers_.emplace_back([this] { work(); });
            task_ = task;
            data_ = data;
            count_ = count;
            next_.store(0);
            busy_.store(static_cast<int>(workers_.size()));
            generation_.fetch_add(1);
        }
        wake_.notify_all();
        share();
        for (int i = 0; i < kWatchRounds && busy_.load() != 0; ++i)
            GLINTKIT_PAUSE();
        if (busy_.load() != 0) {
            std::unique_lock<std::mutex> lock(mutex_);
            finished_.wait(lock, [this] { return busy_.load() == 0; });
        }
    }

  private:
    // Takes parts until none is left.
    void share() {
        for (int i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1))
            task_(data_, i);
    }

    void work() {
        std::uint64_t seen = 0;
        for (;;) {
            for (int i = 0; i < kWatchRounds && generation_.load() == seen && !stopping_.load();
                 ++i)
                GLINTKIT_PAUSE();
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_.load() || generation_.load() != seen; });
                if (stopping_.load())
                    return;
                seen = generation_.load();
            }
            share();
            if (busy_.fetch_sub(1) == 1) {
                // Under the lock, so that the caller cannot miss the notice between its test
                // and its wait.
                std::lock_guard<std::mutex> lock(mutex_);
                finished_.notify_one();
            }
        }
    }

    std::mutex runMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> workers_;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<int> busy_{0};
    void (*task_)(void*, int) = nullptr;
    void* data_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
};

}  // namespace

void runOnFramePool(int threads, int count, void (*task)(void* data, int index), void* data) {
    static FramePool pool;
    pool.run(threads, count, task, data);
}

}  // namespace detail
}  // namespace Motewerk
