/*
 * Counts off the hours of a rest beside an animated fire, then tells the player how the night
 * went. Open places the controls and starts the count; OnTick advances it and, on reaching the
 * last hour, calls WakeUp, which writes the message and reveals Ok. Only the inn case changes hp
 * and mana here; without an innkeeper the rain flag merely picks the text. Open clears that flag,
 * so SetRaining has to come after Open and before the last hour.
 */
#include "ui/dialogs/RestDialog.h"

#include "core/Clock.h"
#include "core/Str.h"
#include "game/Game.h"
#include "media/Picture.h"
#include "media/SoundManager.h"
#include "world/GameViewServices.h"
#include "world/NpcList.h"

namespace {

constexpr int32_t kLayout = 1;
constexpr uint16_t kFrameItem = 19;
constexpr uint16_t kInnerFrameItem = 6;
constexpr uint16_t kTitleItem = 2;
constexpr uint16_t kCounterItem = 3;
constexpr uint16_t kHoursItem = 4;
constexpr uint16_t kMessageItem = 7;
constexpr uint16_t kAnimationItem = 1;
constexpr uint16_t kFirstFirePicture = 3062;
constexpr uint32_t kFrameDelayMs = 200;
constexpr uint32_t kWhite = 0xFFFFFF;
// Red sits in the lowest byte: 0x64C8C8 splits into blue 100, green 200 and red 200.
constexpr uint32_t kCounterColour = 0x64C8C8;  // RGB 200, 200, 100
constexpr uint32_t kLightGrey = 0xC8C8C8;
constexpr uint32_t kMultiLine = 0x01;
constexpr int32_t kFireVolume = 6;
constexpr int32_t kPoisonEffect = 26;

}  // namespace

CRestDialog::CRestDialog() : m_fire{}, m_innkeeper(nullptr), m_counter(1), m_lastStep(0), m_raining(0) {}

CRestDialog::~CRestDialog() {
  for (CPicture*& picture : m_fire) {
    delete picture;
    picture = nullptr;
  }
}

void CRestDialog::Draw() {
  Invalidate();
  CScreen::Draw();
}

void CRestDialog::Open(const CNpc* innkeeper) {
  ClearControls();
  if (!m_game) return;
  // The first slot stands for all eight: they are filled together here and nulled together in
  // Release, so the pictures are loaded again only after a Release.
  if (!m_fire[0]) {
    for (int32_t i = 0; i < kFireFrames; ++i) {
      m_fire[i] = new CPicture;
      m_fire[i]->LoadFromDatabase(m_dataDatabase, static_cast<uint16_t>(kFirstFirePicture + i));
    }
  }
  SetLayout(kLayout);
  CentreOnView();
  SetBackgroundPicture(m_game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  PlaceControl(&m_frame, kFrameItem);
  m_frame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_innerFrame, kInnerFrameItem);
  m_innerFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, CFrameControl::kAllEdges);
  PlaceControl(&m_title, kTitleItem);
  m_title.SetTextAndStyle("Resting...", 0, 1, kWhite, kWhite);
  PlaceControl(&m_counterLabel, kCounterItem);
  m_counterLabel.SetTextAndStyle("", 0, 1, kCounterColour, kCounterColour);
  PlaceControl(&m_hoursLabel, kHoursItem);
  m_hoursLabel.SetTextAndStyle("hours", 0, 1, kLightGrey, kLightGrey);
  PlaceControl(&m_message, kMessageItem);
  m_message.SetTextAndStyle("", kMultiLine, 1, kLightGrey, kLightGrey);
  PlaceControl(&m_ok, kOk);
  m_ok.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::OkSet), kOk, 0);
  PlaceControl(&m_animation, kAnimationItem);
  m_animation.SetFrames(m_fire, kFireFrames, kFrameDelayMs);

  // The pointer is kept until WakeUp reads the name, so the innkeeper has to outlive the count.
  m_innkeeper = innkeeper;
  m_raining = 0;
  ViewServicesOrDefaults(m_game->m_gameView).StopAmbientSounds(1);
  m_counter = 1;
  m_lastStep = GetTickCountMs();
  ShowCounter();
  m_game->m_soundCatalogue.PlaySound("bsnd_fire", kFireVolume);
  m_message.SetText("");
  m_ok.Hide();
  ResetInput();
}

void CRestDialog::Release() {
  ClearControls();
  for (CPicture*& picture : m_fire) {
    delete picture;
    picture = nullptr;
  }
  // The slots are all null by now, so the animation is given a count of zero.
  m_animation.SetFrames(m_fire, 0, kFrameDelayMs);
}

void CRestDialog::ShowCounter() {
  CStr text;
  text.Format("%u", static_cast<uint32_t>(m_counter));
  m_counterLabel.SetText(text.GetText());
}

void CRestDialog::WakeUp() {
  CStr text;
  if (m_innkeeper) {
    const char* name = m_innkeeper->m_displayName ? m_innkeeper->m_displayName : m_innkeeper->GetName();
    text.Format("As you wake up, %s serves delicious food and water.\r", name ? name : "");
    text.Append("You feel you're fully rested.\r(hp and sp are increased for a while).\r");
    CPlayer& player = m_game->m_player;
    // Multiplying before dividing keeps the extra quarter: a maximum of 50 gives 250 / 4 = 62,
    // above the normal maximum.
    player.SetHp(player.GetMaxHp() * 5 / 4, 0);
    player.SetMana(player.GetMaxMana() * 5 / 4, 0);
    if (player.IsPoisoned()) {
      text.Append("You're no longer poisoned.\r");
      player.RemoveTimedEffects(kPoisonEffect);
    }
  } else {
    text.Assign("You eat and drink as you wake up.\r");
    text.Append(m_raining ? "Because it was raining while you slept, your hp and sp may not have recovered fully."
                          : "Your hp and sp have been restored.");
  }
  m_message.SetText(text.GetText());
  m_ok.SetVisible(true);
}

int32_t CRestDialog::OnCommand(int32_t id) {
  if (static_cast<uint16_t>(id) != kOk) return 0;
  if (m_game && m_game->m_soundManager) m_game->m_soundManager->StopAllSounds();
  if (m_parent) m_parent->OnCommand(kOk);
  return 0;
}

int32_t CRestDialog::OnTick(int32_t arg) {
  const uint32_t now = GetTickCountMs();
  // The unsigned difference stays right when the tick count wraps past zero. One tick adds at most
  // one hour and the step time becomes now, so a long stall is not caught up. Going from 1 to 8
  // takes seven steps, hence more than seven seconds.
  if (m_game && m_counter < kLastHour && now - m_lastStep > kHourMs) {
    ++m_counter;
    ShowCounter();
    m_lastStep = now;
    // Reached once a run, since the test above fails from hour 8 on until Open resets the counter.
    if (m_counter == kLastHour) WakeUp();
  }
  return CScreen::OnTick(arg);
}
