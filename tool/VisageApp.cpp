#include "tool/VisageApp.h"

#include "game/StateWatch.h"
#include "tool/GameStateDialog.h"
#include "tool/MainFrame.h"

CVisageApp::CVisageApp() : m_exitCode(0) { g_mainFrame = nullptr; }

CVisageApp::~CVisageApp() {
  delete g_mainFrame;
  g_mainFrame = nullptr;
}

int32_t CVisageApp::InitInstance() {
  CWinApp::InitInstance();
  // Talking to a character or opening a container in the game shows the inspector.
  g_inspectorOpener = &OpenInspectorDialog;
  g_mainFrame = new CMainFrame;
  m_pMainWnd = g_mainFrame;
  g_mainFrame->DoModal();
  m_exitCode = g_mainFrame->GetExitCode();
  // The dialog and with it the engine go now, in order, before the process ends.
  delete g_mainFrame;
  g_mainFrame = nullptr;
  m_pMainWnd = nullptr;
  return 0;
}
