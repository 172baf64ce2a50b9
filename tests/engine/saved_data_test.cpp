// Records kept between runs: in a folder (written whole through a rename) or in memory.
#include "engine/saved_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/process_state.h"
#include "platform/saved_data.h"
#include "support/run_binary.h"

namespace hj {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FolderKeeper, WritesWholeRecordsAndReadsThemBack) {
  const fs::path dir = test::TempPath(".saved");
  FolderKeeper keeper(dir / "app");
  std::string problem;
  EXPECT_FALSE(keeper.Read("progress", &problem));  // never written: nothing, and no fault
  EXPECT_EQ(problem, "");
  ASSERT_TRUE(keeper.Write("progress", "first\n"));
  ASSERT_TRUE(keeper.Write("progress", "second, longer\n"));
  EXPECT_EQ(keeper.Read("progress", &problem).value_or("?"), "second, longer\n");
  ASSERT_TRUE(keeper.Write("empty", ""));
  EXPECT_EQ(keeper.Read("empty", &problem).value_or("?"), "");
  // No temporary file is left beside the records.
  EXPECT_EQ(FilesIn(dir / "app"), (std::vector<std::string>{"empty.txt", "progress.txt"}));

  keeper.SetAside("progress");
  EXPECT_FALSE(keeper.Read("progress", &problem));
  EXPECT_EQ(FilesIn(dir / "app"), (std::vector<std::string>{"empty.txt", "progress.unreadable.txt"}));
  fs::remove_all(dir);
}

TEST(FolderKeeper, RefusesNamesThatLeaveTheFolderAndReportsUnreadableRecords) {
  const fs::path dir = test::TempPath(".saved");
  FolderKeeper keeper(dir);
  for (const char* name : {"../escape", "a/b", "", "/abs", ".hidden", "x y"}) {
    EXPECT_FALSE(keeper.Write(name, "x")) << name;
    EXPECT_FALSE(keeper.Read(name, nullptr)) << name;
  }
  EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.txt"));

  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* problem;
  } cases[] = {
      {"a folder in its place", [](const fs::path& f) { fs::create_directories(f); }, "not a file"},
      {"too large", [](const fs::path& f) { std::ofstream(f) << std::string(kMaxRecordBytes + 1, 'x'); },
       "larger than"},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(dir / "progress.txt");
    std::string problem;
    EXPECT_FALSE(keeper.Read("progress", &problem)) << c.what;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
  }
  fs::remove_all(dir);
}

TEST(FolderKeeper, AFailedWriteKeepsTheOldRecord) {
  const fs::path dir = test::TempPath(".saved");
  FolderKeeper keeper(dir);
  ASSERT_TRUE(keeper.Write("progress", "old\n"));
  // The record's place taken by a folder with something in it: the rename cannot
  // replace it, and nothing else is left behind.
  fs::remove(dir / "progress.txt");
  fs::create_directories(dir / "progress.txt" / "inside");
  EXPECT_FALSE(keeper.Write("progress", "new\n"));
  EXPECT_TRUE(fs::is_directory(dir / "progress.txt"));
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"progress.txt"}));
  // A folder that cannot be made (a file where it should be): no write, no crash.
  std::ofstream(dir / "blocked") << "x";
  EXPECT_FALSE(FolderKeeper(dir / "blocked" / "app").Write("progress", "x"));
  fs::remove_all(dir);
}

TEST(SavedData, GoesToTheInstalledKeeperAndResetsToMemory) {
  ProcessState::ResetAll();
  EXPECT_FALSE(SavedData::Read("progress"));
  EXPECT_TRUE(SavedData::Write("progress", "kept"));
  EXPECT_EQ(SavedData::Read("progress").value_or(""), "kept");
  const fs::path dir = test::TempPath(".saved");
  SetDataKeeper(std::make_unique<FolderKeeper>(dir));
  EXPECT_FALSE(SavedData::Read("progress"));  // the folder's, not the memory's
  EXPECT_TRUE(SavedData::Write("progress", "on disk"));
  EXPECT_TRUE(fs::exists(dir / "progress.txt"));
  ProcessState::ResetAll();
  EXPECT_FALSE(SavedData::Read("progress"));  // a fresh memory keeper
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hj
