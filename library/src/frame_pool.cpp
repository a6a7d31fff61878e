// A small pool of worker threads that share out the parts of a frame with the calling thread.
#include "frame_pool.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Motewerk {
namespace detail {
namespace {

class FramePool {
  public:
    FramePool() = default;
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    ~FramePool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }

    void run(int threads, int count, void (*task)(void*, int), void* data) {
        std::lock_guard<std::mutex> oneRun(runMutex_);
        const std::size_t wanted = threads > 1 ? static_cast<std::size_t>(threads - 1) : 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (workers_.size() < wanted)
                workers_.emplace_back([this] { work(); });
            task_ = task;
            data_ = data;
            count_ = count;
            next_.store(0);
            busy_ = static_cast<int>(workers_.size());
            ++generation_;
        }
        wake_.notify_all();
        share();
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [this] { return busy_ == 0; });
    }

  private:
    // Takes parts until none is left.
    void share() {
        for (int i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1))
            task_(data_, i);
    }

    void work() {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_)
                return;
            seen = generation_;
            lock.unlock();
            share();
            lock.lock();
            if (--busy_ == 0)
                finished_.notify_one();
        }
    }

    std::mutex runMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> workers_;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
    int busy_ = 0;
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
