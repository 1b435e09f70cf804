/*
 * Checks how the sound catalogue saves, reads, finds and clears module sample sets, pattern sets
 * and sounds. Helpers build the same module header as file bytes and as the structure in memory,
 * so that saves can be compared with records laid out by hand. A list record holds the three
 * counts, and behind it come the sample sets, the pattern sets and the sounds under rising record
 * ids. A read follows the same order and fails as a whole when a record is missing or short. The
 * last test connects a sound manager and a game view to see what clearing stops.
 */
#include "world/SoundCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "media/SoundManager.h"
#include "platform/SoundKit.h"
#include "support/RecordFile.h"
#include "world/GameViewServices.h"

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The zero at the end is kept, because names in the records run up to it.
Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text) + 1); }

// A module header laid out by hand: the title at 0; sample description i at 20 + 30i
// (name 22 bytes, then big-endian words and bytes: length at +22, finetune +24, volume
// +25, repeat start +26, repeat length +28); song length 950, restart 951, the order
// table from 952, the signature at 1080.
Bytes HeaderBytes(const std::vector<uint16_t>& lengths) {
  Bytes h(1084, 0);
  std::memcpy(h.data(), "song", 4);
  for (size_t i = 0; i < lengths.size(); ++i) {
    // Thirty-one descriptions of 30 bytes fill the space from 20 up to the song length at 950, so
    // lengths may hold at most 31 entries.
    uint8_t* d = h.data() + 20 + 30 * i;
    d[0] = 's';
    d[1] = static_cast<uint8_t>('a' + i);
    d[22] = static_cast<uint8_t>(lengths[i] >> 8);
    d[23] = static_cast<uint8_t>(lengths[i]);
    d[24] = static_cast<uint8_t>(i);
    d[25] = 64;
    d[26] = 0x01;
    d[27] = 0x02;
    d[28] = 0x00;
    d[29] = 0x01;
  }
  h[950] = 2;
  h[951] = 127;
  h[953] = 1;
  std::memcpy(h.data() + 1080, "M.K.", 4);
  return h;
}

// The same header as the program holds it.
void FillHeader(CModuleHeader* h, const std::vector<uint16_t>& lengths) {
  *h = CModuleHeader();
  std::memcpy(h->m_title, "song", 4);
  for (size_t i = 0; i < lengths.size(); ++i) {
    CModuleSampleInfo& info = h->m_samples[i];
    info.m_name[0] = 's';
    info.m_name[1] = static_cast<uint8_t>('a' + i);
    // Numbers are held in the machine's own order here; the save must turn a length of 32001, or
    // 0x7d01, into the bytes 7d 01.
    info.m_length = lengths[i];
    info.m_finetune = static_cast<uint8_t>(i);
    info.m_volume = 64;
    info.m_repeatStart = 0x0102;
    info.m_repeatLength = 1;
  }
  h->m_songLength = 2;
  h->m_restart = 127;
  h->m_order[1] = 1;
  std::memcpy(h->m_signature, "M.K.", 4);
}

// Gives the objects under test memory from AllocateBytes instead of a vector's own. For empty
// input nothing is copied, since data() of an empty vector may be null.
uint8_t* Block(const Bytes& bytes) {
  uint8_t* block = AllocateBytes(static_cast<uint32_t>(bytes.size()));
  if (!bytes.empty()) MemCopy(block, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return block;
}

CSound* NewSound(const char* name, const Bytes& data) {
  CSound* sound = new CSound;
  sound->SetName(name);
  sound->SetData(Block(data), static_cast<uint32_t>(data.size()));
  return sound;
}

// A sample set whose samples hold the given bytes, the header giving their lengths.
CModuleSampleSet* NewSampleSet(const char* name, const std::vector<Bytes>& samples) {
  CModuleSampleSet* set = new CModuleSampleSet;
  set->SetName(name);
  std::vector<uint16_t> lengths;
  // The header counts 16-bit words, so four bytes give length 2. The largest sample that fits the
  // field is 65535 words, or 131070 bytes.
  for (const Bytes& s : samples) lengths.push_back(static_cast<uint16_t>(s.size() / 2));
  FillHeader(&set->m_header, lengths);
  set->m_sampleCount = static_cast<uint16_t>(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const Bytes& s = samples[i];
    // Part 0 takes at most 64000 bytes and part 1 the rest: 64002 bytes become 64000 and 2. An
    // exact 64000 has no second part.
    size_t first = s.size() > 64000 ? 64000 : s.size();
    // Part 0 is set even for an empty sample, which the save writes as an empty record.
    set->SetPart(static_cast<int32_t>(i), 0, Block(Bytes(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(first))),
                 static_cast<uint32_t>(first));
    if (s.size() > 64000) {
      set->SetPart(static_cast<int32_t>(i), 1, Block(Bytes(s.begin() + 64000, s.end())),
                   static_cast<uint32_t>(s.size() - 64000));
    }
  }
  return set;
}

Bytes Pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  // The factor 7 makes neighbouring bytes differ and the seed sets two samples apart, so a copy
  // shifted by one byte or taken from the wrong sample is noticed; values wrap at 256.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

class FakeGameView : public CGameViewServices {
 public:
  void StopMusic() override { ++m_stops; }
  int m_stops = 0;
};

// A test game and world around one empty catalogue. Only the clearing test connects them with
// SetGame; the others save, read and search without a sound manager.
class SoundCatalogueTest : public testing::Test {
 protected:
  SoundCatalogueTest() { m_world.SetShortName("visg"); }

  // Writes the catalogue as a world save does, through a 65000-byte buffer.
  bool Save(const std::vector<PdbImageRecord>& records, uint32_t* counter, std::string* written,
            std::string* expected) {
    std::vector<uint8_t> buffer(65000);
    CByteStream stream(m_game.Get());
    stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
    CPdbWriter writer;
    writer.Attach(m_game.Get());
    writer.SetHeader("sounds", "Dnwd", "Dnmc", 0, 0);
    *counter = CWorld::kFirstComponentId;
    // On failure the two texts stay as they were, so tests must check the result before comparing
    // them.
    if (!m_catalogue.Write(&m_world, &writer, counter, &stream, CWorld::kVersion)) return false;
    *expected = ExpectedFileHex(writer, records);
    *written = WrittenFileHex(m_game, &writer);
    return true;
  }

  CTestGame m_game;
  CWorld m_world;
  FakeGameView m_view;
  // Declared last, so it is destroyed first, while the game and the view that it can reach still
  // exist.
  CSoundCatalogue m_catalogue;
};

// The filled example: one sample set of two samples (2 words and none), one pattern
// set of two 3-byte blocks and one sound, each laid out from the record table.
const Bytes kSongHeader = HeaderBytes({2, 0});
const Bytes kPatternHeader = HeaderBytes({});
// Record 4000 holds the tag, a zero byte and the three counts. The sample set ends with its sample
// count and two values, the pattern set with block count 2, value 0x0506 and block size 3. In the
// sound, a zero after the name puts the length at offset 10, and three more after the bytes 01 02
// 03 move the data from 17 to 20. The headers above must be defined first, because these records
// copy them.
const std::vector<PdbImageRecord> kFilled = {
    {4000, HexBytes("2c 00 01 00 01 00 01 00")},
    {4001, Cat({Text("visg_song"), kSongHeader, HexBytes("02 00 11 00 22 00")})},
    {4002, HexBytes("01 02 03 04")},
    {4003, {}},
    {4004, Cat({Text("visg_pat"), Text("ab"), HexBytes("02 00 06 05 03 00")})},
    {4005, kPatternHeader},
    {4006, HexBytes("aa bb cc")},
    {4007, HexBytes("dd ee ff")},
    {4008, Cat({Text("visg_snd"), HexBytes("00 05 00 08 07 01 02 03 00 00 00 52 49 46 46 00")})},
};

TEST_F(SoundCatalogueTest, EmptyCatalogueIsOneRecordOfThreeZeroCounts) {
  uint32_t counter = 0;
  std::string written, expected;
  ASSERT_TRUE(Save({{4000, HexBytes("2c 00 00 00 00 00 00 00")}}, &counter, &written, &expected));
  EXPECT_EQ(written, expected);
  EXPECT_EQ(counter, 4001u);
  EXPECT_TRUE(ReadCatalogueRecord(m_game, m_catalogue, "2c 00 00 00 00 00 00 00", CWorld::kVersion));
}

TEST_F(SoundCatalogueTest, FilledCatalogueIsExactAndReadsBack) {
  // This set and "base_snd" lack the world's "visg" and stay out of the file, so each count is 1.
  m_catalogue.m_sampleSets.Add(NewSampleSet("base_song", {HexBytes("09 09")}));
  CModuleSampleSet* set = NewSampleSet("visg_song", {HexBytes("01 02 03 04"), {}});
  set->m_first = 0x11;
  set->m_second = 0x22;
  m_catalogue.m_sampleSets.Add(set);
  CModulePatternSet* pattern = new CModulePatternSet;
  pattern->SetName("visg_pat");
  pattern->m_text.Assign("ab");
  pattern->m_value = 0x0506;
  ASSERT_TRUE(pattern->AllocateBlocks(2, 3));
  MemCopy(pattern->m_blocks[0], HexBytes("aa bb cc").data(), 3);
  MemCopy(pattern->m_blocks[1], HexBytes("dd ee ff").data(), 3);
  FillHeader(&pattern->m_header, {});
  m_catalogue.m_patternSets.Add(pattern);
  m_catalogue.m_sounds.Add(NewSound("base_snd", HexBytes("00")));
  CSound* sound = NewSound("visg_snd", HexBytes("52 49 46 46 00"));
  sound->m_value = 0x0708;
  sound->m_byte1 = 1;
  sound->m_byte2 = 2;
  sound->m_byte3 = 3;
  m_catalogue.m_sounds.Add(sound);

  uint32_t counter = 0;
  std::string written, expected;
  ASSERT_TRUE(Save(kFilled, &counter, &written, &expected));
  EXPECT_EQ(written, expected);
  // The list takes one id, the sample set three, the pattern set four and the sound one: nine in
  // all.
  EXPECT_EQ(counter, 4009u);

  CSoundCatalogue read;
  ASSERT_TRUE(ReadCatalogue(m_game, read, kFilled, CWorld::kVersion, &counter));
  EXPECT_EQ(counter, 4009u);
  ASSERT_EQ(read.m_sampleSets.GetCount(), 1);
  const CModuleSampleSet* s = read.m_sampleSets[0];
  EXPECT_STREQ(s->GetName(), "visg_song");
  EXPECT_EQ(s->m_sampleCount, 2);
  EXPECT_EQ(s->m_first, 0x11);
  EXPECT_EQ(s->m_second, 0x22);
  EXPECT_EQ(s->m_header.m_samples[0].m_length, 2);
  EXPECT_EQ(s->m_header.m_samples[0].m_repeatStart, 0x0102);
  EXPECT_EQ(s->m_header.m_samples[0].m_volume, 64);
  EXPECT_EQ(s->m_header.m_restart, 127);
  EXPECT_EQ(std::memcmp(s->m_header.m_signature, "M.K.", 4), 0);
  EXPECT_EQ(s->m_samples[0].m_length, 2);
  // The stored part may be larger than the sample, so only the four bytes of its two words are
  // compared.
  ASSERT_GE(s->m_samples[0].m_partSizes[0], 4u);
  EXPECT_EQ(ToHex(s->m_samples[0].m_parts[0], 4), HexOf("01 02 03 04"));
  EXPECT_EQ(s->m_samples[0].m_parts[1], nullptr);
  ASSERT_EQ(read.m_patternSets.GetCount(), 1);
  const CModulePatternSet* p = read.m_patternSets[0];
  EXPECT_STREQ(p->m_text.GetText(), "ab");
  EXPECT_EQ(p->m_value, 0x0506);
  ASSERT_EQ(p->m_blockCount, 2);
  EXPECT_EQ(p->m_blockSize, 3);
  EXPECT_EQ(ToHex(p->m_blocks[1], 3), HexOf("dd ee ff"));
  ASSERT_EQ(read.m_sounds.GetCount(), 1);
  const CSound* r = read.m_sounds[0];
  EXPECT_EQ(r->m_dataLength, 5u);
  EXPECT_EQ(ToHex(r->m_data, 5), HexOf("52 49 46 46 00"));
  EXPECT_EQ(r->m_value, 0x0708);
  EXPECT_EQ(r->m_byte3, 3);
  EXPECT_EQ(r->GetSample(0), nullptr);
}

TEST_F(SoundCatalogueTest, HeaderWordsKeepTheStreamsAlignment) {
  // After a name of even length the header starts at an odd position: one alignment
  // byte goes before the first sample length, and the rest follows unchanged.
  m_catalogue.m_sampleSets.Add(NewSampleSet("visg_mod", {}));
  const Bytes h = HeaderBytes({});
  // The name takes 9 bytes, so the first length, 42 bytes into the header, would fall on offset
  // 51; the zero moves it to 52. Descriptions are 30 bytes long, so the later lengths stay even
  // without more padding.
  Bytes record = Cat({Text("visg_mod"), Bytes(h.begin(), h.begin() + 42), HexBytes("00"),
                      Bytes(h.begin() + 42, h.end()), HexBytes("00 00 00 00 00 00")});
  uint32_t counter = 0;
  std::string written, expected;
  ASSERT_TRUE(Save({{4000, HexBytes("2c 00 01 00 00 00 00 00")}, {4001, record}}, &counter, &written, &expected));
  EXPECT_EQ(written, expected);
  CSoundCatalogue read;
  ASSERT_TRUE(ReadCatalogue(m_game, read, {{4000, HexBytes("2c 00 01 00 00 00 00 00")}, {4001, record}},
                            CWorld::kVersion, &counter));
  ASSERT_EQ(read.m_sampleSets.GetCount(), 1);
  // The song length lies behind all the descriptions, so it is right only if the one extra byte
  // was skipped.
  EXPECT_EQ(read.m_sampleSets[0]->m_header.m_songLength, 2);
}

TEST_F(SoundCatalogueTest, OlderWorldsLackTheSetValuesAndTheSoundAlignment) {
  // Version 65: no two values after the sample count; version 109: the sound's data
  // follows its three bytes at once.
  const std::vector<PdbImageRecord> old = {
      {4000, HexBytes("2c 00 01 00 00 00 01 00")},
      {4001, Cat({Text("visg_song"), HeaderBytes({1}), HexBytes("01 00")})},
      {4002, HexBytes("aa bb")},
      {4003, Cat({Text("visg_snd"), HexBytes("00 03 00 08 07 01 02 03 61 62 63")})},
  };
  uint32_t counter = 0;
  ASSERT_TRUE(ReadCatalogue(m_game, m_catalogue, old, 65, &counter));
  EXPECT_EQ(counter, 4004u);
  ASSERT_EQ(m_catalogue.m_sampleSets.GetCount(), 1);
  EXPECT_EQ(m_catalogue.m_sampleSets[0]->m_first, 0);
  EXPECT_EQ(m_catalogue.m_sampleSets[0]->m_sampleCount, 1);
  ASSERT_EQ(m_catalogue.m_sounds.GetCount(), 1);
  EXPECT_EQ(ToHex(m_catalogue.m_sounds[0]->m_data, 3), HexOf("61 62 63"));
}

TEST_F(SoundCatalogueTest, LongSamplesTakeTwoRecords) {
  const Bytes exact = Pattern(64000, 1);  // 32000 words: one record
  const Bytes longer = Pattern(64002, 2);  // 32001 words: 64000 bytes, then 2
  const Bytes none;                        // 0 words: one empty record
  m_catalogue.m_sampleSets.Add(NewSampleSet("visg_long", {exact, longer, none}));
  // The three samples take four records, one, two and one, so with the list and the set the ids
  // run to 4005.
  const std::vector<PdbImageRecord> records = {
      {4000, HexBytes("2c 00 01 00 00 00 00 00")},
      {4001, Cat({Text("visg_long"), HeaderBytes({32000, 32001, 0}), HexBytes("03 00 00 00 00 00")})},
      {4002, exact},
      {4003, Bytes(longer.begin(), longer.begin() + 64000)},
      {4004, Bytes(longer.begin() + 64000, longer.end())},
      {4005, {}},
  };
  uint32_t counter = 0;
  std::string written, expected;
  ASSERT_TRUE(Save(records, &counter, &written, &expected));
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both texts, which stand for more
  // than 128000 bytes.
  EXPECT_TRUE(written == expected);
  EXPECT_EQ(counter, 4006u);
  CSoundCatalogue read;
  ASSERT_TRUE(ReadCatalogue(m_game, read, records, CWorld::kVersion, &counter));
  EXPECT_EQ(counter, 4006u);
  const CModuleSampleSet* set = read.m_sampleSets[0];
  EXPECT_EQ(set->m_samples[0].m_parts[1], nullptr);
  ASSERT_NE(set->m_samples[1].m_parts[1], nullptr);
  EXPECT_EQ(ToHex(set->m_samples[1].m_parts[1], 2), ToHex(longer.data() + 64000, 2));
  EXPECT_EQ(std::memcmp(set->m_samples[1].m_parts[0], longer.data(), 64000), 0);
}

TEST_F(SoundCatalogueTest, EntriesTooLongForTheirRecordsFailTheSave) {
  struct Case {
    const char* what;
    bool sound;
    size_t bytes;
    bool saves;
  };
  // The sound's length field holds at most 65535 and the buffer 65000 bytes. For samples the first
  // 64000 bytes go into a record of their own and the rest must fit: 131070 leaves 67070, 129002
  // leaves 65002, and 129000 leaves exactly 65000, which still saves.
  const Case kCases[] = {
      {"sound beyond 16 bits", true, 65536, false},
      {"sound beyond the save buffer", true, 65001, false},
      {"second part beyond 16 bits", false, 2 * 65535, false},
      {"second part beyond the save buffer", false, 2 * 64501, false},
      {"second part filling the save buffer", false, 2 * 64500, true},
  };
  for (const Case& c : kCases) {
    CSoundCatalogue catalogue;
    if (c.sound) {
      catalogue.m_sounds.Add(NewSound("visg_big", Bytes(c.bytes, 0x5a)));
    } else {
      catalogue.m_sampleSets.Add(NewSampleSet("visg_big", {Bytes(c.bytes, 0x5a)}));
    }
    std::vector<uint8_t> buffer(65000);
    CByteStream stream(m_game.Get());
    stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
    CPdbWriter writer;
    writer.Attach(m_game.Get());
    uint32_t counter = CWorld::kFirstComponentId;
    EXPECT_EQ(catalogue.Write(&m_world, &writer, &counter, &stream, CWorld::kVersion), c.saves) << c.what;
  }
}

TEST_F(SoundCatalogueTest, SampleCountsStopAtTheHeadersThirtyOneDescriptions) {
  std::vector<PdbImageRecord> records = {
      {4000, HexBytes("2c 00 01 00 00 00 00 00")},
      {4001, Cat({Text("visg_song"), HeaderBytes({}), HexBytes("28 00 00 00 00 00")})},  // 40 samples
  };
  // All 40 records are present, so the counter shows that the read stops at 31 by the limit and
  // not for want of records.
  for (uint16_t id = 4002; id < 4002 + 40; ++id) records.push_back({id, {}});
  uint32_t counter = 0;
  ASSERT_TRUE(ReadCatalogue(m_game, m_catalogue, records, CWorld::kVersion, &counter));
  // Ids 4000 and 4001 are the list and the set; the 31 samples end at 4032, so 4033 is next.
  EXPECT_EQ(counter, 4002u + 31);
  EXPECT_EQ(m_catalogue.m_sampleSets[0]->m_sampleCount, 31);

  // A set given more samples in memory still writes 31.
  m_catalogue.m_sampleSets[0]->m_sampleCount = 40;
  std::vector<uint8_t> buffer(65000);
  CByteStream stream(m_game.Get());
  stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
  CPdbWriter writer;
  writer.Attach(m_game.Get());
  counter = CWorld::kFirstComponentId;
  ASSERT_TRUE(m_catalogue.Write(&m_world, &writer, &counter, &stream, CWorld::kVersion));
  EXPECT_EQ(counter, 4002u + 31);
  EXPECT_EQ(writer.GetPendingCount(), 2 + 31);
}

TEST_F(SoundCatalogueTest, MalformedRecordsFailAndLeaveTheCatalogueAsItWas) {
  // One sample of 10 words, so its record must hold 20 bytes.
  const Bytes set = Cat({Text("visg_song"), HeaderBytes({10}), HexBytes("01 00 00 00 00 00")});
  // 40000 words are 80000 bytes, which need a full part of 64000 and a second one of 16000.
  const Bytes longSet = Cat({Text("visg_song"), HeaderBytes({40000}), HexBytes("01 00 00 00 00 00")});
  const Bytes pattern = Cat({Text("visg_pat"), Text(""), HexBytes("01 00 00 00 28 00")});
  const Bytes sound = Cat({Text("visg_snd"), HexBytes("00 03 00 00 00 00 00 00 00 00 00 61 62 63")});
  struct Case {
    const char* what;
    std::vector<PdbImageRecord> records;
  };
  // Some counts claim far too much: 60 ea is 60000 blocks, 05 00 is five sounds with one record
  // for them, and 40 00 is 64 bytes of sound data. Other cases go wrong only at a late record, as
  // when the second of two sounds is missing, and what was read before it must not remain.
  const Case kCases[] = {
      {"no catalogue record", {}},
      {"more entries than the database has records", {{4000, HexBytes("2c 00 00 00 00 00 05 00")}, {4001, sound}}},
      {"sample-set record cut in its header", {{4000, HexBytes("2c 00 01 00 00 00 00 00")}, {4001, Text("visg_song")}}},
      {"sample record missing", {{4000, HexBytes("2c 00 01 00 00 00 00 00")}, {4001, set}}},
      {"sample record shorter than its length",
       {{4000, HexBytes("2c 00 01 00 00 00 00 00")}, {4001, set}, {4002, HexBytes("01 02 03")}}},
      {"second part missing",
       {{4000, HexBytes("2c 00 01 00 00 00 00 00")}, {4001, longSet}, {4002, Pattern(64000, 0)}}},
      {"second part short",
       {{4000, HexBytes("2c 00 01 00 00 00 00 00")}, {4001, longSet}, {4002, Pattern(64000, 0)},
        {4003, Pattern(100, 0)}}},
      {"pattern header missing", {{4000, HexBytes("2c 00 00 00 01 00 00 00")}, {4001, pattern}}},
      {"pattern block shorter than the block size",
       {{4000, HexBytes("2c 00 00 00 01 00 00 00")}, {4001, pattern}, {4002, HeaderBytes({})}, {4003, Pattern(3, 0)}}},
      {"more blocks than the database has records",
       {{4000, HexBytes("2c 00 00 00 01 00 00 00")},
        {4001, Cat({Text("visg_pat"), Text(""), HexBytes("60 ea 00 00 01 00")})},
        {4002, HeaderBytes({})}}},
      {"sound data beyond its record",
       {{4000, HexBytes("2c 00 00 00 00 00 01 00")},
        {4001, Cat({Text("visg_snd"), HexBytes("00 40 00 00 00 00 00 00 00 00 61 62 63")})}}},
      {"second sound missing", {{4000, HexBytes("2c 00 00 00 00 00 02 00")}, {4001, sound}}},
  };
  // An entry from before the read tells a catalogue left alone from one that was emptied.
  m_catalogue.m_sounds.Add(NewSound("base_snd", HexBytes("00")));
  for (const Case& c : kCases) {
    uint32_t counter = 0;
    EXPECT_FALSE(ReadCatalogue(m_game, m_catalogue, c.records, CWorld::kVersion, &counter)) << c.what;
    EXPECT_EQ(m_catalogue.m_sampleSets.GetCount(), 0) << c.what;
    EXPECT_EQ(m_catalogue.m_patternSets.GetCount(), 0) << c.what;
    ASSERT_EQ(m_catalogue.m_sounds.GetCount(), 1) << c.what;
    EXPECT_STREQ(m_catalogue.m_sounds[0]->GetName(), "base_snd") << c.what;
  }
}

TEST_F(SoundCatalogueTest, FindSoundTakesTheFirstOfANameAndNothingPlays) {
  CSound* first = NewSound("visg_ding", HexBytes("01"));
  m_catalogue.m_sounds.Add(first);
  m_catalogue.m_sounds.Add(NewSound("visg_ding", HexBytes("02")));
  // Both sounds have the same name, so the pointer tells which one was found.
  EXPECT_EQ(m_catalogue.FindSound("visg_ding"), first);
  EXPECT_EQ(m_catalogue.FindSound("visg_dong"), nullptr);
  EXPECT_EQ(m_catalogue.FindSound(nullptr), nullptr);
  // Named sounds are not played in this program.
  EXPECT_EQ(m_catalogue.PlaySound(first, 10), 0);
  EXPECT_EQ(m_catalogue.PlaySound("visg_ding", 10), 0);
  EXPECT_EQ(m_catalogue.PlayMusic("bmus_town"), 0);
  EXPECT_EQ(m_catalogue.PlayMusic(nullptr), 0);
}

TEST_F(SoundCatalogueTest, ClearingStopsEverySoundBeforeFreeingAndSkipsWhatIsGone) {
  PlatformCaptureSoundSink sink;
  // The capture sink is in place before the manager opens and is removed only after the manager is
  // deleted, so the manager never runs without it.
  PlatformSetSoundSink(&sink);
  CSoundManager* manager = new CSoundManager;
  manager->Open(m_game.Get());
  m_game->m_soundManager = manager;
  m_game->m_gameView = &m_view;
  // The catalogue reaches the manager and the view through the game, which already holds both
  // pointers here.
  m_catalogue.SetGame(m_game.Get());

  // A tiny WAVE: PCM, mono, 44100 Hz, 16 bits, 400 frames of 1000.
  Bytes wave = HexBytes(
      "52 49 46 46 44 03 00 00 57 41 56 45 66 6d 74 20 10 00 00 00 01 00 01 00 44 ac 00 00"
      "88 58 01 00 02 00 10 00 64 61 74 61 20 03 00 00");
  // 400 frames of two bytes make the 800, or 0x320, that the data chunk declares; the RIFF size
  // 0x344 is that plus 36. The bytes e8 03 are 1000.
  for (int i = 0; i < 400; ++i) wave.insert(wave.end(), {0xe8, 0x03});
  CSound* sound = NewSound("visg_ding", wave);
  m_catalogue.m_sounds.Add(sound);
  m_catalogue.m_sampleSets.Add(NewSampleSet("visg_song", {HexBytes("01 02")}));
  // The same sound is started twice, so clearing has more than one voice of it to stop.
  ASSERT_EQ(manager->PlaySound(sound, 10), 3);
  ASSERT_EQ(manager->PlaySound(sound, 7), 4);
  m_catalogue.Clear();
  // One sample set and one sound are freed, yet the music is stopped once.
  EXPECT_EQ(m_view.m_stops, 1);
  EXPECT_EQ(manager->GetMixer()->CountActiveVoices(), 0);
  EXPECT_EQ(m_catalogue.m_sounds.GetCount(), 0);
  EXPECT_EQ(m_catalogue.m_sampleSets.GetCount(), 0);

  // After the shut-down the game context holds neither; clearing touches nothing.
  delete manager;
  // The game would otherwise keep a pointer to the deleted manager, and the next Clear could
  // follow it.
  m_game->m_soundManager = nullptr;
  m_game->m_gameView = nullptr;
  PlatformSetSoundSink(nullptr);
  m_catalogue.m_sounds.Add(NewSound("visg_ding", wave));
  m_catalogue.Clear();
  EXPECT_EQ(m_view.m_stops, 1);
  EXPECT_EQ(m_catalogue.m_sounds.GetCount(), 0);
}

}  // namespace
