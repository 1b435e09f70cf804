/*
 * Holds the cards of three decks and carries out their effects on a card table. One table gives a
 * card's text and numbers, a second its rule, and the two are matched by position alone. Init
 * copies the first table into m_cards, BuildDeck turns the copy counts into a shuffled pile of
 * indices, and ResolveCard finds the rule from the card's place in m_cards and runs its steps
 * through RunStep. Steps change the table, or the caller's amount and the slot's counter. Init has
 * to come before loading pictures or building a deck, since both read what it fills.
 */
#include "game/CardSet.h"

#include "core/Random.h"
#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/Picture.h"

namespace {

// A row of the card table.
struct CardRow {
  const char* name;
  int32_t copies;
  int32_t kind;
  int32_t value1;
  int32_t value2;
  // The starting counter that the description shows for lasting and defence cards: turns, attacks
  // or durability. It is also the extra that a doubled card is placed with.
  int32_t value3;
  // Used as a real format string, so a literal percent sign is written %%. The number of %u
  // decides which values FormatDescription passes: the Tower shield's two take 20 and the counter
  // 8.
  const char* format;
};

constexpr int32_t I = kCardInstant;
constexpr int32_t D = kCardDefence;
constexpr int32_t W = kCardWeapon;
constexpr int32_t L = kCardLasting;
constexpr int32_t C = kCardCombo;

// A row's position is the card's identity: it sets the deck, the index, the picture id and the
// rule row. Inserting or moving a row shifts all of these for the cards after it.
const CardRow kCardRows[] = {
    // Deck 0, "warrior".
    {"Slash", 3, I, 2, 0, 0, "Inflicts %u damage to the enemy."},
    {"Crush", 3, I, 3, 0, 0, "Inflicts %u damage to the enemy."},
    {"Rapid stab", 3, I, 4, 0, 0, "Inflicts %u damage, half to the defense if apply."},
    {"Bleeding", 3, L, 1, 3, 3, "Inflicts %u damage and enemy loses %u Hp per turn. Turns:\v%u."},
    {"Assault", 3, I, 2, 0, 0, "Inflicts %u damage and removes a marker from the enemy."},
    {"Dual strike", 2, I, 8, 0, 0, "Inflicts %u damage, half to the defense if apply."},
    {"Backstab", 3, I, 5, 0, 0, "Inflicts %u damage, any kind of defense ignored."},
    {"Block", 1, L, 50, 0, 2, "%u%% damage resistance. Turns:\v%u."},
    {"War cry", 1, I, 0, 0, 0, "Combo card, you can table another card which effect's doubled."},
    {"Tower shield", 2, D, 20, 0, 8, "%u%% damage reduction per turn. Durability:\v%u\vHp."},
    {"Long sword", 3, W, 20, 0, 5, "%u%% damage bonus per turn. Attacks:\v%u."},
    {"Kite shield", 3, D, 25, 0, 12, "%u%% damage reduction per turn. Durability:\v%u\vHp."},
    {"Battle axe", 2, W, 20, 0, 7, "%u%% damage bonus per turn. Attacks:\v%u."},
    {"Plate mail", 1, D, 33, 0, 15, "%u%% damage reduction per turn. Durability:\v%u\vHp."},
    {"Mourner", 1, L, 50, 0, 2, "%u%% damage bonus per turn. Turns:\v%u."},
    {"Remedy", 3, I, 5, 0, 0, "Heals %u points."},
    {"Healing potion", 3, L, 7, 1, 3, "Heals %u points plus %u point per turn. Turns:\v%u."},
    {"Rejuvenate", 2, I, 0, 0, 0, "Heals half of the missing Hp."},
    {"Heroic Remedy", 1, I, 5, 0, 0, "Increases both Hp and max Hp by %u."},
    {"Arrow storm", 3, L, 3, 0, 3, "Inflicts %u damage per turn. Turns:\v%u."},
    {"Fosse", 3, I, 0, 0, 0, "Removes a marker from the opponent."},
    {"Raid", 2, L, 3, 0, 5, "Inflicts %u damage per turn only to the enemy defense. Turns:\v%u."},
    {"Marksman", 1, L, 5, 0, 3, "Inflicts %u damage per turn. Turns:\v%u."},
    {"Bloodlust", 2, C, 0, 0, 0, "Combo card, and heals half of the missing Hp."},
    {"Berzerk", 1, L, 50, 30, 2, "%u%% damage bonus but %u%% more damage taken per turn. Turns:\v%u."},
    // Deck 1, "sorcerer".
    {"Life node", 3, L, 2, 0, 10, "Regenerates Hp by %u points per turn. Turns:\v%u."},
    {"Aura of air", 3, L, 25, 0, 4, "Decreases the damage taken, by %u%% per turn. Turns:\v%u."},
    {"Death node", 3, L, 25, 0, 4, "Increases the damage inflicted, by %u%% per turn. Turns:\v%u."},
    {"Aura of water", 2, L, 33, 0, 4, "Decreases the damage taken, by %u%% per turn. Turns:\v%u."},
    {"Moon node", 3, L, 25, 0, 4, "Increases the damage infilcted, by %u%% per turn. Turns:\v%u."},
    {"Aura of fire", 3, L, 25, 0, 4, "Reflects %u%% of suffered damage, per turn. Turns:\v%u."},
    {"Sun node", 1, L, 50, 0, 4, "Increases the infilicted damage, by %u%% per turn. Turns:\v%u."},
    {"Aura of earth", 1, L, 50, 0, 4, "Decreases the damage taken, by %u%% per turn. Turns:\v%u."},
    {"Ice bolt", 3, I, 4, 0, 0, "Inflicts %u damage to the enemy."},
    {"Chain lightning", 3, I, 5, 0, 0, "Inflicts %u damage to the enemy."},
    {"Earthquake", 3, I, 5, 0, 0, "Inflicts %u damage to the enemy."},
    {"Whirlwind", 2, I, 5, 0, 0, "Inflicts %u damage to the enemy and destroys one of its markers."},
    {"Firewall", 1, I, 8, 0, 0, "Inflicts %u damage to the enemy."},
    {"Starfall", 1, I, 0, 0, 0, "Destroys all of the enemy's markers."},
    {"Sandstorm", 3, L, 1, 0, 5, "Inflicts %u damage per turn. Turns:\v%u."},
    {"Blizzard", 3, L, 1, 0, 6, "Inflicts %u damage per turn. Turns:\v%u."},
    {"Blade storm", 3, L, 3, 0, 2, "Inflicts %u damage per turn. Turns:\v%u."},
    {"Will-o'-the-wisp", 2, L, 2, 0, 3, "Reduces enemy attack by %u per turn. Turns:\v%u."},
    {"Wildfire", 2, L, 2, 0, 4, "Inflicts %u damage to the enemy per turn. Turns:\v%u."},
    {"Rage of nature", 1, L, 4, 0, 3, "Inflicts %u damage to the enemy per turn. Turns:\v%u."},
    {"Healing shower", 3, I, 4, 0, 0, "Heals %u points."},
    {"Healing scroll", 2, I, 7, 0, 0, "Heals %u points."},
    {"Bless", 1, I, 15, 0, 0, "Heals %u points."},
    {"Mana explosion", 1, C, 0, 0, 0, "Combo card, and heals half of the missing Hp."},
    {"Mana storm", 1, C, 0, 0, 0, "Combo card, you can table another card which effect's doubled."},
    // Deck 2, "necromancer".
    {"Blood chant", 3, I, 4, 2, 0, "Inflicts %u damage for suffering %u damage."},
    {"Fang", 3, I, 6, 3, 0, "Inflicts %u damage for suffering %u damage."},
    {"Atrophy", 3, I, 2, 0, 0, "Inflicts %u damage."},
    {"Sacrifice", 3, I, 5, 3, 0, "Inflicts %u damage for suffering %u damage."},
    {"Dark touch", 3, I, 3, 0, 0, "Drains %u Hp from the enemy."},
    {"Poison cloud", 3, I, 4, 1, 0, "Inflicts %u damage for suffering %u damage."},
    {"Blood filch", 2, I, 5, 1, 0, "Inflicts %u damage for suffering %u damage."},
    {"Vampire bite", 2, I, 6, 0, 0, "Drains %u Hp from the enemy."},
    {"Soul crush", 1, I, 15, 5, 0, "Inflicts %u damage for suffering %u damage."},
    {"Black out", 1, I, 12, 0, 0, "Drains %u Hp from the enemy."},
    {"Bone wall", 3, D, 0, 0, 6, "Defensive bone wall. Hp:\v%u."},
    {"Blood golem", 3, D, 1, 0, 6, "Minion, inflicts %u damage to the enemy in each turn. Hp:\v%u."},
    {"Blood moat", 3, D, 0, 0, 8, "Defensive bone wall. Hp:\v%u."},
    {"Ghoul", 3, D, 2, 0, 4, "Minion, inflicts %u damage to the enemy in each turn. Hp:\v%u."},
    {"Graveyard", 2, L, 1, 0, 5, "Regenerates %u Hp per turn. Turns:\v%u."},
    {"Skeleton", 1, D, 3, 0, 4, "Minion, inflicts %u damage to the enemy in each turn. Hp:\v%u."},
    {"Vampire", 1, L, 3, 0, 3, "Minion, drains %u Hp in each turn. Turns:\v%u."},
    {"Acid rain", 3, L, 1, 0, 3, "Inflicts %u damage per turn. Turns:\v%u."},
    {"Parasite", 3, L, 1, 0, 3, "Drains %u Hp per turn. Turns:\v%u."},
    {"Corpse army", 3, L, 2, 0, 2, "Inflicts %u damage per turn. Turns:\v%u."},
    {"Vampire bats", 2, L, 1, 0, 4, "Drains %u Hp per turn. Turns:\v%u."},
    {"Unholy seal", 1, L, 1, 0, 3, "Drains %u Hp per turn. Turns:\v%u."},
    {"Blood boil", 1, L, 10, 0, 2, "Inflicts %u Hp damage per turn. Turns:\v%u."},
    {"Heart pile", 2, C, 0, 0, 0, "Combo card, and heals half of the missing Hp."},
    {"Soul pile", 1, C, 0, 0, 0, "Combo card, you can table another card which effect's doubled."},
};

// The picture-id bases of the decks: normal layouts, then the small ones.
const uint16_t kPictureBases[2][CCardSet::kDeckCount] = {{3570, 3600, 3630}, {3952, 3977, 4002}};

// The steps a rule can take; n is the multiplier, the side the card's side.
enum class Fx : uint8_t {
  None,
  StrikeN,             // strike V1 × n
  StrikeHalfHitHalfN,  // strike V1 × n / 2, then hit V1 × n / 2 with cards
  Place,               // place, extra V3 when doubled
  RemoveMarkerN,       // remove an enemy marker, again when n is 2 or more
  HitWithCardsN,       // hit V1 × n with cards
  ComboTwo,            // combo 2
  ComboN,              // combo n
  HealN,               // heal V1 × n
  HealHalfMissingN,    // heal half the missing hp × n
  RaiseMaxN,           // raise max V1 × n
  RemoveAllMarkers,    // clear the enemy's table
  SufferV2N,           // the enemy hits the side for V2 × n with cards
  HitV2WithoutCards,   // per turn
  HealV2,
  StrikeV1,
  AbsorbV1,  // only the enemy's defence cards lose durability
  HealV1,
  HitV1WithoutCards,
  RaiseUsingAttack,  // outgoing
  Raise,
  DropNoMinimum,  // incoming: the amount drops by V1 %, no minimum, no mark
  Shield,
  Shield100,
  Reduce,
  ReduceMinusV2,
  StrikeBack,  // the side strikes back for V1 % of the amount, at least 1
};

// How phase 5 picks between its two priorities.
enum class Pick : uint8_t { Plain, OwnFull, OwnLow, EnemyFull };

// Play and turn hold up to two steps, run in the order written. Outgoing and incoming hold one
// step each, which works on an amount of damage on its way.
struct RuleRow {
  Fx play[2];
  Fx turn[2];
  Fx outgoing;
  Fx incoming;
  Pick pick;
  int8_t first;   // the priority, or the one when the test holds
  int8_t second;  // when it does not
};

using F = Fx;
// The step b comes after the priority in the arguments but still runs second:
// Instant(RemoveMarkerN, 70, StrikeN) removes the marker and then strikes. Both priorities are p,
// as no test is made.
constexpr RuleRow Instant(F a, int8_t p, F b = F::None) { return {{a, b}, {F::None, F::None}, F::None, F::None, Pick::Plain, p, p}; }
// Here the two steps stand side by side, and the priority is first when the test of pick holds,
// otherwise second.
constexpr RuleRow Tested(F a, F b, Pick pick, int8_t first, int8_t second) {
  return {{a, b}, {F::None, F::None}, F::None, F::None, pick, first, second};
}
// A card that stays on the table drops to priority 40 once its side's slots are full, and has the
// given priority before that. Unless told otherwise, playing it just places it.
constexpr RuleRow Lasting(F turn, F turn2, F out, F in, int8_t second, F play0 = F::Place, F play1 = F::None) {
  return {{play0, play1}, {turn, turn2}, out, in, Pick::OwnFull, 40, second};
}
// The play steps can be replaced, as for Bleeding, which strikes at once and is then placed. A
// replacement has to name Place itself, or the card never reaches a slot.
constexpr RuleRow Turn(F turn, int8_t second, F play0 = F::Place, F play1 = F::None) {
  return Lasting(turn, F::None, F::None, F::None, second, play0, play1);
}
constexpr RuleRow Out(F out, int8_t second) { return Lasting(F::None, F::None, out, F::None, second); }
constexpr RuleRow In(F in, int8_t second) { return Lasting(F::None, F::None, F::None, in, second); }

// Same order as kCardRows. The Healing potion is written out in full because it needs both a turn
// step and the low-hp test, which no helper above combines.
const RuleRow kRuleRows[] = {
    // Deck 0.
    Instant(F::StrikeN, 80), Instant(F::StrikeN, 80), Instant(F::StrikeHalfHitHalfN, 80),
    Turn(F::HitV2WithoutCards, 60, F::StrikeN, F::Place), Instant(F::RemoveMarkerN, 70, F::StrikeN),
    Instant(F::StrikeHalfHitHalfN, 80), Instant(F::HitWithCardsN, 80), In(F::DropNoMinimum, 60),
    Instant(F::ComboTwo, 80), In(F::Shield, 60), Out(F::RaiseUsingAttack, 60), In(F::Shield, 60),
    Out(F::RaiseUsingAttack, 60), In(F::Shield, 60), In(F::Reduce, 60),
    Tested(F::HealN, F::None, Pick::OwnLow, 90, 30), {{F::HealN, F::Place}, {F::HealV2, F::None}, F::None, F::None, Pick::OwnLow, 90, 30},
    Tested(F::HealHalfMissingN, F::None, Pick::OwnLow, 90, 30), Instant(F::RaiseMaxN, 70, F::HealN),
    Turn(F::StrikeV1, 60), Instant(F::RemoveMarkerN, 60), Turn(F::AbsorbV1, 60), Turn(F::StrikeV1, 60),
    Tested(F::ComboN, F::HealHalfMissingN, Pick::OwnLow, 95, 45), Lasting(F::None, F::None, F::Raise, F::ReduceMinusV2, 75),
    // Deck 1.
    Turn(F::HealV1, 70), In(F::Reduce, 70), Out(F::Raise, 70), In(F::Reduce, 70), Out(F::Raise, 70),
    In(F::StrikeBack, 70), Out(F::Raise, 70), In(F::Reduce, 70), Instant(F::StrikeN, 80), Instant(F::StrikeN, 80),
    Instant(F::StrikeN, 80), Instant(F::RemoveMarkerN, 80, F::StrikeN), Instant(F::StrikeN, 80),
    Tested(F::RemoveAllMarkers, F::None, Pick::EnemyFull, 90, 50), Turn(F::StrikeV1, 70), Turn(F::StrikeV1, 70),
    Turn(F::StrikeV1, 70), In(F::Reduce, 70), Turn(F::StrikeV1, 70), Turn(F::StrikeV1, 70),
    Tested(F::HealN, F::None, Pick::OwnLow, 85, 45), Tested(F::HealN, F::None, Pick::OwnLow, 85, 45),
    Tested(F::HealN, F::None, Pick::OwnLow, 85, 45), Tested(F::ComboN, F::HealHalfMissingN, Pick::OwnLow, 85, 45),
    Instant(F::ComboTwo, 75),
    // Deck 2.
    Tested(F::StrikeN, F::SufferV2N, Pick::OwnLow, 20, 80), Tested(F::StrikeN, F::SufferV2N, Pick::OwnLow, 20, 80),
    Instant(F::StrikeN, 80), Tested(F::StrikeN, F::SufferV2N, Pick::OwnLow, 20, 80),
    Instant(F::HitWithCardsN, 85, F::HealN), Instant(F::StrikeN, 80, F::SufferV2N),
    Instant(F::StrikeN, 80, F::SufferV2N), Instant(F::HitWithCardsN, 85, F::HealN),
    Instant(F::StrikeN, 80, F::SufferV2N), Instant(F::HitWithCardsN, 80, F::HealN), In(F::Shield100, 75),
    Turn(F::StrikeV1, 75), In(F::Shield100, 75), Turn(F::StrikeV1, 75), Turn(F::HealV1, 75), Turn(F::StrikeV1, 75),
    Lasting(F::HitV1WithoutCards, F::HealV1, F::None, F::None, 75), Turn(F::StrikeV1, 75),
    Lasting(F::HitV1WithoutCards, F::HealV1, F::None, F::None, 75), Turn(F::StrikeV1, 75),
    Lasting(F::HitV1WithoutCards, F::HealV1, F::None, F::None, 75),
    Lasting(F::HitV1WithoutCards, F::HealV1, F::None, F::None, 75), Turn(F::StrikeV1, 75),
    Tested(F::ComboN, F::HealHalfMissingN, Pick::OwnLow, 90, 55), Instant(F::ComboTwo, 75),
};

// These compare the number of rows, not their order: two swapped rows still compile and give each
// card the other's rule.
static_assert(sizeof kCardRows / sizeof kCardRows[0] == CCardSet::kCardCount);
static_assert(sizeof kRuleRows / sizeof kRuleRows[0] == CCardSet::kCardCount);

// At least 1.
int32_t Share(int32_t p, int32_t amount) {
  // The division drops the fraction, so 20 % of 4 comes to 0 and is lifted to 1, while 33 % of 7
  // gives 2. An amount of 0 also yields 1.
  int32_t share = p * amount / 100;
  return share < 1 ? 1 : share;
}

// Rounds down: 17 of 30 hp gives 6. HealHalfMissingN multiplies afterwards, so doubled it heals
// 12, not 13.
int32_t HalfMissing(CCardTable* table, int32_t side) { return (table->GetMaxHp(side) - table->GetHp(side)) / 2; }

// The multiplier n matters to the play steps; the others ignore it. The amount must not be null,
// and the steps that use a counter need a slot, which ResolveCard makes sure of before an outgoing
// or incoming step.
void RunStep(Fx step, CCardTable* table, CCard* card, int32_t side, int32_t* amount, CCardSlot* slot, int32_t n) {
  const int32_t enemy = 1 - side;
  const int32_t v1 = card->m_value1;
  const int32_t v2 = card->m_value2;
  switch (step) {
    case Fx::None:
      break;
    case Fx::StrikeN:
      table->Strike(v1 * n, side);
      break;
    case Fx::StrikeHalfHitHalfN:
      // Multiplied before it is halved: a Rapid stab of 4 strikes for 2 and hits for 2, and
      // doubled for 4 and 4.
      table->Strike(v1 * n / 2, side);
      table->DealDamage(v1 * n / 2, side, true);
      break;
    case Fx::Place:
      // The extra is value3 once, whatever the multiplier above 1: a doubled Tower shield is
      // placed with 8 extra.
      table->PlaceCard(card, side, n == 1 ? 0 : card->m_value3);
      break;
    case Fx::RemoveMarkerN:
      table->RemoveMarker(enemy);
      if (n >= 2) table->RemoveMarker(enemy);
      break;
    case Fx::HitWithCardsN:
      table->DealDamage(v1 * n, side, true);
      break;
    case Fx::ComboTwo:
      table->SetCombo(side, 2);
      break;
    case Fx::ComboN:
      // Passes on the multiplier the card was itself played with, so a plain play sets 1 and a
      // doubled one 2, where ComboTwo sets 2 in both cases.
      table->SetCombo(side, n);
      break;
    case Fx::HealN:
      table->Heal(v1 * n, side);
      break;
    case Fx::HealHalfMissingN:
      table->Heal(HalfMissing(table, side) * n, side);
      break;
    case Fx::RaiseMaxN:
      table->RaiseMaxHp(v1 * n, side);
      break;
    case Fx::RemoveAllMarkers:
      table->RemoveAllMarkers(enemy);
      break;
    case Fx::SufferV2N:
      // The second argument is the side that deals the damage, so naming the enemy turns the blow
      // on the card's own side. A doubled Fang costs its player 3 * 2 = 6.
      table->DealDamage(v2 * n, enemy, true);
      break;
    case Fx::HitV2WithoutCards:
      table->DealDamage(v2, side, false);
      break;
    case Fx::HealV2:
      table->Heal(v2, side);
      break;
    case Fx::StrikeV1:
      table->Strike(v1, side);
      break;
    case Fx::AbsorbV1: {
      // The call takes a pointer, so it gets a copy. What is left in the copy is dropped, and this
      // step deals no damage beyond the shields.
      int32_t absorbed = v1;
      table->AbsorbByShields(&absorbed, side);
      break;
    }
    case Fx::HealV1:
      table->Heal(v1, side);
      break;
    case Fx::HitV1WithoutCards:
      table->DealDamage(v1, side, false);
      break;
    case Fx::RaiseUsingAttack:
      CardRaiseByPercentUsingAttack(v1, amount, slot);
      break;
    case Fx::Raise:
      CardRaiseByPercent(v1, amount);
      break;
    // Works without Share, so small amounts can pass whole: at 50 % an amount of 5 becomes 3, but
    // 1 stays 1.
    case Fx::DropNoMinimum:
      *amount -= v1 * *amount / 100;
      break;
    case Fx::Shield:
      CardShieldAbsorb(table, v1, amount, slot);
      break;
    case Fx::Shield100:
      // The cards with this step have a value1 of 0, so the percentage is fixed: they take the
      // whole amount, as far as their counter lasts.
      CardShieldAbsorb(table, 100, amount, slot);
      break;
    case Fx::Reduce:
      CardReduceByPercent(table, v1, amount, slot);
      break;
    case Fx::ReduceMinusV2:
      // A negative percentage turns the reduction into an increase: with value2 at 30, an amount
      // of 10 grows to 13.
      CardReduceByPercent(table, -v2, amount, slot);
      break;
    case Fx::StrikeBack:
      // A strike, not a hit with cards: two auras of fire would otherwise answer each
      // other without end.
      table->Strike(Share(v1, *amount), side);
      break;
  }
}

}  // namespace

// The card owns its picture object from here to the destructor. Loading and releasing pictures
// change what the object holds, not the object, so m_picture can be used at any time between.
CCard::CCard()
    : m_deck(0),
      m_index(0),
      m_copies(0),
      m_name(nullptr),
      m_format(nullptr),
      m_value1(0),
      m_value2(0),
      m_value3(0),
      m_kind(0),
      m_pictureId(0),
      m_picture(new CPicture) {}

CCard::~CCard() { delete m_picture; }

void CCard::FormatDescription(CStr* text, int32_t counter) const {
  const char* format = m_format ? m_format : "";
  const int32_t placeholders = CountText(format, "%u");
  // A counter of -1 stands for a card without a running counter and shows the full value3; any
  // other value, 0 included, is shown as it is.
  const unsigned shown = static_cast<unsigned>(counter != -1 ? counter : m_value3);
  const bool instantLike = (m_kind & (kCardInstant | kCardCombo)) != 0;
  const unsigned v1 = static_cast<unsigned>(m_value1);
  const unsigned v2 = static_cast<unsigned>(m_value2);
  switch (placeholders) {
    case 0:
      // Text without %u goes through %s, so a %% in it would be shown as two signs.
      text->Format("%s", format);
      break;
    case 1:
      // With one placeholder an instant or combo card shows value1, but a lasting or defence card
      // shows its counter: the Bone wall's 6, not its value1 of 0.
      text->Format(format, instantLike ? v1 : shown);
      break;
    case 2:
      text->Format(format, v1, instantLike ? v2 : shown);
      break;
    case 3:
      if (instantLike) {
        // Instant and combo cards have no counter to show as a third number, so such a text comes
        // out empty, like one with more than three placeholders.
        text->Assign("");
      } else {
        text->Format(format, v1, v2, shown);
      }
      break;
    default:
      text->Assign("");
      break;
  }
}

// The counter is the shield's remaining durability and pays for what is absorbed. At 20 % of 10
// the share is 2: a counter of 8 falls to 6 and 8 gets through, while a counter of 1 falls to 0
// and 9 gets through.
void CardShieldAbsorb(CCardTable* table, int32_t p, int32_t* amount, CCardSlot* slot) {
  const int32_t share = Share(p, *amount);
  int32_t absorbed;
  if (share < slot->counter) {
    slot->counter -= share;
    absorbed = share;
  } else {
    absorbed = slot->counter;
    slot->counter = 0;
  }
  *amount -= absorbed;
  // The share is at least 1 even for an amount of 0, which would otherwise end at -1.
  if (*amount < 0) *amount = 0;
  table->MarkSlotUsed(slot);
}

void CardReduceByPercent(CCardTable* table, int32_t p, int32_t* amount, CCardSlot* slot) {
  // Share cannot be used here, since it would turn the negative share of a negative p into 1. The
  // next line lifts a positive percentage that rounds to 0, such as 25 % of 3.
  int32_t share = p * *amount / 100;
  if (share == 0) share = 1;
  *amount -= share;
  if (*amount < 0) *amount = 0;
  table->MarkSlotUsed(slot);
}

// Each attack raised this way uses up one point of the slot's counter, which stops at 0: at 20 %
// an attack of 10 becomes 12.
void CardRaiseByPercentUsingAttack(int32_t p, int32_t* amount, CCardSlot* slot) {
  *amount += Share(p, *amount);
  if (slot->counter > 0) --slot->counter;
}

// Takes no slot, so raising the amount costs the card nothing from its counter.
void CardRaiseByPercent(int32_t p, int32_t* amount) { *amount += Share(p, *amount); }

void CCardSet::Init(CGame* game) {
  m_game = game;
  m_dataDatabase = game->m_dataDatabase;
  const bool small = GetProfileFamily(game->m_deviceProfile) == CProfileFamily::Small;
  for (int32_t i = 0; i < kCardCount; ++i) {
    const CardRow& row = kCardRows[i];
    CCard& card = m_cards[i];
    // With 25 cards to a deck, position 52 is deck 2, index 2, the Atrophy card.
    card.m_deck = i / kCardsPerDeck;
    card.m_index = i % kCardsPerDeck;
    card.m_copies = row.copies;
    card.m_name = row.name;
    card.m_format = row.format;
    card.m_value1 = row.value1;
    card.m_value2 = row.value2;
    card.m_value3 = row.value3;
    card.m_kind = row.kind;
    // Deck 1, index 11 gives 3600 + 11 = 3611, or 3977 + 11 = 3988 on a small profile. The small
    // bases are 25 apart, exactly a deck, so a longer deck would run into the next one's pictures.
    card.m_pictureId = static_cast<uint16_t>(kPictureBases[small ? 1 : 0][card.m_deck] + card.m_index);
  }
}

void CCardSet::LoadPictures() {
  // Reads the database and the picture ids that Init stored, so Init has to run first.
  for (CCard& card : m_cards) card.m_picture->LoadFromDatabase(m_dataDatabase, card.m_pictureId);
}

void CCardSet::ReleasePictures() {
  // Empties the pictures but keeps their objects, so LoadPictures can fill them again.
  for (CCard& card : m_cards) card.m_picture->SetRecord(nullptr, 0);
}

// Returns a pointer into the set itself, which ResolveCard relies on to find the rule; the caller
// must not delete it. Out of range gives null.
CCard* CCardSet::GetCard(int32_t deck, int32_t index) {
  if (deck < 0 || deck >= kDeckCount || index < 0 || index >= kCardsPerDeck) return nullptr;
  return &m_cards[deck * kCardsPerDeck + index];
}

// The pile receives indices within the deck, one for each copy, so GetCard with the same deck
// turns an entry back into a card. Deck 0 gives 55 entries. An unknown deck leaves the pile empty.
void CCardSet::BuildDeck(int32_t deck, CIntArray* pile) {
  pile->Clear();
  if (deck < 0 || deck >= kDeckCount) return;
  for (int32_t index = 0; index < kCardsPerDeck; ++index) {
    for (int32_t copy = 0; copy < m_cards[deck * kCardsPerDeck + index].m_copies; ++copy) {
      // When the pile cannot grow, it stays partly filled and in table order.
      if (!pile->Push(index)) return;
    }
  }
  CRandom* random = m_game ? m_game->m_random : nullptr;
  // Without a random source the pile is complete but unshuffled.
  if (!random) return;
  // Swaps pairs of entries, so the shuffle changes the order but never which cards are in the pile
  // or how many.
  for (int32_t k = 0; k < 100; ++k) {
    const int32_t i = random->Next(pile->GetCount());
    const int32_t j = random->Next(pile->GetCount());
    if (i != j) {
      const int32_t item = (*pile)[i];
      (*pile)[i] = (*pile)[j];
      (*pile)[j] = item;
    }
  }
}

int32_t CCardSet::ResolveCard(CCardTable* table, CCard* card, int32_t side, int32_t phase, int32_t* amount,
                              CCardSlot* slot, int32_t multiplier) {
  // The card has to be an element of this set's own m_cards, because its offset there selects the
  // rule. A copy, or a card of another set, does nothing and returns 0.
  if (!table || !card || card < m_cards || card >= m_cards + kCardCount) return 0;
  const RuleRow& rule = kRuleRows[card - m_cards];
  int32_t scratch = 0;
  if (!amount) amount = &scratch;
  switch (phase) {
    case kCardPhasePlay:
      // Playing is the one phase that passes the multiplier on; the later phases run with 1, so
      // doubling a lasting card does not double its effect per turn.
      for (Fx step : rule.play) RunStep(step, table, card, side, amount, slot, multiplier);
      return 0;
    case kCardPhaseTurn:
      for (Fx step : rule.turn) RunStep(step, table, card, side, amount, slot, 1);
      return 0;
    case kCardPhaseOutgoing:
      // Without a slot the step is skipped and the amount stays as it was, because steps of this
      // phase may count the slot down.
      if (slot) RunStep(rule.outgoing, table, card, side, amount, slot, 1);
      return 0;
    case kCardPhaseIncoming:
      if (slot) RunStep(rule.incoming, table, card, side, amount, slot, 1);
      return 0;
    case kCardPhasePriority:
      // Runs no step and changes nothing, it just rates the card. A Remedy rates 90 when its
      // side's hp is low and 30 otherwise; a Blood chant, which costs its player hp, goes the
      // other way with 20 and 80.
      switch (rule.pick) {
        case Pick::Plain:
          return rule.first;
        case Pick::OwnFull:
          return table->AreSlotsFull(side) ? rule.first : rule.second;
        case Pick::OwnLow:
          return table->IsHpLow(side) ? rule.first : rule.second;
        case Pick::EnemyFull:
          // Looks at the other side's slots: Starfall rates 90 when the enemy's are full and 50
          // when they are not.
          return table->AreSlotsFull(1 - side) ? rule.first : rule.second;
      }
      return 0;
    default:
      return 0;
  }
}
