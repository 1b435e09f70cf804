#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"

class CByteStream;
class CDialogCatalogue;
class CDialogEntry;
class CDialogTopic;
class CGame;
class CInventory;
class CMap;
class CPdbDatabase;
class CPdbWriter;
class CPlacedObject;
class CTopicChoice;
class CWorld;

// Services a character offers when it has no talk script.
enum : uint8_t {
  kNpcBuySell = 0x01,
  kNpcTraining = 0x02,
  kNpcEnchant = 0x04,
  kNpcRepair = 0x08,
  kNpcCards = 0x40,
};

// Two texts a character keeps.
class CNpcTextPair {
 public:
  static constexpr uint8_t kTag = 41;

  CNpcTextPair() : m_first(nullptr), m_second(nullptr) {}
  ~CNpcTextPair();
  CNpcTextPair(const CNpcTextPair&) = delete;
  CNpcTextPair& operator=(const CNpcTextPair&) = delete;

  char* m_first;
  char* m_second;
};

// The talking and trading side of a person in a world.
class CNpc : public CNamedObject {
 public:
  static constexpr uint8_t kTag = 42;
  // Stock mask bit: every item of the level instead of a random choice.
  static constexpr uint16_t kFullAssortment = 0x80;

  CNpc();
  ~CNpc() override;
  CNpc(const CNpc&) = delete;
  CNpc& operator=(const CNpc&) = delete;

  // The character's record in the stream's direction, its topics by reference. A
  // damaged record sets the stream's error.
  void SerializeRecord(CByteStream* stream, int32_t version);

  // The integer of the price variable when it names a variable whose value is
  // positive, else the price factor byte; in tenths of the list price.
  int32_t GetPriceFactor(CGame* game) const;
  uint8_t GetServices() const { return m_services; }
  // A character without topics or talk script still answers when this is not 0: the
  // services it offers.
  uint8_t GetAnswerFlag() const { return m_services; }
  int32_t GetLikesPlayer() const { return m_likesPlayer; }
  // Decides from the player's fame, crime, race and attribute 5 and the time of day;
  // unchanged without a player.
  void UpdateLikesPlayer(CGame* game);
  // A choice for each topic of list 0 that has an entry to offer now.
  void ListAvailableTopics(TPointerList<CTopicChoice>* out, CGame* game) const;
  // The first topic of list 1 with an entry to offer now; false (outputs unchanged)
  // when none has.
  bool FindAutoTopic(CDialogTopic** topic, CDialogEntry** entry, CGame* game) const;
  // Empties the shop's container on the map (the placed object's container) and fills
  // it from the stock level and mask; nothing when the map has no such container.
  void GenerateStock(CMap* map, const CPlacedObject* object) const;

  char* m_displayName;
  char* m_secondText;
  char* m_headPicture;
  char* m_talkScript;
  char* m_fifthText;
  uint8_t m_byteG;
  uint32_t m_valueH;
  uint8_t m_stockLevel;  // 0: no stock
  TPointerList<CNpcTextPair>* m_stringPairs;  // owned, may be null
  CDialogCatalogue* m_topics;                 // owned, may be null
  char* m_priceVariable;
  uint16_t m_stockMask;
  uint8_t m_race;
  uint8_t m_priceFactor;  // tenths; 10 is the list price
  uint8_t m_trainedSkill;
  uint8_t m_trainingLimit;
  uint8_t m_enchantPower;
  uint16_t m_betLimit;
  uint8_t m_services;
  uint8_t m_byteM;
  int32_t m_likesPlayer;  // run-time

 private:
  // Adds the stock of one level and item category.
  void StockCategory(CGame* game, CInventory* container, int32_t level, int32_t category) const;
};

// The characters of every loaded world, found by name.
class CNpcList : public CNamedList {
 public:
  static constexpr uint8_t kListTag = 43;

  CNpc* GetNpc(int32_t index) const { return static_cast<CNpc*>(GetAt(index)); }
  CNpc* FindNpc(const char* name) const { return static_cast<CNpc*>(FindByName(name)); }
  // The list record at the counter and one record per character after it; counter +
  // 1 + the count. False when a record is missing or malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own characters in the same form.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);
};
