// The host's box of the operating system, read apart from the interface headers: the
// dialog header names its control kinds as they do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Dialog.h"

void ShowViewSystemMessage(const char* text);

// The texts the host's boxes showed since the last call.
std::vector<std::string> TakeSystemMessageTexts() {
  CHeadlessDialogBackend* backend = GetHeadlessDialogBackend();
  std::vector<std::string> texts = backend->Texts();
  backend->Reset();
  return texts;
}

TEST(GameViewActionsBoxTest, TheViewsSystemBoxHasOnlyAnOkButton) {
  GetHeadlessDialogBackend()->Reset();
  ShowViewSystemMessage("one");
  ASSERT_EQ(GetHeadlessDialogBackend()->Messages().size(), 1u);
  EXPECT_EQ(GetHeadlessDialogBackend()->Messages()[0].type, static_cast<uint32_t>(MB_OK));
  EXPECT_EQ(TakeSystemMessageTexts(), std::vector<std::string>{"one"});
}
