#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"
#include "core/Str.h"

class CByteStream;
class CDialogCondition;
class CGame;
class CNpc;
class CPdbDatabase;
class CPdbWriter;
class CWorld;

// One answer the player can choose, shown only while its condition holds.
class CDialogAnswer {
 public:
  static constexpr uint8_t kTag = 33;

  CDialogAnswer();
  ~CDialogAnswer();
  CDialogAnswer(const CDialogAnswer&) = delete;
  CDialogAnswer& operator=(const CDialogAnswer&) = delete;

  // The record in the stream's direction; a damaged one sets the stream's error.
  void Serialize(CByteStream* stream, int32_t version);

  CDialogCondition* m_condition;  // owned, may be null
  char* m_text;
};

// What a character says once: guarded by up to five conditions, with up to four
// answers and a tokenised script run when it is shown.
class CDialogEntry {
 public:
  static constexpr uint8_t kTag = 34;
  static constexpr int32_t kConditionSlots = 5;
  static constexpr int32_t kAnswerSlots = 4;

  CDialogEntry();
  ~CDialogEntry();
  CDialogEntry(const CDialogEntry&) = delete;
  CDialogEntry& operator=(const CDialogEntry&) = delete;

  void Serialize(CByteStream* stream, int32_t version);

  // Every present condition holds, and either one of them tests the answer or no
  // answer is pending: once the player has answered, only entries about the answer
  // follow.
  bool ConditionsHold(const CNpc* character, CGame* game) const;
  bool HasAnswers() const;
  // Slot i gets answer i when it is set and its condition, if any, holds; else null.
  // The number of answers copied.
  int32_t CollectAnswers(CDialogAnswer* out[kAnswerSlots], const CNpc* character, CGame* game) const;
  // The text of answer 1 to 4; the empty text for an empty slot or another number.
  const char* GetAnswerText(int32_t i) const;

  CDialogCondition* m_conditions[kConditionSlots];  // owned, each may be null
  CDialogAnswer* m_answers[kAnswerSlots];           // owned, each may be null
  char* m_text;
  uint8_t* m_script;  // owned (AllocateBytes)
  uint16_t m_scriptLength;
  CStr m_workText;  // run-time only
};

// A subject of conversation: the button the player presses, an optional condition and
// the entries in order.
class CDialogTopic : public CNamedObject {
 public:
  static constexpr uint8_t kTag = 35;

  CDialogTopic();
  ~CDialogTopic() override;

  // The record in the stream's direction. In the stream's reference mode a topic with
  // the reference flag is only its tag, flag and name; reading one marks it a stub.
  void SerializeEntry(CByteStream* stream, int32_t version);

  // With no previous entry: null when the topic's condition does not hold, else the
  // first entry whose conditions hold. With one: the first such entry after it (from
  // the start when it is not in the topic).
  CDialogEntry* FindNextEntry(const CNpc* character, const CDialogEntry* previous, CGame* game) const;

  TPointerList<CDialogEntry> m_entries;
  char* m_title;
  char* m_secondText;
  CDialogCondition* m_condition;  // owned, may be null
  // 1: the topic is, or stands for, a topic of the shared catalogue.
  int32_t m_referenceFlag;
  // Run-time: read from a character's record by name only, until a shared topic of that
  // name takes its place.
  bool m_stub;
  // Run-time: a list of the shared catalogue holds the topic, and so owns it. A
  // character's list owns every other topic it holds, whatever the topic's flags say.
  bool m_inSharedCatalogue;
};

// Topic list of a catalogue. The shared catalogue's lists own their topics; a
// character's lists own every topic except those of the shared catalogue.
class CTopicList : public CPointerList {
 public:
  explicit CTopicList(bool ownsEveryTopic);
  ~CTopicList() override;

  CDialogTopic* GetAt(int32_t index) const;
  // The list takes the topic; -1 (and the topic deleted when the list owns it) when
  // the list is full.
  int32_t Add(CDialogTopic* topic);
  // Name hash first, then the text.
  CDialogTopic* FindByName(const char* name) const;
  // Whether deleting the list's items deletes this topic.
  bool Owns(const CDialogTopic* topic) const;

 protected:
  void DeleteItem(void* item) override;

 private:
  bool m_ownsEveryTopic;
};

// A choice for the conversation screen's topic buttons.
class CTopicChoice {
 public:
  CStr m_title;
  CDialogTopic* m_topic = nullptr;
  CDialogEntry* m_entry = nullptr;
};

// Topic lists 0 (offered as buttons) and 1 (started by themselves). The game context
// embeds the shared catalogue, which holds the topics of every loaded world; each
// character has its own pair, which may refer to shared topics by name.
class CDialogCatalogue {
 public:
  static constexpr uint8_t kTag = 36;
  static constexpr int32_t kListCount = 2;

  // The shared catalogue.
  CDialogCatalogue();
  // A character's lists.
  explicit CDialogCatalogue(CNpc* character);
  ~CDialogCatalogue();
  CDialogCatalogue(const CDialogCatalogue&) = delete;
  CDialogCatalogue& operator=(const CDialogCatalogue&) = delete;

  void SetGame(CGame* game) { m_game = game; }
  bool IsShared() const { return m_shared != 0; }
  CNpc* GetOwner() const { return m_owner; }
  // Null outside 0 and 1.
  CTopicList* GetList(int32_t i);
  const CTopicList* GetList(int32_t i) const;

  // Shared catalogue: appends both lists of the record at the counter (counter + 1),
  // every topic stored whole, and marks the topics read as shared. False when the
  // record is missing or malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // Shared catalogue: the world's own topics of both lists, stored whole, as one record
  // at the counter; counter + 1.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);
  // A character's lists in the stream's direction and mode (reference mode inside a
  // character's record). After reading, each stub is replaced by the shared topic of
  // its name in the same list number, when there is one. A damaged block sets the
  // stream's error.
  void Serialize(CByteStream* stream, int32_t version, int32_t writing);

  // The topic of that name in list 1; null when none.
  CDialogTopic* FindTopic(const char* name) const;
  // List 1 searched for the name with its first five characters replaced by the
  // current world's prefix, then by the prefix of the world "bres" when it is loaded.
  CDialogTopic* FindTopicForWorld(const char* name) const;
  // The shared catalogue deletes every topic; a character's lists are emptied and
  // delete only what they own.
  void Clear();

 private:
  bool ReadList(CTopicList* list, CByteStream* stream, int32_t version);
  void WriteList(const CTopicList& list, const CWorld* world, CByteStream* stream, int32_t version);
  // Puts the shared topics in place of the stubs of list i.
  void ResolveStubs(int32_t i, const CDialogCatalogue& shared);

  CTopicList m_lists[kListCount];
  CNpc* m_owner;
  int32_t m_shared;
  CGame* m_game;
};
