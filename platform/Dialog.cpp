#include "platform/Dialog.h"

namespace {
CHeadlessDialogBackend g_headless;
CDialogBackend* g_backend = &g_headless;
std::string g_title;
}  // namespace

int32_t AfxMessageBox(const char* text, uint32_t type) {
  return g_backend->MessageBox(text ? text : "", g_title.c_str(), type);
}

CDialogBackend* GetDialogBackend() { return g_backend; }
void SetDialogBackend(CDialogBackend* backend) { g_backend = backend ? backend : &g_headless; }
void SetApplicationTitle(const char* title) { g_title = title ? title : ""; }
const char* GetApplicationTitle() { return g_title.c_str(); }
CHeadlessDialogBackend* GetHeadlessDialogBackend() { return &g_headless; }

int32_t CHeadlessDialogBackend::MessageBox(const char* text, const char* caption, uint32_t type) {
  m_messages.push_back({text ? text : "", caption ? caption : "", type});
  if (!m_answers.empty()) {
    int32_t answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

std::vector<std::string> CHeadlessDialogBackend::Texts() const {
  std::vector<std::string> texts;
  for (const CRecordedMessage& m : m_messages) texts.push_back(m.text);
  return texts;
}

void CHeadlessDialogBackend::Reset() {
  m_messages.clear();
  m_answers.clear();
}
