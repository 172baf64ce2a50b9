#pragma once
#include <functional>
#include <string>

namespace assetgen {

// Runs work(i) for every i in [0, count) on `workers` forked processes that take the next
// index from a counter in shared memory. Processes rather than threads because the voice
// library is one global state. progress(done, count) is called in the calling process a
// few times a second. Throws with the first worker's message when one fails.
void RunInWorkers(int count, int workers, const std::function<void(int)>& work,
                  const std::function<void(int, int)>& progress);

// CPUs this process may run on (honours taskset and cgroup affinity).
int AvailableCpus();

}  // namespace assetgen
