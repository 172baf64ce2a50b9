// The page's keeper over a local storage of our own making (Node has none):
// one item a record, replaced whole; set aside beside; a storage that is
// switched off or full reads nothing and refuses writes, keeping the old.
#include <gtest/gtest.h>

#include <emscripten.h>

#include "backends/web/local_storage_keeper.h"

namespace hj {
namespace {

// A storage like the browser's; "off" throws on every use, "full" on setItem.
EM_JS(void, InstallStorage, (const char* mode), {
  var m = UTF8ToString(mode), items = new Map();
  var refuse = function(what) { if (m === "off" || (m === "full" && what === "set")) throw new Error(m); };
  globalThis.localStorage = {
    getItem : function(k) { refuse("get"); return items.has(k) ? items.get(k) : null; },
    setItem : function(k, v) { refuse("set"); items.set(k, String(v)); },
    removeItem : function(k) { refuse("remove"); items.delete(k); },
    items : items,
    setMode : function(next) { m = next; }
  };
});

EM_JS(void, SetMode, (const char* mode), { globalThis.localStorage.setMode(UTF8ToString(mode)); });

EM_JS(void, Put, (const char* key, const char* value), {
  globalThis.localStorage.items.set(UTF8ToString(key), UTF8ToString(value));
});

EM_JS(void, PutRepeated, (const char* key, int n), { globalThis.localStorage.items.set(UTF8ToString(key), "x".repeat(n)); });

EM_JS(int, HasItem, (const char* key), { return globalThis.localStorage.items.has(UTF8ToString(key)) ? 1 : 0; });

EM_JS(int, ItemIs, (const char* key, const char* value), {
  return globalThis.localStorage.items.get(UTF8ToString(key)) === UTF8ToString(value) ? 1 : 0;
});

bool Has(const char* key) { return HasItem(key) != 0; }

TEST(LocalStorageKeeperTest, ARecordIsOneItemReplacedWhole) {
  InstallStorage("");
  LocalStorageKeeper keeper;
  std::string problem;
  EXPECT_FALSE(keeper.Read("progress", &problem));
  EXPECT_EQ(problem, "") << "nothing kept yet is no problem";
  ASSERT_TRUE(keeper.Write("progress", "hijaiyah progress 1\nquiz\t1\t3\nend\n"));
  ASSERT_TRUE(keeper.Write("progress", "hijaiyah progress 1\nquiz\t1\t4\nend\n"));
  EXPECT_TRUE(Has("hijaiyah.progress"));
  EXPECT_EQ(keeper.Read("progress", &problem), "hijaiyah progress 1\nquiz\t1\t4\nend\n");
  EXPECT_EQ(problem, "");
  // Text beyond ASCII comes back as it went.
  ASSERT_TRUE(keeper.Write("note", "Rapor \xd8\xa8 \xe2\x98\x85"));
  EXPECT_EQ(keeper.Read("note", nullptr), "Rapor \xd8\xa8 \xe2\x98\x85");
  EXPECT_FALSE(keeper.Write("note", std::string("half\0a record", 13))) << "a zero byte would cut it short";
  EXPECT_EQ(keeper.Read("note", nullptr), "Rapor \xd8\xa8 \xe2\x98\x85");
}

TEST(LocalStorageKeeperTest, AnUnreadableRecordIsSetAsideBesideAndAFreshOneStarts) {
  InstallStorage("");
  LocalStorageKeeper keeper;
  Put("hijaiyah.progress", "not a record");
  EXPECT_EQ(keeper.Read("progress", nullptr), "not a record");
  keeper.SetAside("progress");
  EXPECT_FALSE(Has("hijaiyah.progress"));
  EXPECT_TRUE(ItemIs("hijaiyah.progress.unreadable", "not a record"));
  EXPECT_FALSE(keeper.Read("progress", nullptr));
  keeper.SetAside("progress");  // nothing there: nothing happens
  EXPECT_TRUE(Has("hijaiyah.progress.unreadable"));
}

TEST(LocalStorageKeeperTest, AnItemLargerThanARecordIsNotRead) {
  InstallStorage("");
  LocalStorageKeeper keeper;
  PutRepeated("hijaiyah.progress", static_cast<int>(kMaxRecordBytes) + 1);
  std::string problem;
  EXPECT_FALSE(keeper.Read("progress", &problem));
  EXPECT_NE(problem.find("larger than"), std::string::npos) << problem;
}

TEST(LocalStorageKeeperTest, NoStorageReadsNothingAndAFullOneKeepsTheOldRecord) {
  InstallStorage("off");
  LocalStorageKeeper keeper;
  std::string problem;
  EXPECT_FALSE(keeper.Read("progress", &problem));
  EXPECT_EQ(problem, "");
  EXPECT_FALSE(keeper.Write("progress", "hijaiyah progress 1\nend\n"));
  keeper.SetAside("progress");  // and does not throw

  SetMode("");
  ASSERT_TRUE(keeper.Write("progress", "old"));
  SetMode("full");
  EXPECT_FALSE(keeper.Write("progress", "new"));
  EXPECT_EQ(keeper.Read("progress", nullptr), "old");
}

}  // namespace
}  // namespace hj
