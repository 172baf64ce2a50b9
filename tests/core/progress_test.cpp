// The stars of the progress page: their record, counting, clearing, and a record
// that cannot be understood.
#include "core/progress.h"

#include <gtest/gtest.h>

#include "platform/process_state.h"
#include "platform/saved_data.h"
#include "support/test_world.h"

namespace {

TEST(ProgressRecord, FormatsAndReadsBack) {
  const Progress::Table table = {{{0, 3}, 12}, {{2, 0}, 1}, {{5, 0}, 7}};
  const std::string text = Progress::Format(table);
  EXPECT_EQ(text, "hijaiyah progress 1\nboard\t3\t12\nquiz\t0\t1\nlookalike\t0\t7\nend\n");
  Progress::Table back;
  std::string error;
  ASSERT_TRUE(Progress::Parse(text, back, error)) << error;
  EXPECT_EQ(back, table);
  ASSERT_TRUE(Progress::Parse("hijaiyah progress 1\nend\n", back, error)) << error;
  EXPECT_TRUE(back.empty());
}

TEST(ProgressRecord, RefusesWhatIsNotAWholeRecord) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "not a progress record"},
      {"garbage\n", "not a progress record"},
      {"hijaiyah progress 2\nend\n", "not a progress record"},
      {"hijaiyah progress 1\nboard\t0\t3\n", "cut short"},
      {"hijaiyah progress 1\nboard\t0\t3\nend", "cut short"},
      {"hijaiyah progress 1\nboard\t0\t3\nen", "cut short"},
      {"hijaiyah progress 1\nboard\t0\t3\nend\nboard\t1\t1\n", "cut short"},
      {"hijaiyah progress 1\nflying\t0\t3\nend\n", "unknown activity"},
      {"hijaiyah progress 1\nboard\t12\t3\nend\n", "unknown category"},
      {"hijaiyah progress 1\nboard\t-1\t3\nend\n", "unknown category"},
      {"hijaiyah progress 1\nboard\t0\t-3\nend\n", "a count of stars"},
      {"hijaiyah progress 1\nboard\t0\t99999999999\nend\n", "a count of stars"},
      {"hijaiyah progress 1\nboard\t0\t3x\nend\n", "a count of stars"},
      {"hijaiyah progress 1\nboard 0 3\nend\n", "expected activity"},
      {"hijaiyah progress 1\nboard\t0\t3\nboard\t0\t4\nend\n", "listed twice"},
  };
  for (const auto& [text, why] : cases) {
    Progress::Table t;
    std::string error;
    EXPECT_FALSE(Progress::Parse(text, t, error)) << text;
    EXPECT_NE(error.find(why), std::string::npos) << text << " gave " << error;
    EXPECT_TRUE(t.empty());
  }
}

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { hj::ProcessState::ResetAll(); }
  void TearDown() override { hj::ProcessState::ResetAll(); }
};

TEST_F(ProgressTest, EachStarIsWrittenAtOnceAndReadOnTheNextStart) {
  using Progress::Activity;
  Progress::Earn(Activity::Quiz, 3);
  Progress::Earn(Activity::Quiz, 3);
  Progress::Earn(Activity::Tracing);
  Progress::Earn(Activity::Board, 12);  // no such category: nothing
  Progress::Earn(Activity::Board, -1);
  EXPECT_EQ(Progress::Stars(Activity::Quiz, 3), 2);
  EXPECT_EQ(Progress::Total(Activity::Quiz), 2);
  EXPECT_EQ(Progress::Total(Activity::Board), 0);
  EXPECT_EQ(hj::SavedData::Read(Progress::kRecord).value_or(""),
            "hijaiyah progress 1\nquiz\t3\t2\ntracing\t0\t1\nend\n");

  // A new run over the same record: the stars are there.
  const std::string kept = *hj::SavedData::Read(Progress::kRecord);
  hj::ProcessState::ResetAll();
  hj::SavedData::Write(Progress::kRecord, kept);
  EXPECT_EQ(Progress::Stars(Activity::Quiz, 3), 2);
  EXPECT_EQ(Progress::Total(Activity::Tracing), 1);

  Progress::Clear();
  EXPECT_EQ(Progress::Total(Activity::Quiz), 0);
  EXPECT_EQ(hj::SavedData::Read(Progress::kRecord).value_or(""), "hijaiyah progress 1\nend\n");
}

TEST_F(ProgressTest, AnUnreadableRecordIsSetAsideWithOneDebugLineAndCountingStartsAfresh) {
  hj::test::TestWorld tw;
  tw.world().SetDebugLogging(true);
  hj::SavedData::Write(Progress::kRecord, "hijaiyah progress 1\nquiz\t3\t2\n");  // cut off
  EXPECT_EQ(Progress::Total(Progress::Activity::Quiz), 0);
  EXPECT_FALSE(hj::SavedData::Read(Progress::kRecord));  // set aside
  int lines = 0;
  for (const auto& l : tw.world().log()) lines += l.text.find("progress") != std::string::npos;
  EXPECT_EQ(lines, 1);
  Progress::Earn(Progress::Activity::Quiz, 1);
  EXPECT_EQ(Progress::Total(Progress::Activity::Quiz), 1);
  EXPECT_EQ(hj::SavedData::Read(Progress::kRecord).value_or(""), "hijaiyah progress 1\nquiz\t1\t1\nend\n");
}

}  // namespace
