// The library's own pool of threads for threaded frames, started on the first frame that asks
// for it and stopped when the library is unloaded.
#ifndef GLINTKIT_FRAME_POOL_H
#define GLINTKIT_FRAME_POOL_H

namespace Motewerk {
namespace detail {

// Runs task(data, i) for every i in 0 ... count - 1 on the calling thread and up to threads - 1
// pool threads (started the first time they are needed, then kept), and returns when every
// call has returned. One run at a time: a second caller waits for the first.
void runOnFramePool(int threads, int count, void (*task)(void* data, int index), void* data);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_FRAME_POOL_H
