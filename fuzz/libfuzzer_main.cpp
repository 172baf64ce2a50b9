// One libFuzzer program per entry point: HJ_FUZZ_ENTRY names it.
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return hj::fuzz::HJ_FUZZ_ENTRY(data, size);
}
