#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace assetgen {

// Runs work(i) for every i in [0, count) on `workers` forked processes that take the next
// index from a counter in shared memory. Processes rather than threads because the voice
// library is one global state. progress(done, count) is called in the calling process a
// few times a second. Throws with the first worker's message when one fails.
void RunInWorkers(int count, int workers, const std::function<void(int)>& work,
                  const std::function<void(int, int)>& progress);

// A short text for each index that a worker hands back to the calling process, kept in
// memory shared with the workers (made before they start).
class SharedTexts {
 public:
  SharedTexts(int count, std::size_t slotBytes);
  ~SharedTexts();
  SharedTexts(const SharedTexts&) = delete;
  SharedTexts& operator=(const SharedTexts&) = delete;
  // Throws when the text does not fit its slot.
  void Set(int i, const std::string& text);
  std::string Get(int i) const;

 private:
  char* memory_ = nullptr;
  std::size_t count_, slot_;
};

// CPUs this process may run on (honours taskset and cgroup affinity).
int AvailableCpus();

}  // namespace assetgen
