// The whole engine as the tool starts it: the application object runs the main dialog,
// whose start-up builds the engine; headless, with every step inside the dialog's loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/Pdb.h"
#include "game/Game.h"
#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/SoundKit.h"
#include "support/TestGame.h"
#include "support/gtest/WholeEngine.h"
#include "tool/MainFrame.h"
#include "tool/VisageApp.h"

namespace {

constexpr uint32_t kSlot = 1;
const char* const kSlotFile = "DunmarchSave1.pdb";

// "" for the same bytes, else where they part and the bytes from there on.
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return "";
  auto from = [at](const std::vector<uint8_t>& bytes) {
    return at < bytes.size() ? ToHex(bytes.data() + at, std::min<size_t>(24, bytes.size() - at)) : "(end)";
  };
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", apart at " + std::to_string(at) +
         ": " + from(a) + " / " + from(b);
}

// The sound kit's output, counting how often the kit opened and closed it.
class CCountingSink : public PlatformNullSoundSink {
 public:
  bool Open(uint32_t rate) override {
    ++opened;
    return PlatformNullSoundSink::Open(rate);
  }
  void Close() override {
    ++closed;
    PlatformNullSoundSink::Close();
  }
  int32_t opened = 0;
  int32_t closed = 0;
};

class WholeEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSetSoundSink(&m_sink);
    RegistryUseMemoryStore();
    RegistryClearMemoryStore();
    // Time stands still: the message boxes' pauses take none, and every save is dated alike.
    PlatformSetClockSource(&m_clock);
    PlatformSetModuleFolder(m_folder.Path().c_str());
    Backend()->Reset();
  }
  void TearDown() override {
    PlatformSetSoundSink(nullptr);
    Backend()->Reset();
    PlatformSetModuleFolder(nullptr);
    PlatformSetClockSource(nullptr);
    RegistryClearMemoryStore();
  }

  static CHeadlessDialogBackend* Backend() { return GetHeadlessDialogBackend(); }

  void WriteDataDatabase() { ASSERT_TRUE(m_folder.Write("DunmarchData.pdb", EveryLayoutDataDatabase())); }

  // Starts the tool as the program does, runs the body on its started engine inside the
  // dialog's loop and ends the tool; the engine is gone when this returns.
  void RunTool(const std::function<void(CGame*)>& body) {
    bool ran = false;
    const int32_t opened = m_sink.opened;
    const int32_t closed = m_sink.closed;
    Backend()->QueueStep([&](CDialog* dialog) {
      CGame* game = static_cast<CMainFrame*>(dialog)->GetGame();
      ASSERT_NE(game, nullptr);
      // The sound kit runs from the engine's start to its end.
      EXPECT_EQ(m_sink.opened, opened + 1);
      EXPECT_EQ(m_sink.closed, closed);
      body(game);
      ran = true;
    });
    CVisageApp app;
    app.InitInstance();
    EXPECT_TRUE(ran);
    EXPECT_EQ(app.GetExitCode(), 0);
    EXPECT_EQ(g_hostGame, nullptr);
    EXPECT_EQ(g_pictureStore, nullptr);
    EXPECT_EQ(g_mapObjectCatalogue, nullptr);
    EXPECT_EQ(m_sink.closed, closed + 1);
  }

  CCountingSink m_sink;
  CTempFolder m_folder;
  PlatformManualClock m_clock;
};

TEST_F(WholeEngine, StartsWithoutAndWithASmallDataDatabaseAndSwitchesThroughEveryScreen) {
  for (const bool withData : {false, true}) {
    SCOPED_TRACE(withData ? "with a small data database" : "without a data database");
    if (withData) WriteDataDatabase();
    RunTool([this, withData](CGame* game) {
      ExpectWholeEngine(game);
      EXPECT_EQ(game->m_dataDatabase->IsOpen(), withData);
      EXPECT_EQ(game->m_layoutTable != nullptr, withData);
      if (withData) FillEngineInterfacePictures(game);
      WalkEveryScreen(game, withData, &m_clock);
    });
    // A missing data database is no fault: nothing was said.
    EXPECT_TRUE(Backend()->Texts().empty());
  }
}

TEST_F(WholeEngine, SavedGameLoadsIntoAFreshEngineAndSavesTheSameBytes) {
  WriteDataDatabase();
  uint32_t savedTime = 0;
  RunTool([&](CGame* game) {
    FillEngineInterfacePictures(game);
    StartPlaying(game);
    // Every screen again, now on a game under way.
    WalkEveryScreen(game, true, &m_clock);
    ExpectPlayedGame(game);
    // The view runs on its own for a while.
    RunTicks(game, &m_clock, 400, 50);
    EXPECT_EQ(game->m_currentScreen, game->m_gameViewScreen);
    ASSERT_EQ(game->m_savedGames.SaveGame(kSlot), 1);
    savedTime = GetGameTime(game);
  });
  const std::vector<uint8_t> first = m_folder.Read(kSlotFile);
  ASSERT_FALSE(first.empty());

  RunTool([&](CGame* game) {
    FillEngineInterfacePictures(game);
    InstallPlayWorld(game);
    ASSERT_EQ(game->m_savedGames.LoadGame(kSlot, nullptr), 1);
    ExpectPlayedGame(game);
    EXPECT_EQ(GetGameTime(game), savedTime);
    ASSERT_EQ(game->m_savedGames.SaveGame(kSlot), 1);
  });
  EXPECT_EQ(Difference(m_folder.Read(kSlotFile), first), "");
  EXPECT_TRUE(Backend()->Texts().empty());
}

}  // namespace
