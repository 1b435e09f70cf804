/*
 * Compares the serialized forms of effects and effect lists with hex written by hand, and reads
 * such hex back in. One sample effect serves several of these checks, with Write collecting a
 * stream's output and Hex bringing both sides to one spelling. The later tests cover value
 * scaling, matching, defaults, list editing, applying effects through a recording player, and
 * lookups in the type table. The tests do not delete effects handed to a list; those kept outside
 * one are locals or sit in a unique_ptr.
 */
#include "world/Effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "support/TestGame.h"
#include "world/PlayerServices.h"

namespace {

// Fortify skill 3 by 5 (+2.50 per level) for 10 turns (+0.5), area 1, target "base_spell".
CEffect* SampleEffect() {
  CEffect* e = new CEffect;
  e->SetTargetName("ab");
  e->m_baseValue = 5;
  e->m_valuePerLevel = 250;
  e->m_duration = 10;
  e->m_durationPerLevel = -50;
  e->m_parameter = 3;
  e->m_kind = 3;
  e->m_type = 1;
  e->m_area = 1;
  return e;
}

// The effect written by hand: tag 5, "ab", four words, parameter, kind, type, area.
const char* const kEffectHex = "05 61 62 00  05 00 fa 00 0a 00 ce ff  03 03 01 01";

// Runs fields on a stream over a 256-byte buffer and cuts the result to the bytes written, so the
// output has to fit in that size.
std::vector<uint8_t> Write(const std::function<void(CByteStream&)>& fields) {
  std::vector<uint8_t> buffer(256);
  CByteStream stream(nullptr);
  stream.AttachForWrite(buffer.data(), 256);
  fields(stream);
  EXPECT_FALSE(stream.HasError());
  buffer.resize(stream.GetPosition());
  return buffer;
}

std::string Hex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }
// Goes to bytes and back, so the spacing that groups fields in a literal does not affect a
// comparison.
std::string Hex(const char* hex) { return Hex(HexBytes(hex)); }

TEST(Effect, WorldFormBytes) {
  std::unique_ptr<CEffect> effect(SampleEffect());
  EXPECT_EQ(Hex(Write([&](CByteStream& s) { effect->Serialize(&s, 121); })), Hex(kEffectHex));

  CEffectList list;
  list.m_value = 300;
  list.Add(SampleEffect());
  // Without a target name only the terminator is written, so 05 00 already ends at an even offset
  // and the words follow with no pad.
  CEffect* plain = new CEffect;
  plain->m_type = 12;
  plain->m_kind = 4;
  list.Add(plain);
  // Tag 6, pad, value 300, the count, then each effect (aligned).
  std::string want = Hex(
      "06 00 00 00 2c 01 00 00  02 00"
      "05 61 62 00  05 00 fa 00 0a 00 ce ff  03 03 01 01"
      "05 00  00 00 00 00 00 00 00 00  00 04 0c 00");
  EXPECT_EQ(Hex(Write([&](CByteStream& s) { list.Serialize(&s, 121, 0); })), want);
}

TEST(Effect, OlderWorldsReadTheirOwnLayouts) {
  // Version 24: no area byte; version 83: an extra word after the list's value.
  struct Case {
    int32_t version;
    const char* hex;
    uint8_t area;
  };
  // Versions 24 and 83 both carry the extra word, 09 00, between the value 7 and the count 1; 83
  // and 84 sit on either side of its removal.
  const Case cases[] = {
      {24, "06 00 00 00 07 00 00 00 09 00 01 00  05 61 62 00 05 00 fa 00 0a 00 ce ff 03 03 01", 0},
      {83, "06 00 00 00 07 00 00 00 09 00 01 00  05 61 62 00 05 00 fa 00 0a 00 ce ff 03 03 01 01", 1},
      {84, "06 00 00 00 07 00 00 00 01 00  05 61 62 00 05 00 fa 00 0a 00 ce ff 03 03 01 01", 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = HexBytes(c.hex);
    CByteStream stream(nullptr);
    stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    CEffectList list;
    list.Serialize(&stream, c.version, 0);
    EXPECT_FALSE(stream.HasError()) << c.version;
    EXPECT_EQ(list.m_value, 7) << c.version;
    ASSERT_EQ(list.GetCount(), 1) << c.version;
    std::unique_ptr<CEffect> want(SampleEffect());
    want->m_area = c.area;
    EXPECT_TRUE(list.GetEffect(0)->Equals(*want)) << c.version;
    // Written again it takes today's layout: the area, and no extra word.
    std::string again = Hex(Write([&](CByteStream& s) { list.Serialize(&s, 121, 0); }));
    // Ten bytes in hex are 20 digits and 9 separators, 29 characters: the tag, pad, value and
    // count.
    EXPECT_EQ(again.substr(0, 29), Hex("06 00 00 00 07 00 00 00 01 00")) << c.version;
  }
}

TEST(Effect, SavedFormAndReadingAppends) {
  CEffectList list;
  list.m_value = 9;
  list.Add(SampleEffect());
  std::vector<uint8_t> bytes = Write([&](CByteStream& s) { list.WriteSaved(&s); });
  // Unlike the world form, neither the list nor the effect has a tag. The name fills offsets 6 to
  // 8, so one pad byte brings the words to offset 10.
  EXPECT_EQ(Hex(bytes), Hex("09 00 00 00 01 00  61 62 00 00  05 00 fa 00 0a 00 ce ff  03 03 01 01"));

  CEffectList read;
  read.Add(new CEffect);
  CByteStream stream(nullptr);
  stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
  read.ReadSaved(&stream);
  ASSERT_EQ(read.GetCount(), 2);
  EXPECT_EQ(read.GetEffect(0)->m_type, 0);  // kept in front
  EXPECT_TRUE(read.GetEffect(1)->Equals(*list.GetEffect(0)));
}

TEST(Effect, UpdateModeAppendsWhatIsNotThere) {
  std::vector<uint8_t> bytes = HexBytes(
      "02 00"
      "05 61 62 00  05 00 fa 00 0a 00 ce ff  03 03 01 01"
      "05 00  00 00 00 00 00 00 00 00  00 04 0c 00");
  CEffectPointerList list;
  list.Add(new CEffect);
  CByteStream stream(nullptr);
  stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
  // The record starts at the count, with no list tag or value. With 1 as the last argument its
  // first effect overwrites the one already in the list, whose type goes from 0 to 1.
  list.SerializeEffects(&stream, 121, 1);
  EXPECT_FALSE(stream.HasError());
  ASSERT_EQ(list.GetCount(), 2);  // the one present was read in place, the second appended
  EXPECT_EQ(list.GetEffect(0)->m_type, 1);
  EXPECT_EQ(list.GetEffect(1)->m_type, 12);

  // A count beyond the record is refused before anything is made.
  std::vector<uint8_t> huge = HexBytes("ff ff 05 00");
  // The count ff ff is followed by only two bytes. The refusal must set the stream error and also
  // leave the list empty.
  stream.AttachForRead(huge.data(), 4);
  CEffectPointerList empty;
  empty.SerializeEffects(&stream, 121, 0);
  EXPECT_TRUE(stream.HasError());
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST(Effect, Rules) {
  std::unique_ptr<CEffect> a(SampleEffect());
  EXPECT_EQ(a->GetValueAt(0), 5);
  // The value per level is in hundredths: 5 + 3 * 2.50 = 12.5, which gives 12.
  EXPECT_EQ(a->GetValueAt(3), 12);
  a->m_valuePerLevel = -250;
  EXPECT_EQ(a->GetValueAt(3), -2);  // -7.5 truncated toward zero

  CEffect none1, none2;
  EXPECT_TRUE(none1.Equals(none2));
  none1.SetTargetName("x");
  EXPECT_FALSE(none1.Equals(none2));

  // Type 17 is matched by target name, so a missing name on either side is no match. Type 1,
  // below, is matched by parameter and accepts a null name.
  CEffect disease;
  disease.m_type = 17;
  EXPECT_FALSE(disease.Matches(17, 0, "base_flu"));
  disease.SetTargetName("base_flu");
  EXPECT_TRUE(disease.Matches(17, 0, "base_flu"));
  EXPECT_FALSE(disease.Matches(17, 0, nullptr));
  CEffect skill;
  skill.m_type = 1;
  skill.m_parameter = 4;
  EXPECT_TRUE(skill.Matches(1, 4, nullptr));
  EXPECT_FALSE(skill.Matches(1, 5, nullptr));

  for (uint8_t t = 0; t < 60; ++t) {
    CEffect e;
    e.m_type = t;
    bool harmful = (t >= 23 && t <= 30) || t == 32 || t == 40 || t == 53;
    EXPECT_EQ(e.IsHarmful(), harmful) << int(t);
  }
  CEffect potion;
  potion.InitDefault(6);
  EXPECT_EQ(potion.m_kind, 4);
  EXPECT_EQ(potion.m_type, 3);
  CEffect thrown;
  thrown.InitDefault(15);
  EXPECT_EQ(thrown.m_kind, 1);
  EXPECT_EQ(thrown.m_type, 1);

  struct Percent {
    int32_t stored;
    int32_t percent;
  };
  // Values from -100 up lose 100 and values below that gain 100: 125 gives 25, -100 gives -200,
  // but -101 gives -1.
  for (const Percent& p : {Percent{125, 25}, Percent{-125, -25}, Percent{100, 0}, Percent{50, -50},
                           Percent{-100, -200}, Percent{-101, -1}}) {
    EXPECT_EQ(DecodePercent(p.stored), p.percent) << p.stored;
  }
}

TEST(Effect, ListsInsertCopyAndCompare) {
  CEffectList list;
  for (uint8_t t : {1, 2}) {
    CEffect* e = new CEffect;
    e->m_type = t;
    list.Add(e);
  }
  CEffect* front = new CEffect;
  front->m_type = 9;
  // A negative position means the front, giving 9, 1, 2.
  list.InsertEffect(front, -3);
  CEffect* back = new CEffect;
  back->m_type = 8;
  // The list holds three effects by now, so position 3 is one past the last and appends.
  list.InsertEffect(back, 3);
  std::vector<int> types;
  for (int32_t i = 0; i < list.GetCount(); ++i) types.push_back(list.GetEffect(i)->m_type);
  EXPECT_EQ(types, (std::vector<int>{9, 1, 2, 8}));

  list.GetEffect(1)->SetTargetName("named");
  std::unique_ptr<CEffectList> copy(list.Clone());
  EXPECT_TRUE(copy->Equals(&list));
  // With a shared pointer, freeing the names of one list would leave the other pointing at freed
  // memory.
  EXPECT_NE(copy->GetEffect(1)->m_targetName, list.GetEffect(1)->m_targetName);  // duplicated
  EXPECT_FALSE(copy->Equals(nullptr));
  copy->GetEffect(3)->m_baseValue = 1;
  EXPECT_FALSE(copy->Equals(&list));
  list.FreeTargetNames();
  EXPECT_EQ(list.GetEffect(1)->m_targetName, nullptr);
}

// Turns each AddTimedEffect call into one string, so calls and their order can be compared at
// once. The source appears only as 1 or 0, since its address is not predictable, and a null name
// becomes "-".
class RecordingPlayer : public CPlayerServices {
 public:
  void AddTimedEffect(int32_t sourceKind, void* source, int32_t value, int32_t duration, int32_t type,
                      uint8_t parameter, const char* targetName) override {
    calls.push_back(std::to_string(sourceKind) + ":" + std::to_string(source != nullptr) + ":" +
                    std::to_string(value) + ":" + std::to_string(duration) + ":" + std::to_string(type) + ":" +
                    std::to_string(parameter) + ":" + (targetName ? targetName : "-"));
  }
  std::vector<std::string> calls;
};

TEST(Effect, WornItemsApplyTheirConstantEffects) {
  CEffectList list;
  list.Add(SampleEffect());
  CEffect* strike = new CEffect;
  strike->m_kind = 1;
  strike->m_type = 26;
  list.Add(strike);
  RecordingPlayer player;
  int source = 0;
  // The result is not the number of effects applied: it is 2, though the kind 1 effect leads to no
  // call.
  EXPECT_EQ(list.ApplyConstantEffects(&player, &source), 2);
  // The duration is passed as 0 although the sample effect carries 10; the value is its base
  // value, 5.
  EXPECT_EQ(player.calls, std::vector<std::string>{"1:1:5:0:1:3:ab"});
  CEffectList empty;
  EXPECT_EQ(empty.ApplyConstantEffects(&player, &source), 0);
}

TEST(EffectTypeTable, NamesAndAllowedLists) {
  CEffectTypeTable table;
  table.Init(nullptr);
  EXPECT_STREQ(table.GetName(0), "");
  EXPECT_STREQ(table.GetName(1), "Fortify skill");
  EXPECT_STREQ(table.GetName(58), "Fortify outfit");
  EXPECT_STREQ(table.GetName(59), "");
  // Context 1 starts 15/3 and ends 53/1; context 5 gives kind 4 to all; context 0 is empty.
  EXPECT_EQ(table.GetAllowedType(1, 0), 15);
  EXPECT_EQ(table.GetAllowedKind(1, 5), 1);
  EXPECT_EQ(table.GetAllowedType(1, 14), 53);
  // Context 1 has 15 entries, 0 to 14. An index past the end gives type 0, so 0 can serve as the
  // end mark when walking a list.
  EXPECT_EQ(table.GetAllowedType(1, 15), 0);
  EXPECT_EQ(table.GetAllowedType(5, 42), 53);
  EXPECT_EQ(table.GetAllowedKind(5, 42), 4);
  EXPECT_EQ(table.GetAllowedType(5, 43), 0);
  EXPECT_EQ(table.GetAllowedType(6, 8), 55);
  EXPECT_EQ(table.GetAllowedType(9, 15), 25);
  EXPECT_EQ(table.GetAllowedKind(9, 15), 4);
  EXPECT_EQ(table.GetAllowedType(0, 0), 0);
  EXPECT_EQ(table.GetAllowedType(10, 0), 31);
  EXPECT_EQ(table.GetAllowedKind(12, 0), 2);
  EXPECT_EQ(table.GetAllowedType(17, 0), 0);
  EXPECT_EQ(CEffectTypeTable::GetDefaultKind(15), 1);
}

}  // namespace
