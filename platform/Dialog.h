#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Message boxes and (with the tool) dialogs. Two backends: a real window toolkit and a
// headless one for tests, whose answers the test scripts and which records every text.

constexpr uint32_t MB_OK = 0x00000000u;
constexpr uint32_t MB_OKCANCEL = 0x00000001u;
constexpr uint32_t MB_YESNO = 0x00000004u;
constexpr uint32_t MB_ICONSTOP = 0x00000010u;
constexpr uint32_t MB_ICONQUESTION = 0x00000020u;
constexpr uint32_t MB_ICONEXCLAMATION = 0x00000030u;
constexpr uint32_t MB_ICONINFORMATION = 0x00000040u;
constexpr uint32_t MB_TYPEMASK = 0x0000000Fu;
constexpr uint32_t MB_ICONMASK = 0x000000F0u;

constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;

class CDialogBackend {
 public:
  virtual ~CDialogBackend() = default;
  virtual int32_t MessageBox(const char* text, const char* caption, uint32_t type) = 0;
};

// The box of the running program: its caption is the application's title.
int32_t AfxMessageBox(const char* text, uint32_t type = MB_OK);

// The backend in use; the headless one until the program chooses another.
CDialogBackend* GetDialogBackend();
void SetDialogBackend(CDialogBackend* backend);  // null: the headless backend
void SetApplicationTitle(const char* title);
const char* GetApplicationTitle();

struct CRecordedMessage {
  std::string text;
  std::string caption;
  uint32_t type;
};

// Records every box; answers from a queue, else IDOK, or IDNO for Yes/No boxes.
class CHeadlessDialogBackend : public CDialogBackend {
 public:
  int32_t MessageBox(const char* text, const char* caption, uint32_t type) override;
  void QueueAnswer(int32_t answer) { m_answers.push_back(answer); }
  const std::vector<CRecordedMessage>& Messages() const { return m_messages; }
  std::vector<std::string> Texts() const;
  void Reset();

 private:
  std::vector<CRecordedMessage> m_messages;
  std::deque<int32_t> m_answers;
};

// The process's headless backend.
CHeadlessDialogBackend* GetHeadlessDialogBackend();
