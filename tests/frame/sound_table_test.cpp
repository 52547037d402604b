/*
 * Checks the sound-effect table that the frame code loads from: the row order, which rows reuse
 * another row's load, each row's volume factor and the handle it fills, and how a volume setting
 * and a factor combine into a volume.
 */
#include "frame/sound_table.h"

#include <gtest/gtest.h>

#include <set>

namespace game {
namespace {

// The table holds 64 rows. A row whose duplicateOf is -1 loads its own file. Any other row points
// at the index of the row it copies, and still has its own factor and handle.
TEST(SoundTable, RowsInLoadOrder) {
  const auto& rows = SoundEffectRows();
  ASSERT_EQ(rows.size(), 64u);
  // A few rows by position: the three flak handles share one load, BRD_hit is loaded twice,
  // swing30_c fills the whoosh pool.
  EXPECT_STREQ(rows[0].name, "flak");
  EXPECT_EQ(rows[0].duplicateOf, -1);
  EXPECT_EQ(rows[1].duplicateOf, 0);
  EXPECT_EQ(rows[1].factor, 75);
  EXPECT_EQ(rows[1].handle, &seHandles[5]);
  EXPECT_EQ(rows[2].factor, 125);
  EXPECT_EQ(rows[2].handle, &seHandles[2]);
  EXPECT_EQ(rows[19].duplicateOf, -1);
  EXPECT_STREQ(rows[19].name, "BRD_hit");
  EXPECT_EQ(rows[19].factor, 60);
  EXPECT_EQ(rows[19].handle, &seHandles[4]);
  EXPECT_STREQ(rows[20].name, "ブブー");
  // Some rows fill handles at negative offsets from seHandles, so the handle range starts two
  // places before seHandles[0].
  EXPECT_EQ(rows[31].handle, &seHandles[-1]);
  EXPECT_EQ(rows[38].handle, &seHandles[-2]);
  EXPECT_EQ(rows[33].factor, 16);
  EXPECT_EQ(rows[44].handle, &seWhooshPool[0]);
  // Rows 45 to 63 all copy row 44 with factor 4. Row i fills whoosh pool slot i - 44, so the
  // pool's slots 1 to 19 follow slot 0.
  for (int i = 45; i < 64; ++i) {
    EXPECT_EQ(rows[i].duplicateOf, 44);
    EXPECT_EQ(rows[i].factor, 4);
    EXPECT_EQ(rows[i].handle, &seWhooshPool[static_cast<size_t>(i - 44)]);
  }
}

// No two rows may write the same handle. The range seHandles[-2] to seHandles[32] has 35
// addresses; with seHandles[18] never used, exactly 34 rows land inside it.
TEST(SoundTable, EverySlotButEighteenHoldsExactlyOneSound) {
  std::set<const SoundHandle*> targets;
  int inSlots = 0;
  for (const SoundEffectRow& row : SoundEffectRows()) {
    EXPECT_TRUE(targets.insert(row.handle).second) << row.name << " shares a variable";
    if (row.handle >= &seHandles[-2] && row.handle <= &seHandles[32]) {
      ++inSlots;
      EXPECT_NE(row.handle, &seHandles[18]);
    }
  }
  EXPECT_EQ(inSlots, 34);
}

// A setting of 0 gives 0 whatever the factor. Results are not capped at 255: 93 x 100 gives 258
// and 144 x 150 gives 600. The factor scales the result in proportion, so 144 x 4 gives 16.
TEST(SoundTable, VolumeOfASetting) {
  const struct {
    int setting, factor, volume;
  } cases[] = {
      {0, 100, 0},    {0, 150, 0},    {74, 100, 205}, {144, 4, 16}, {144, 150, 600},
      {93, 100, 258}, {92, 100, 255}, {74, 20, 41},   {74, 16, 32}, {1, 100, 2},
  };
  for (auto c : cases) {
    EXPECT_EQ(SoundEffectVolume(c.setting, c.factor), c.volume) << c.setting << " x " << c.factor;
  }
}

}  // namespace
}  // namespace game
