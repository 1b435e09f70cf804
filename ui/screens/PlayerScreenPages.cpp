/*
 * Gives the player screen's page builders, fillers, describers and command handlers bodies that do
 * nothing, so calls to them link and have no effect. No control is placed, no member is read or
 * changed, and the handlers that return a value answer 0 whatever id they get. The methods do not
 * call one another, so no order of calls matters here.
 */
#include "ui/screens/PlayerScreen.h"

// The character, quests and spells pages; placeholders until they are built.

void CPlayerScreen::BuildCharacterFrame() {}
void CPlayerScreen::BuildCharacterSubPage() {}
// The comma expression evaluates the cast only to mark the parameter as used, then yields 0 as the
// result.
int32_t CPlayerScreen::OnCharacterCommand(int32_t id) { return (void)id, 0; }
void CPlayerScreen::BuildMainPage() {}
void CPlayerScreen::RefreshMainValues() {}
void CPlayerScreen::RaiseAttribute(int32_t attribute) { (void)attribute; }
void CPlayerScreen::UndoAttributes() {}
void CPlayerScreen::BuildSkillsPage() {}
void CPlayerScreen::RefreshSkillValues() {}
void CPlayerScreen::RaiseSkill(bool primary, int32_t index) { (void)primary, (void)index; }
void CPlayerScreen::UndoSkills() {}
int32_t CPlayerScreen::OnFaceAnswer(int32_t id) { return (void)id, 0; }
int32_t CPlayerScreen::OnKeyboardAnswer(int32_t id) { return (void)id, 0; }

void CPlayerScreen::BuildAbilitiesPage() {}
void CPlayerScreen::BuildDiseasesPage() {}
void CPlayerScreen::BuildEffectsPage() {}
void CPlayerScreen::FillAbilities() {}
void CPlayerScreen::FillDiseases() {}
void CPlayerScreen::FillEffects() {}
void CPlayerScreen::DescribeAbility() {}
void CPlayerScreen::DescribeDisease() {}
void CPlayerScreen::DescribeEffect() {}
void CPlayerScreen::SetEffectsFilter(int32_t filter) { (void)filter; }
int32_t CPlayerScreen::OnListSubPageCommand(int32_t id) { return (void)id, 0; }

void CPlayerScreen::BuildQuestsPage() {}
void CPlayerScreen::FillQuests() {}
void CPlayerScreen::DescribeQuest() {}
int32_t CPlayerScreen::OnQuestsCommand(int32_t id) { return (void)id, 0; }

void CPlayerScreen::BuildSpellsPage() {}
void CPlayerScreen::FillSpells() {}
void CPlayerScreen::DescribeSpell() {}
int32_t CPlayerScreen::OnSpellsCommand(int32_t id) { return (void)id, 0; }
