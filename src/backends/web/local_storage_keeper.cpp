#include "backends/web/local_storage_keeper.h"

#include <emscripten.h>

namespace hj {

namespace {

// The item's length in UTF-8 bytes; -1 when there is none, -2 when the
// browser keeps no storage for the page.
EM_JS(double, hj_storage_length, (const char* key), {
  try {
    var v = globalThis.localStorage.getItem(UTF8ToString(key));
    return v === null ? -1 : lengthBytesUTF8(v);
  } catch (e) {
    return -2;
  }
});

// Copies the item into size bytes at out (with its terminating zero); 0 when
// it has gone or changed length since.
EM_JS(int, hj_storage_copy, (const char* key, char* out, int size), {
  try {
    var v = globalThis.localStorage.getItem(UTF8ToString(key));
    if (v === null || lengthBytesUTF8(v) + 1 !== size) return 0;
    stringToUTF8(v, out, size);
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, hj_storage_write, (const char* key, const char* bytes, int length), {
  try {
    globalThis.localStorage.setItem(UTF8ToString(key), UTF8ToString(bytes, length));
    return 1;
  } catch (e) {
    return 0;  // no storage, or the site's share is full
  }
});

EM_JS(void, hj_storage_set_aside, (const char* key, const char* aside), {
  try {
    var s = globalThis.localStorage, k = UTF8ToString(key), v = s.getItem(k);
    if (v === null) return;
    try { s.setItem(UTF8ToString(aside), v); } catch (e) { /* no room to keep it beside: it goes */ }
    s.removeItem(k);
  } catch (e) {
  }
});

}  // namespace

std::optional<std::string> LocalStorageKeeper::Read(const std::string& name, std::string* problem) {
  const std::string key = KeyOf(name);
  const double length = hj_storage_length(key.c_str());
  if (length < 0) return std::nullopt;  // nothing kept (or no storage: nothing can have been kept)
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (problem) *problem = "local storage " + key + ": " + why;
    return std::nullopt;
  };
  if (length > static_cast<double>(kMaxRecordBytes))
    return fail("larger than " + std::to_string(kMaxRecordBytes) + " bytes");
  std::string bytes(static_cast<std::size_t>(length) + 1, '\0');
  if (!hj_storage_copy(key.c_str(), bytes.data(), static_cast<int>(bytes.size()))) return fail("cannot be read");
  bytes.pop_back();
  return bytes;
}

bool LocalStorageKeeper::Write(const std::string& name, const std::string& bytes) {
  // Text only: a zero byte would end the stored string early, half a record.
  if (bytes.find('\0') != std::string::npos || bytes.size() > kMaxRecordBytes) return false;
  const std::string key = KeyOf(name);
  return hj_storage_write(key.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
}

void LocalStorageKeeper::SetAside(const std::string& name) {
  const std::string key = KeyOf(name), aside = KeyOf(name + ".unreadable");
  hj_storage_set_aside(key.c_str(), aside.c_str());
}

}  // namespace hj
