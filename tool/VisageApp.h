#pragma once

#include <cstdint>

#include "platform/Dialog.h"

// The application: creates the main dialog, runs it and deletes it again.
class CVisageApp : public CWinApp {
 public:
  CVisageApp();
  ~CVisageApp() override;
  int32_t InitInstance() override;
  // The process's exit code: 1 after Exit, else 0.
  int32_t GetExitCode() const { return m_exitCode; }

 private:
  int32_t m_exitCode;
};
