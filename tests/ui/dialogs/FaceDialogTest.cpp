/*
 * Checks a dialog that steps through a sorted list of face names with two arrows, starting from
 * the player's own face. The fixture makes the dialog the child of a recording screen, so drawing
 * goes through that owner and commands passed up are kept there. Tests add their faces first, then
 * call Open, then send commands or taps and read the index, name and arrow states.
 */
#include "ui/dialogs/FaceDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/IdentityKit.h"
#include "support/ScreenHost.h"

namespace {

class FaceDialogTest : public ::testing::Test {
 protected:
  FaceDialogTest() {
    m_host.SetScreen(4, &m_parent);
    m_host.Switch(4);
    m_dialog.Attach(m_host.Game());
    m_parent.OpenChild(&m_dialog);
  }
  void Open(const char* face) {
    // The face is set before opening because the starting index follows from it; a face that is
    // not offered gives -1.
    m_host->m_player.m_faceName.Assign(face);
    m_dialog.Open();
  }
  // Read as previous, next: {true, false} is the end of the list.
  std::vector<bool> Arrows() const { return {m_dialog.m_previous.IsEnabled(), m_dialog.m_next.IsEnabled()}; }
  CPicture* Unknown() { return m_host->GetInterfacePicture(CInterfaceRole::UnknownFace); }

  CScreenHost m_host{IdentityLayouts()};
  CRecordingScreen m_parent{&m_host, "owner"};
  CFaceDialog m_dialog;
};

TEST_F(FaceDialogTest, OffersTheFlaggedFacesSortedAndStepsThroughThem) {
  // In the order given face_b would have index 2, so the 1 expected below proves the sorting.
  // face_hidden must stay out of the count of 3.
  AddFaces(m_host.Game(), {"face_c", "face_a", "face_b"}, "face_hidden");
  Open("face_b");
  ASSERT_EQ(3, m_dialog.m_faceNames.GetCount());
  EXPECT_EQ("face_a", std::string(m_dialog.m_faceNames.GetAt(0)));
  EXPECT_EQ(1, m_dialog.m_faceIndex);
  EXPECT_EQ((std::vector<bool>{true, true}), Arrows());
  m_dialog.OnCommand(CFaceDialog::kNext);
  EXPECT_EQ(2, m_dialog.m_faceIndex);
  EXPECT_EQ("face_c", std::string(m_dialog.GetFaceName()));
  EXPECT_EQ((std::vector<bool>{true, false}), Arrows());
  m_dialog.OnCommand(CFaceDialog::kNext);  // at the last already
  EXPECT_EQ(2, m_dialog.m_faceIndex);
  m_dialog.OnCommand(CFaceDialog::kPrevious);
  m_dialog.OnCommand(CFaceDialog::kPrevious);
  EXPECT_EQ(0, m_dialog.m_faceIndex);
  EXPECT_EQ((std::vector<bool>{false, true}), Arrows());
}

TEST_F(FaceDialogTest, AFaceNotOfferedShowsTheUnknownFaceWithOnlyTheNextArrow) {
  m_host.FillPictures();
  AddFaces(m_host.Game(), {"face_a", "face_b"}, "face_hidden");
  // The first name is added but not offered, the second is not added at all; both must end alike.
  for (const char* face : {"face_hidden", "face_nowhere"}) {
    Open(face);
    EXPECT_EQ(-1, m_dialog.m_faceIndex) << face;
    EXPECT_EQ(Unknown(), m_dialog.m_portrait.m_picture) << face;
    EXPECT_EQ((std::vector<bool>{false, true}), Arrows()) << face;
  }
  m_parent.Draw();
  EXPECT_GT(m_host.Count(CScreenHost::RoleColour(CInterfaceRole::UnknownFace)), 0);
  // Stepping on from -1 gives 0, the first face offered.
  m_dialog.OnCommand(CFaceDialog::kNext);
  EXPECT_EQ(0, m_dialog.m_faceIndex);
  EXPECT_EQ("face_a", std::string(m_dialog.GetFaceName()));
}

TEST_F(FaceDialogTest, NoFacesOfferedLeavesBothArrowsDisabled) {
  AddFaces(m_host.Game(), {}, "face_hidden");
  Open("face_hidden");
  EXPECT_EQ(-1, m_dialog.m_faceIndex);
  EXPECT_EQ((std::vector<bool>{false, false}), Arrows());
  // The command is sent directly, past the disabled arrow, so the handler itself must hold the
  // index at -1.
  m_dialog.OnCommand(CFaceDialog::kNext);
  EXPECT_EQ(-1, m_dialog.m_faceIndex);
}

TEST_F(FaceDialogTest, DrawsAndTakesATapWithAndWithoutPictures) {
  AddFaces(m_host.Game(), {"face_a", "face_b"});
  for (bool filled : {false, true}) {
    if (filled) m_host.FillPictures();
    Open("face_a");
    m_parent.Draw();
    m_host.Tap(m_dialog.m_next.m_x + 1, m_dialog.m_next.m_y + 1);
    // Picture buttons take their pictures' size: empty ones cannot be hit.
    EXPECT_EQ(filled ? 1 : 0, m_dialog.m_faceIndex) << filled;
    m_parent.m_commands.clear();
    m_host.Tap(m_dialog.m_cancel.m_x + 1, m_dialog.m_cancel.m_y + 1);
    EXPECT_EQ(filled ? std::vector<int32_t>{26} : std::vector<int32_t>{}, m_parent.m_commands) << filled;
  }
}

}  // namespace
